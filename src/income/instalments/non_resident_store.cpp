#include "income/instalments/non_resident_store.h"

#include "income/common/record_dates.h"
#include "income/common/record_store.h"
#include "income/common/taxpayer_identity.h"
#include "income/instalments/schema_instalments.h"
#include "platform/db/db.h"
#include "taxpayer/profile/profile.h"

namespace non_resident {

namespace {

const income::RecordTable kTable{income_schema::kNonResident};
const QString kHeader = kTable.table;
const QString kLines = QStringLiteral("NON_RESIDENT_DETAIL");
const QString kKey = kTable.key;

namespace column = source_columns::non_resident;

QString col(const char* name)
{
    return QLatin1String(name);
}

QString sectionShown(const QString& stored)
{
    return SectionCaption(stored);
}

taxpayer::Refusal noSection()
{
    return income::RefusalBox(QStringLiteral("Please select a section !"), msgbox::vbCritical,
                              QStringLiteral("cboRefNo"));
}

db::Row totalsRow(const PaymentTotals& t)
{
    return {{col(column::kGross), t.gross},
            {col(column::kWithhold), t.withhold},
            {col(column::kWithhold107A), t.withhold107A},
            {col(column::kNet), t.net}};
}

void writeLines(db::Connection& conn, qint64 key, const std::vector<PaymentLine>& lines)
{
    std::vector<db::Row> rows;
    for (const PaymentLine& l : lines)
        rows.push_back({{QStringLiteral("NRD_RECEIPTNO"), l.receiptNo},
                        {QStringLiteral("NRD_PAYMENTDATE"), income::DateValue(l.date)},
                        {QStringLiteral("NRD_GROSS_TOTAL"), l.gross},
                        {QStringLiteral("NRD_WITHHOLD"), l.withhold},
                        {QStringLiteral("NRD_WITHHOLD_NOTE"), l.withholdNote},
                        {QStringLiteral("NRD_WITHHOLD_107A"), l.withhold107A},
                        {QStringLiteral("NRD_WITHHOLD_107A_NOTE"), l.withhold107ANote},
                        {QStringLiteral("NRD_NET_PAYMENT"), l.net}});
    income::ReplaceLines(conn, kLines, kKey, key, QStringLiteral("NRD_KEY"), rows);
}

db::Row sectionOf(const QString& section)
{
    return {{col(column::kSection), section}};
}

}  // namespace

taxpayer::Refusal DuplicateSection()
{
    return income::RefusalBox(
        QStringLiteral("Record already existed for the selected Year, Reference No and Section !"), msgbox::vbCritical,
        QStringLiteral("cboRefNo"), QString());
}

taxpayer::Refusal LinesExpected()
{
    return income::RefusalBox(QStringLiteral("Detail record expected !"), msgbox::vbCritical, QStringLiteral("cmdAdd"));
}

const income::ListSource& nonResidentList()
{
    // Every column the declaration heads, in the table's order: the key and the year narrow,
    // the section by its caption, amounts to the right.
    static const income::ListSource source = [] {
        const schema::RecordColumns& record = income_schema::kNonResident;
        std::vector<income::ListColumn> columns;
        for (const source_columns::SourceColumn* c : source_columns::listedColumns(source_columns::kNonResident)) {
            const auto is = [&](const char* name) { return qstrcmp(c->name, name) == 0; };
            columns.push_back({c->heading, c->name, is(record.key) || is(record.year) ? 800 : 1440,
                               c->value == source_columns::Value::Amount ? 1 : 0,
                               is(column::kSection) ? &sectionShown : nullptr});
        }
        return income::ListOf(
            kTable, QStringList{col(record.refNo), col(record.year), col(column::kSection)}.join(QLatin1String(", ")),
            std::move(columns));
    }();
    return source;
}

bool RecordExists(db::Connection& conn, const QString& ya, const QString& refNo, const QString& section)
{
    return income::CountOf(conn, kTable, ya.trimmed(), refNo.trimmed(), sectionOf(section.trimmed())) > 0;
}

std::optional<NonResidentRecord> LoadRecord(db::Connection& conn, qint64 key)
{
    return income::LoadStored<NonResidentRecord>(conn, kTable, key, [&](const db::Recordset& h, NonResidentRecord& r) {
        r.section = h.text(col(column::kSection)).trimmed();
        r.totals = {h.text(col(column::kGross)), h.text(col(column::kWithhold)), h.text(col(column::kWithhold107A)),
                    h.text(col(column::kNet))};
        db::Recordset d =
            conn.query(QStringLiteral("SELECT * FROM NON_RESIDENT_DETAIL WHERE NR_KEY = ? ORDER BY NRD_KEY"), {key});
        while (d.next())
            r.lines.push_back({d.text(QStringLiteral("NRD_KEY")), d.text(QStringLiteral("NRD_RECEIPTNO")),
                               income::StoredDateText(d.value(QStringLiteral("NRD_PAYMENTDATE"))),
                               d.text(QStringLiteral("NRD_GROSS_TOTAL")), d.text(QStringLiteral("NRD_WITHHOLD")),
                               d.text(QStringLiteral("NRD_WITHHOLD_NOTE")), d.text(QStringLiteral("NRD_WITHHOLD_107A")),
                               d.text(QStringLiteral("NRD_WITHHOLD_107A_NOTE")),
                               d.text(QStringLiteral("NRD_NET_PAYMENT"))});
    });
}

store::Answer SaveNewRecord(db::Connection& conn, const NonResidentRecord& entered, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        NonResidentRecord r = entered;
        r.ya = r.ya.trimmed();
        r.refNo = r.refNo.trimmed();
        r.section = r.section.trimmed();
        bool ok = false;
        const int section = r.section.toInt(&ok);
        if (!ok || section < 1 || section > kSections)
            throw income::Refused(noSection());
        if (r.lines.empty())
            throw income::Refused(LinesExpected());
        income::RequireRight(allowed, r.ya, r.refNo, QStringLiteral("Add"));
        r.totals = TotalsOf(r.lines);
        r.ic = income::StoredIc(r.ic);
        db::Transaction tx(conn);
        db::Row row = income::IdentityRow(kTable, r);
        row.emplace_back(col(column::kSection), r.section);
        for (auto& c : totalsRow(r.totals))
            row.push_back(std::move(c));
        const qint64 key =
            income::InsertOnce(conn, kTable, std::move(row), r.ya, r.refNo, DuplicateSection(), sectionOf(r.section));
        // Lines left under a reused key never join the new record.
        writeLines(conn, key, r.lines);
        tx.commit();
        return key;
    });
}

db::RecordVersion RecordVersionOf(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, income::RecordRowsOf(kTable, key));
}

store::Answer SaveRecord(db::Connection& conn, const NonResidentRecord& entered, const taxpayer::RightCheck& allowed,
                         db::RecordVersion* loaded)
{
    return store::Answered([&] {
        if (entered.lines.empty())
            throw income::Refused(LinesExpected());
        income::SaveOver(conn, income::RecordRowsOf(kTable, entered.key), loaded, [&] {
            income::RequireOwner(conn, kTable, entered.key, allowed, QStringLiteral("Edit"));
            // The totals always agree with the lines they are stored with.
            conn.updateRow(kHeader, totalsRow(TotalsOf(entered.lines)), {{kKey, entered.key}});
            writeLines(conn, entered.key, entered.lines);
        });
    });
}

store::Answer DeleteRecord(db::Connection& conn, qint64 key, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        db::Transaction tx(conn);
        income::DeleteOwned(conn, kTable, key, allowed);
        tx.commit();
    });
}

}  // namespace non_resident
