#include "income/partnership/partnership_store.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/schema/partnership_columns.h"
#include "income/common/record_store.h"
#include "income/partnership/schema_partnership.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "taxpayer/profile/profile.h"

namespace partnership_income {

namespace {

namespace column = source_columns::partnership;

QString named(const char* column)
{
    return QLatin1String(column);
}

const income::RecordTable kRecords{income_schema::kPartnershipIncome};
const QString kTable = kRecords.table;
const QString kKey = kRecords.key;
const QString kZero = QStringLiteral("0");

// The columns the tax computation fills in when it works the record out, which a new record
// starts at "0": the allowance accounts, from the capital allowance brought forward to the
// adjustment of the reinvestment allowance, the adjusted loss (a figure the window enters) apart.
std::vector<QString> computationColumns()
{
    std::vector<QString> out;
    bool within = false;
    for (const source_columns::SourceColumn& c : source_columns::kPartnership.columns) {
        within = within || qstrcmp(c.name, column::kCABalanceBF) == 0;
        if (within && qstrcmp(c.name, column::kAdjLoss) != 0)
            out.push_back(named(c.name));
        if (qstrcmp(c.name, column::kRAAdjustment) == 0)
            break;
    }
    return out;
}

void requireSound(const Figures& f, const QString& ya)
{
    const Check c = CheckFigures(f, ya);
    if (c.problem != Problem::None)
        throw Refused(income::RefusalBox(c.message, msgbox::vbExclamation));
}

db::Row sourceOf(qint64 sourceNo)
{
    return {{named(column::kSource), sourceNo}};
}

// The record as the window enters it: the figures typed (the others follow from them, and the
// computation's save writes some of those back into the row).
std::vector<db::RecordRows> recordRows(qint64 key)
{
    return {{kTable,
             {{kKey, key}},
             {},
             {},
             {named(column::kAdjIncome), named(column::kAdjLoss), named(column::kBalCharges)}}};
}

QString text(const db::Recordset& rs, const char* column)
{
    const QString c = QString::fromLatin1(column);
    return rs.isNull(c) ? QString() : rs.text(c);
}

// An amount column that older databases may hold null: zero.
QString amountText(const db::Recordset& rs, const char* column)
{
    const QString t = text(rs, column).trimmed();
    return t.isEmpty() ? kZero : t;
}

// The partnership's file number as the list shows it: after the letter D.
QString withFileLetter(const QString& stored)
{
    return QStringLiteral("D") + stored;
}

}  // namespace

namespace {

// Every column the declaration heads, in its list's order and widths: amounts to the right, the
// source number centred, the partnership's file number after the letter D.
std::vector<income::ListColumn> partnershipListColumns()
{
    std::vector<income::ListColumn> columns;
    for (const source_columns::SourceColumn* c : source_columns::listedColumns(source_columns::kPartnership)) {
        const int alignment = c->value == source_columns::Value::Amount   ? 1
                              : c->value == source_columns::Value::Number ? 2
                                                                          : 0;
        columns.push_back({c->heading, c->name, c->listWidth, alignment,
                           qstrcmp(c->name, column::kPFileNo) == 0 ? &withFileLetter : nullptr});
    }
    return columns;
}

}  // namespace

const income::ListSource& partnershipList()
{
    static const income::ListSource source = [] {
        const schema::RecordColumns& record = income_schema::kPartnershipIncome;
        income::ListSource s = income::ListOf(
            kRecords,
            QStringList{named(record.year), named(record.refNo), named(column::kSource)}.join(QLatin1String(", ")),
            partnershipListColumns());
        s.fileNoExpected = "File No. expected !";
        return s;
    }();
    return source;
}

QStringList SourceNumbers(db::Connection& conn, const QString& refNo, const QString& ya)
{
    QStringList out;
    db::Recordset rs = conn.query(QStringLiteral("SELECT PS_SOURCENO FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND "
                                                 "PS_YA = ? ORDER BY PS_SOURCENO"),
                                  {refNo.trimmed(), ya.trimmed()});
    while (rs.next())
        out << rs.text(0).trimmed();
    return out;
}

std::optional<Source> FindSource(db::Connection& conn, const QString& refNo, const QString& ya, qint64 sourceNo)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT PS_FILE_NO2, PS_FILE_NO3, PS_TYPE, PS_COM_REG_NO, PS_COM_NAME FROM TAXP_PARTNERSHIP "
                       "WHERE PS_KEY = ? AND PS_YA = ? AND PS_SOURCENO = ?"),
        {refNo.trimmed(), ya.trimmed(), sourceNo});
    if (!rs.next())
        return std::nullopt;
    Source s;
    if (!rs.isNull(QStringLiteral("PS_FILE_NO2")) && !rs.isNull(QStringLiteral("PS_FILE_NO3")))
        s.fileNo = text(rs, "PS_FILE_NO2") + QLatin1Char('-') + text(rs, "PS_FILE_NO3");
    s.type = text(rs, "PS_TYPE");
    s.regNo = text(rs, "PS_COM_REG_NO");
    s.name = text(rs, "PS_COM_NAME");
    return s;
}

bool RecordExists(db::Connection& conn, const QString& ya, const QString& refNo, qint64 sourceNo)
{
    return income::CountOf(conn, kRecords, ya.trimmed(), refNo.trimmed(), sourceOf(sourceNo)) > 0;
}

std::optional<Record> LoadRecord(db::Connection& conn, qint64 key)
{
    return income::LoadStored<Record>(conn, kRecords, key, [&](const db::Recordset& rs, Record& r) {
        r.sourceNo = rs.value(named(column::kSource)).toLongLong();
        r.pFileNo = text(rs, column::kPFileNo);
        r.type = text(rs, column::kType);
        r.regNo = text(rs, column::kRegNo);
        Figures& f = r.figures;
        f.a1 = amountText(rs, column::kAdjIncome);
        f.a2 = amountText(rs, column::kAdjLoss);
        f.b = amountText(rs, column::kBalCharges);
        f.c = amountText(rs, column::kTotal);
        f.d = amountText(rs, column::kCapitalAllowance);
        f.e = amountText(rs, column::kStatIncome);
        f.f = amountText(rs, column::kSch7A);
        f.h = amountText(rs, column::kExports);
        f.j = amountText(rs, column::kSch7AStatIncome);
        f.g = amount::formatWhole(amount::parse(f.e) - amount::parse(f.f));
    });
}

namespace {

// The columns of the figures a save stores as entered (the export allowance's claim none).
db::Row figureColumns(const Figures& f)
{
    return {{named(column::kAdjIncome), f.a1.trimmed()},
            {named(column::kAdjLoss), f.a2.trimmed()},
            {named(column::kBalCharges), f.b.trimmed()},
            {named(column::kTotal), f.c.trimmed()},
            {named(column::kCapitalAllowance), f.d.trimmed()},
            {named(column::kStatIncome), f.e.trimmed()},
            {named(column::kSch7A), f.f.trimmed()},
            {named(column::kSch7AStatIncome), f.j.trimmed()},
            {named(column::kExports), kZero}};
}

}  // namespace

store::Answer SaveNewRecord(computation::ComputationContext& ctx, const Record& r, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        // The computation finds a record by its trimmed year and number: store them so.
        const QString ya = r.ya.trimmed();
        const QString refNo = r.refNo.trimmed();
        income::RequireRight(allowed, ya, refNo, QStringLiteral("Add"));
        requireSound(r.figures, r.ya);
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        db::Row row = income::IdentityRow(kRecords, r.trimmed());
        row.insert(row.end(), {{named(column::kSource), r.sourceNo},
                               {named(column::kPFileNo), r.pFileNo.trimmed()},
                               {named(column::kType), r.type.trimmed()},
                               {named(column::kRegNo), r.regNo.trimmed()}});
        for (auto& c : figureColumns(r.figures))
            row.push_back(std::move(c));
        row.emplace_back(named(column::kExportsStatIncome), r.figures.j.trimmed());
        static const std::vector<QString> computed = computationColumns();
        for (const QString& c : computed)
            row.emplace_back(c, kZero);
        const qint64 key = income::InsertOnce(
            conn, kRecords, std::move(row), ya, refNo,
            income::RefusalBox(QStringLiteral("A Record already exists for the selected Source No ."),
                               msgbox::vbCritical, {}, QString()),
            sourceOf(r.sourceNo));
        computation::UpdateComputation(ctx, ya, r.prefix, refNo, r.fileNo, r.name, r.ic);
        tx.commit();
        return key;
    });
}

db::RecordVersion RecordVersionOf(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, recordRows(key));
}

store::Answer SaveRecord(computation::ComputationContext& ctx, const Record& r, const taxpayer::RightCheck& allowed,
                         db::RecordVersion* loaded)
{
    return store::Answered([&] {
        requireSound(r.figures, r.ya);
        db::Connection& conn = ctx.main;
        income::SaveOver(conn, recordRows(r.key), loaded, [&] {
            const std::optional<Record> stored = LoadRecord(conn, r.key);
            if (!stored)
                throw Refused(income::RecordGone());
            // The identity is the stored one: the edit changes the figures only.
            income::RequireRight(allowed, stored->ya, stored->refNo, QStringLiteral("Edit"));
            db::Row row = figureColumns(r.figures);
            row.emplace_back(named(column::kCAUtilised), r.figures.d.trimmed());
            row.emplace_back(named(column::kExportsStatIncome), kZero);
            conn.updateRow(kTable, row, {{kKey, r.key}});
            computation::UpdateComputation(ctx, stored->ya, stored->prefix, stored->refNo, stored->fileNo, stored->name,
                                           r.ic);
        });
    });
}

store::Answer DeleteRecord(computation::ComputationContext& ctx, qint64 key, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        const std::optional<Record> stored = LoadRecord(conn, key);
        if (!stored)
            return;
        income::RequireRight(allowed, stored->ya, stored->refNo, QStringLiteral("Delete"));
        // The partner's share of the partnership's claims goes with the record.
        income::DeleteRecordRows(conn, kRecords, key);
        computation::RecalcComputation(ctx, stored->ya, stored->prefix, stored->refNo);
        tx.commit();
    });
}

}  // namespace partnership_income
