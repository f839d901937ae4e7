#include "income/instalments/instalment_store.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/record_dates.h"
#include "income/common/record_store.h"
#include "income/common/taxpayer_identity.h"
#include "income/instalments/schema_instalments.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "taxpayer/profile/profile.h"

namespace instalments {

namespace {

const income::RecordTable kTable{income_schema::kInstalment};
const QString kHeader = kTable.table;
const QString kLines = QStringLiteral("TAX_INSTALMENT_DETAIL");
const QString kKey = kTable.key;

namespace column = source_columns::instalment;

// The amounts of the record's row, each with the member that holds it.
const std::pair<const char*, QString InstalmentRecord::*> kAmounts[] = {
    {column::kTotalStd, &InstalmentRecord::totalStd},     {column::kTotalCp38, &InstalmentRecord::totalCp38},
    {column::kTotalZakat, &InstalmentRecord::totalZakat}, {column::kPayment, &InstalmentRecord::payment},
    {column::kGrandTotal, &InstalmentRecord::grandTotal}, {column::kOtherPayment, &InstalmentRecord::otherPayment}};

// The detail columns of each kind: amount, date, receipt, cheque.
const char* const kKindColumns[kDeductionKinds][4] = {
    {"IND_STD", "IND_STD_DATE", "IND_STD_RECEIPT", "IND_STD_CHEQUE"},
    {"IND_CP38", "IND_CP38_DATE", "IND_CP38_RECEIPT", "IND_CP38_CHEQUE"},
    {"IND_ZAKAT", "IND_ZAKAT_DATE", "IND_ZAKAT_RECEIPT", "IND_ZAKAT_CHEQUE"},
};

QString col(const char* name)
{
    return QString::fromLatin1(name);
}

taxpayer::Refusal duplicate()
{
    return income::RefusalBox(QStringLiteral("Reference No. already existed for the selected year !"),
                              msgbox::vbCritical, QStringLiteral("cboRefNo"), QString());
}

db::Row amounts(const InstalmentRecord& r)
{
    db::Row row;
    for (const auto& [column, member] : kAmounts)
        row.emplace_back(col(column), r.*member);
    return row;
}

void writeLines(db::Connection& conn, qint64 key, const std::vector<DeductionLine>& lines)
{
    std::vector<db::Row> rows;
    for (const DeductionLine& l : lines) {
        db::Row row{{QStringLiteral("IND_EMP_FILENO"), l.empFileNo}, {QStringLiteral("IND_YEAR"), l.period}};
        for (int k = 0; k < kDeductionKinds; ++k) {
            const Deduction& d = l.kinds[static_cast<size_t>(k)];
            row.emplace_back(col(kKindColumns[k][0]), d.amount);
            row.emplace_back(col(kKindColumns[k][1]), income::DateValue(d.date));
            row.emplace_back(col(kKindColumns[k][2]), d.receipt);
            row.emplace_back(col(kKindColumns[k][3]), d.cheque);
        }
        rows.push_back(std::move(row));
    }
    // Lines are stored numbered as they stand in the list, 1 to n.
    income::ReplaceLines(conn, kLines, kKey, key, QStringLiteral("IND_KEY"), rows);
}

}  // namespace

const income::ListSource& instalmentList()
{
    // The record's identity as the table holds it but the prefix first, then the amounts, the
    // other payments before their grand total; the key and the prefix narrow, amounts to the right.
    static const income::ListSource source = [] {
        const schema::RecordColumns& record = income_schema::kInstalment;
        std::vector<income::ListColumn> columns;
        for (const char* name : {record.key, record.prefix, record.refNo, record.year, record.name, record.fileNo,
                                 record.identityCard, column::kTotalStd, column::kTotalCp38, column::kTotalZakat,
                                 column::kPayment, column::kOtherPayment, column::kGrandTotal}) {
            const source_columns::SourceColumn& c = source_columns::column(source_columns::kInstalment, name);
            const bool narrow = qstrcmp(name, record.key) == 0 || qstrcmp(name, record.prefix) == 0;
            columns.push_back({c.heading, c.name, narrow ? 1000 : 1440, c.value == source_columns::Value::Amount ? 1 : 0});
        }
        return income::ListOf(kTable, QStringLiteral("%1, %2").arg(col(record.refNo), col(record.year)),
                              std::move(columns));
    }();
    return source;
}

bool InstalmentExists(db::Connection& conn, const QString& ya, const QString& refNo)
{
    return income::CountOf(conn, kTable, ya.trimmed(), refNo.trimmed()) > 0;
}

std::optional<InstalmentRecord> LoadInstalment(db::Connection& conn, qint64 key)
{
    return income::LoadStored<InstalmentRecord>(conn, kTable, key, [&](const db::Recordset& h, InstalmentRecord& r) {
        for (const auto& [column, member] : kAmounts)
            r.*member = h.text(col(column));
        // Older rows may lack the other payments: they count as none.
        if (h.isNull(col(column::kOtherPayment)))
            r.otherPayment = QStringLiteral("0.00");

        db::Recordset d =
            conn.query(QStringLiteral("SELECT * FROM TAX_INSTALMENT_DETAIL WHERE IN_KEY = ? ORDER BY IND_KEY"), {key});
        while (d.next()) {
            DeductionLine l;
            l.no = d.text(QStringLiteral("IND_KEY"));
            l.empFileNo = d.text(QStringLiteral("IND_EMP_FILENO"));
            l.period = d.text(QStringLiteral("IND_YEAR"));
            for (int k = 0; k < kDeductionKinds; ++k)
                l.kinds[static_cast<size_t>(k)] = {d.text(col(kKindColumns[k][0])),
                                                   income::StoredDateText(d.value(col(kKindColumns[k][1]))),
                                                   d.text(col(kKindColumns[k][2])), d.text(col(kKindColumns[k][3]))};
            r.lines.push_back(l);
        }
    });
}

std::optional<taxpayer::Refusal> CheckSettled(const InstalmentRecord& r)
{
    if (!r.lines.empty() || amount::parse(r.payment) != 0)
        return std::nullopt;
    return income::RefusalBox(QStringLiteral("Detail record or Instalment Payment (CP500 or CP503) expected !"),
                              msgbox::vbCritical, QStringLiteral("cmdAdd"));
}

store::Answer SaveNewInstalment(computation::ComputationContext& ctx, const InstalmentRecord& entered,
                                const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        InstalmentRecord r = entered;
        // The computation finds a record by its trimmed year and number: store them so.
        r.ya = r.ya.trimmed();
        r.refNo = r.refNo.trimmed();
        ApplyTotals(r);
        if (const auto refusal = CheckSettled(r))
            throw income::Refused(*refusal);
        income::RequireRight(allowed, r.ya, r.refNo, QStringLiteral("Add"));
        r.ic = income::StoredIc(r.ic);
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        db::Row row = income::IdentityRow(kTable, r);
        for (auto& c : amounts(r))
            row.push_back(std::move(c));
        const qint64 key = income::InsertOnce(conn, kTable, std::move(row), r.ya, r.refNo, duplicate());
        // Lines left under a reused key (a record deleted without them) never join this one.
        writeLines(conn, key, r.lines);
        computation::RecalcComputation(ctx, r.ya, r.prefix, r.refNo);
        tx.commit();
        return key;
    });
}

db::RecordVersion LoadInstalmentVersion(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, income::RecordRowsOf(kTable, key));
}

store::Answer SaveInstalment(computation::ComputationContext& ctx, const InstalmentRecord& entered,
                             const taxpayer::RightCheck& allowed, db::RecordVersion* loaded)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        income::SaveOver(conn, income::RecordRowsOf(kTable, entered.key), loaded, [&] {
            InstalmentRecord r = entered;
            const std::optional<income::Owner> owner = income::OwnerOf(conn, kTable, r.key);
            if (!owner)
                throw income::Refused(income::RecordGone());
            // The identity is the stored one: an edit changes the amounts and the lines only.
            r.ya = owner->ya;
            r.refNo = owner->refNo;
            ApplyTotals(r);
            if (const auto refusal = CheckSettled(r))
                throw income::Refused(*refusal);
            income::RequireRight(allowed, r.ya, r.refNo, QStringLiteral("Edit"));
            conn.updateRow(kHeader, amounts(r), {{kKey, r.key}});
            writeLines(conn, r.key, r.lines);
            computation::RecalcComputation(ctx, r.ya, owner->prefix, r.refNo);
        });
    });
}

store::Answer DeleteInstalment(computation::ComputationContext& ctx, qint64 key, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        const std::optional<income::Owner> owner = income::DeleteOwned(conn, kTable, key, allowed);
        if (owner)
            computation::RecalcComputation(ctx, owner->ya, owner->prefix, owner->refNo);
        tx.commit();
    });
}

}  // namespace instalments
