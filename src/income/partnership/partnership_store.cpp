#include "income/partnership/partnership_store.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/record_store.h"
#include "income/partnership/schema_partnership.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "taxpayer/profile/profile.h"

namespace partnership_income {

namespace {

const income::RecordTable kRecords{income_schema::kPartnershipIncome};
const QString kTable = kRecords.table;
const QString kKey = kRecords.key;
const QString kZero = QStringLiteral("0");

// The columns the tax computation fills in when it works the record out; a new record starts
// them at "0".
const char* const kComputationColumns[] = {"PSCA_BAL_BF",
                                           "PSCA_AA",
                                           "PSCA_IA",
                                           "PSCA_NA",
                                           "PSCA_CA_CURR",
                                           "PSCA_BA",
                                           "PSCA_CURR_BA",
                                           "PSCA_UTIL",
                                           "PSCA_BAL_CF",
                                           "PS_P7A_BF",
                                           "PS_P7A_CURR_CLAIM",
                                           "PS_P7A_TOTAL",
                                           "PS_P7A_CURR_CLAIM_UTIL",
                                           "PS_P7A_CF",
                                           "PS_EA_BF",
                                           "PS_EA_CURR_CLAIM",
                                           "PS_EA_TOTAL",
                                           "PS_EA_CURR_CLAIM_UTIL",
                                           "PS_EA_CF",
                                           "PS_P7A_RA_WITHDRAWAL",
                                           "PS_P7A_RA_ADJUSTMENT"};

void requireSound(const Figures& f, const QString& ya)
{
    const Check c = CheckFigures(f, ya);
    if (c.problem != Problem::None)
        throw Refused(income::RefusalBox(c.message, msgbox::vbExclamation));
}

db::Row sourceOf(qint64 sourceNo)
{
    return {{QStringLiteral("PS_SOURCE"), sourceNo}};
}

// The record as the window enters it: the figures typed (the others follow from them, and the
// computation's save writes some of those back into the row).
std::vector<db::RecordRows> recordRows(qint64 key)
{
    return {{kTable,
             {{kKey, key}},
             {},
             {},
             {QStringLiteral("PS_ADJ_INCOME"), QStringLiteral("PS_ADJ_LOSS"), QStringLiteral("PS_BAL_CHARGES")}}};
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

const income::ListSource& partnershipList()
{
    static const income::ListSource source = [] {
        income::ListSource s = income::ListOf(kRecords, QStringLiteral("PN_YA, PN_REF_NO, PS_SOURCE"),
                                              {{"No.", "PN_KEY", 700, 0},
                                               {"OG/SG", "PN_PREFIX", 700, 0},
                                               {"Reference No.", "PN_REF_NO", 1500, 0},
                                               {"Y/A", "PN_YA", 700, 0},
                                               {"Name", "PN_NAME", 3000, 0},
                                               {"File No.", "PN_FILENO", 1500, 0},
                                               {"Source No.", "PS_SOURCE", 1000, 2},
                                               {"Business Type", "PS_TYPE", 2000, 0},
                                               {"Business Reg. No.", "PS_REG_NO", 1600, 0},
                                               {"P File No.", "PS_PFILENO", 1400, 0, &withFileLetter},
                                               {"Adj. Business Income", "PS_ADJ_INCOME", 1600, 1},
                                               {"Adj. Business Loss", "PS_ADJ_LOSS", 1600, 1},
                                               {"Balancing Charges", "PS_BAL_CHARGES", 1600, 1},
                                               {"Total ", "PS_TOTAL", 1400, 1},
                                               {"Capital Allowance", "PS_CA_BA", 1600, 1},
                                               {"Statutory Income (C-D)", "PS_STAT_INCOME", 1800, 1},
                                               {"Allowance Sch 7A", "PS_SCH_7A", 1600, 1},
                                               {"Statutory Income Sch 7A (E-F)", "PS_SCH_7A_STAT_INCOME", 2200, 1}});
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
        r.sourceNo = rs.value(QStringLiteral("PS_SOURCE")).toLongLong();
        r.pFileNo = text(rs, "PS_PFILENO");
        r.type = text(rs, "PS_TYPE");
        r.regNo = text(rs, "PS_REG_NO");
        Figures& f = r.figures;
        f.a1 = amountText(rs, "PS_ADJ_INCOME");
        f.a2 = amountText(rs, "PS_ADJ_LOSS");
        f.b = amountText(rs, "PS_BAL_CHARGES");
        f.c = amountText(rs, "PS_TOTAL");
        f.d = amountText(rs, "PS_CA_BA");
        f.e = amountText(rs, "PS_STAT_INCOME");
        f.f = amountText(rs, "PS_SCH_7A");
        f.h = amountText(rs, "PS_ESA");
        f.j = amountText(rs, "PS_SCH_7A_STAT_INCOME");
        f.g = amount::formatWhole(amount::parse(f.e) - amount::parse(f.f));
    });
}

namespace {

// The columns of the figures a save stores as entered (the export allowance's claim none).
db::Row figureColumns(const Figures& f)
{
    return {{QStringLiteral("PS_ADJ_INCOME"), f.a1.trimmed()},
            {QStringLiteral("PS_ADJ_LOSS"), f.a2.trimmed()},
            {QStringLiteral("PS_BAL_CHARGES"), f.b.trimmed()},
            {QStringLiteral("PS_TOTAL"), f.c.trimmed()},
            {QStringLiteral("PS_CA_BA"), f.d.trimmed()},
            {QStringLiteral("PS_STAT_INCOME"), f.e.trimmed()},
            {QStringLiteral("PS_SCH_7A"), f.f.trimmed()},
            {QStringLiteral("PS_SCH_7A_STAT_INCOME"), f.j.trimmed()},
            {QStringLiteral("PS_ESA"), kZero}};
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
        row.insert(row.end(), {{QStringLiteral("PS_SOURCE"), r.sourceNo},
                               {QStringLiteral("PS_PFILENO"), r.pFileNo.trimmed()},
                               {QStringLiteral("PS_TYPE"), r.type.trimmed()},
                               {QStringLiteral("PS_REG_NO"), r.regNo.trimmed()}});
        for (auto& c : figureColumns(r.figures))
            row.push_back(std::move(c));
        row.emplace_back(QStringLiteral("PS_ESA_STAT_INCOME"), r.figures.j.trimmed());
        for (const char* c : kComputationColumns)
            row.emplace_back(QString::fromLatin1(c), kZero);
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
            row.emplace_back(QStringLiteral("PSCA_UTIL"), r.figures.d.trimmed());
            row.emplace_back(QStringLiteral("PS_ESA_STAT_INCOME"), kZero);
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
