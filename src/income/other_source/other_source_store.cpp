/*
 * Stores other-source income records and reads them back: a header row with identity and amounts,
 * plus tables of rental, rental expense, dividend, other income and section 110 lines tied to it
 * by the header's key. The list half takes its headings, SQL and visibility check from one column
 * order. The load functions mirror the insert functions, so a change on one side has to be made on
 * the other. The two saves clear the lines under the key, insert them again and update the tax
 * computation before the work is committed; a delete recalculates it.
 */
#include "income/other_source/other_source_store.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/schema/other_source_columns.h"
#include "income/common/record_dates.h"
#include "income/common/record_store.h"
#include "income/other_source/schema_other_source.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "session/MainModule.h"
#include "taxpayer/profile/profile.h"

#include <QLocale>

namespace other_source {

namespace {

const income::RecordTable kRecords{income_schema::kOtherSource};
const QString kHeaderTable = kRecords.table;
const QString kKey = kRecords.key;

// Turns a typed number into a whole-number column value: " 12 " gives 12, while "", "abc" and
// "1.5" give null instead of an error.
QVariant number(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : db::Null();
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? db::Null() : QVariant(text);
}

taxpayer::Refusal duplicateRefusal()
{
    return income::RefusalBox(QStringLiteral("Record for this Reference No. and Y/A already exists !"),
                              msgbox::vbInformation);
}

// The expense lines of one property, each of the kinds the record knows.
void insertExpenses(db::Connection& conn, qint64 key, const RentalProperty& p,
                    const std::vector<RentalExpense>& expenses)
{
    for (const RentalExpense& e : expenses) {
        if (e.rentId != p.no.trimmed())
            continue;
        QVariant kind;
        QVariant lineNo;
        if (e.id == kOtherExpense) {
            kind = 7;
            lineNo = number(e.no);
        } else if (e.id == kFixedExpense) {
            kind = number(e.no);
            lineNo = 1;
        } else {
            continue;
        }
        source_columns::insertLine(conn, source_columns::kOtherSourceRentalExpenses, key,
                                   {number(p.no), kind, expenseKindName(kind.toInt()), lineNo, e.item, e.amount});
    }
}

// Each property with its expense lines right after it; a line of no listed property is
// not stored.
void insertRentals(db::Connection& conn, qint64 key, const Record& r)
{
    for (const RentalProperty& p : r.properties) {
        // The values carry no column names, so their order has to follow the declaration's. The
        // sec4a flag is stored as the text "1" or "0"; loadRentals reads "0" and null as not set.
        source_columns::insertLine(conn, source_columns::kOtherSourceRentals, key,
                                   {number(p.no), p.type, p.address, income::DateValue(p.date), p.rent,
                                    p.directExpenses, p.total, p.sec4a ? QStringLiteral("1") : QStringLiteral("0")});
        insertExpenses(conn, key, p, r.expenses);
    }
}

void insertDividends(db::Connection& conn, qint64 key, const Record& r)
{
    for (const DividendLine& d : r.dividends) {
        // A voucher without the company's year end keeps its payment date there.
        const QString yearEnd = d.yearEnd.trimmed().isEmpty() ? d.paymentDate : d.yearEnd;
        // With a payment date of 15 Mar 2007 and a blank year end, both date columns get 15 Mar
        // 2007, so the record shows that year end when it is loaded again.
        source_columns::insertLine(
            conn, source_columns::kOtherSourceDividends, key,
            {number(d.no), income::DateValue(d.paymentDate), d.serialNo, d.company, d.gross, d.tax, d.net, d.reGross,
             d.reGrossRate, d.reGrossDividend, d.reGrossTax, d.reGrossNet, income::DateValue(yearEnd), d.rate});
    }
}

void insertOtherIncome(db::Connection& conn, qint64 key, const Record& r)
{
    for (const OtherIncomeLine& o : r.others) {
        const QString id = o.id.trimmed();
        // The type text follows from the line's id; with an id other than 1, 2 or 3 the line is
        // still stored, with an empty type.
        const QString type = id == QLatin1String("1")   ? QStringLiteral("4A Income")
                             : id == QLatin1String("2") ? QStringLiteral("Pension")
                             : id == QLatin1String("3") ? QStringLiteral("Gain / Profit")
                                                        : QString();
        source_columns::insertLine(conn, source_columns::kOtherSourceOthers, key,
                                   {number(o.id), number(o.no), type, o.item, o.amount, textOrNull(o.rate),
                                    o.withEmployment ? o.empPrefix : QString(), o.withEmployment ? o.empNo : QString(),
                                    o.withEmployment ? postEACode(o.postEA) : QStringLiteral("0")});
    }
}

void insertSec110(db::Connection& conn, qint64 key, const Record& r)
{
    // The date goes in as the text it is, without income::DateValue, and loadSec110 reads it back
    // as text too.
    for (const Sec110Line& s : r.sec110) {
        source_columns::insertLine(conn, source_columns::kOtherSourceSec110, key,
                                   {number(s.code), number(s.no), s.payer, s.receiptNo, s.date, s.gross, s.tax});
    }
}

// Expects no lines under the key yet: both saves call deleteLines first, since this function only
// adds.
void insertLines(db::Connection& conn, qint64 key, const Record& r)
{
    insertRentals(conn, key, r);
    insertDividends(conn, key, r);
    insertOtherIncome(conn, key, r);
    insertSec110(conn, key, r);
}

// Pairs each amount column with the text of its box through amountFields(), the same table
// LoadRecord reads by, so a field added there is both saved and loaded.
db::Row amountRow(const Header& h)
{
    db::Row row;
    for (const AmountField& f : amountFields())
        row.emplace_back(QString::fromLatin1(f.column), h.amount(QString::fromLatin1(f.box)));
    return row;
}

// Clears the tables named in kOtherSourceLines and leaves the header row alone. A line table
// missing from that list would keep its old rows, and a save would add to them.
void deleteLines(db::Connection& conn, qint64 key)
{
    // The tables of lines, which a save writes anew.
    for (const source_columns::LineDeclaration* lines : source_columns::kOtherSourceLines)
        conn.deleteRows(QLatin1String(lines->table), {{kKey, key}});
}

}  // namespace

// --- the list window --------------------------------------------------------------------------

namespace {

// The list's columns: the record's identity in the list's order, then the amounts the
// declaration heads, in the table's order.
const std::vector<const source_columns::SourceColumn*>& listColumns()
{
    static const std::vector<const source_columns::SourceColumn*> columns = [] {
        const source_columns::SourceDeclaration& declared = source_columns::kOtherSource;
        const schema::RecordColumns& r = declared.record;
        std::vector<const source_columns::SourceColumn*> out;
        // These seven take cells 0 to 6: the reference number is cell 2 and the year cell 3, which
        // ListPages relies on for its visibility check. Changing this order means changing the
        // indexes there.
        for (const char* name : {r.key, r.prefix, r.refNo, r.year, r.fileNo, r.name, r.identityCard})
            out.push_back(&source_columns::column(declared, name));
        for (const source_columns::SourceColumn* c : source_columns::listedColumns(declared))
            if (c->value == source_columns::Value::Amount)
                out.push_back(c);
        return out;
    }();
    return columns;
}

}  // namespace

// Taken from the same columns as the SELECT in ListPages, so a heading stands over its own cells.
const QStringList& ListHeaders()
{
    static const QStringList headers = [] {
        QStringList out;
        for (const source_columns::SourceColumn* c : listColumns())
            out << QLatin1String(c->heading);
        return out;
    }();
    return headers;
}

// A search is picked by the number of its ListSearch value: 0 reference number, 1 file number, 2
// year. A new search needs the same place in both lists.
const db::ListShape& ListShapeOfList()
{
    // In key order; a search by the column searched first (without regard to case), then by key.
    static const db::ListShape shape{kHeaderTable,
                                     {},
                                     {kKey, db::ListTerm::Plain},
                                     {{kRecords.refNo, db::ListTerm::Caseless},
                                      {kRecords.fileNo, db::ListTerm::Caseless},
                                      {kRecords.ya, db::ListTerm::Caseless}}};
    return shape;
}

std::unique_ptr<db::RowPages> ListPages(db::Connection& conn, ListSearch option, const QString& searchText,
                                        const taxpayer::VisibleCheck& visible)
{
    static const QString rows = [] {
        QStringList names;
        for (const source_columns::SourceColumn* c : listColumns())
            names << QLatin1String(c->name);
        // The last %1 is joined on after arg() has run, so it stays open for the keys of a page;
        // in the first literal it would have been filled with the column names.
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (")
                   .arg(names.join(QLatin1String(", ")), kHeaderTable, kKey) +
               QStringLiteral("%1)");
    }();
    // The check is captured by value because the returned pages use this lambda after ListPages
    // has ended, when a reference to the argument could dangle.
    auto cells = [visible](const db::Recordset& rs, int r) -> std::optional<QStringList> {
        QStringList row;
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant& v = rs.at(r, c);
            row << (v.isNull() ? QString() : v.toString());
        }
        // An empty check shows all rows. Otherwise it is asked with year and reference number, in
        // that order, and a hidden row is answered with nullopt.
        if (visible && !visible(row[3], row[2]))
            return std::nullopt;
        return row;
    };
    const db::ListShape& shape = ListShapeOfList();
    // All is tested first because its value, 3, has no entry among the three searches and would
    // index past their end.
    const db::ListQuery keys = option == ListSearch::All
                                   ? shape.all()
                                   : shape.search(shape.searches[static_cast<size_t>(option)], searchText.trimmed());
    return std::make_unique<db::KeyedPages>(conn, keys, rows, kKey, cells);
}

ListResult QueryList(db::Connection& conn, ListSearch option, const QString& searchText,
                     const taxpayer::VisibleCheck& visible)
{
    // The temporary pages live until the end of the full expression, long enough for RowsOf to
    // read them.
    return income::RowsOf(*ListPages(conn, option, searchText, visible));
}

bool TableEmpty(db::Connection& conn)
{
    return conn.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(kHeaderTable)).isEmpty();
}

// --- reading ------------------------------------------------------------------------------

bool RecordExists(db::Connection& conn, const QString& ya, const QString& refNo)
{
    // Holds for the moment of asking only. SaveNewRecord does not depend on it: InsertOnce settles
    // duplicates inside the transaction.
    return income::CountOf(conn, kRecords, ya, refNo) > 0;
}

// A reference number with no profile row counts 0 and so reads as resident. RefNoSql() goes into
// the SQL text as the expression to compare, while the number itself is bound as a parameter.
bool IsNonResident(db::Connection& conn, const QString& refNo)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE WHERE %1 = ? AND TP_NONRESIDENT = 'Yes'")
                           .arg(RefNoSql()),
                       {refNo})
               .toLongLong() > 0;
}

namespace {

// The other income lines; a non-resident's line without a rate shows 0.
void loadOtherIncome(db::Connection& conn, qint64 key, bool nonResident, Record& r)
{
    db::Recordset o =
        conn.query(source_columns::linesOfRecord(source_columns::kOtherSourceOthers, "OSD_KEY, OSD_LINENO"), {key});
    while (o.next()) {
        OtherIncomeLine l;
        l.id = o.text(QStringLiteral("OSD_KEY"));
        l.no = o.text(QStringLiteral("OSD_LINENO"));
        l.item = o.text(QStringLiteral("OSD_ITEM"));
        l.amount = o.text(QStringLiteral("OSD_AMOUNT"));
        // The stored rate is kept as it stands, so that saving again writes the same row.
        l.rate = o.text(QStringLiteral("OSD_1"));
        // A stored rate such as "5" is kept in either case. An empty one becomes "0" for a
        // non-resident, and a save then stores "0"; for a resident it stays empty and textOrNull
        // stores null.
        if (nonResident && l.rate.trimmed().isEmpty())
            l.rate = QStringLiteral("0");
        // Set for each loaded line so that a save writes the employment fields back; with false,
        // insertOtherIncome would blank them.
        l.withEmployment = true;
        l.empPrefix = o.text(QStringLiteral("OSD_EMP_PREFIX"));
        l.empNo = o.text(QStringLiteral("OSD_EMP_NO"));
        l.postEA = postEAText(o.text(QStringLiteral("OSD_EMP_POST_EA")));
        r.others.push_back(l);
    }
}

void loadSec110(db::Connection& conn, qint64 key, Record& r)
{
    db::Recordset s =
        conn.query(source_columns::linesOfRecord(source_columns::kOtherSourceSec110, "SEC_KEY, SEC_LINENO"), {key});
    // The fields are filled by position and are all texts, so a changed member order in Sec110Line
    // would still compile and put values in the wrong places.
    while (s.next())
        r.sec110.push_back({s.text(QStringLiteral("SEC_KEY")), s.text(QStringLiteral("SEC_LINENO")),
                            s.text(QStringLiteral("SEC_PAYER")), s.text(QStringLiteral("SEC_RECEIPTNO")),
                            s.text(QStringLiteral("SEC_DATE")), s.text(QStringLiteral("SEC_GROSS")),
                            s.text(QStringLiteral("SEC_AMOUNT"))});
}

void loadDividends(db::Connection& conn, qint64 key, Record& r)
{
    db::Recordset d =
        conn.query(source_columns::linesOfRecord(source_columns::kOtherSourceDividends, "DIV_DIVIDENDKEY"), {key});
    while (d.next())
        r.dividends.push_back(
            {d.text(QStringLiteral("DIV_DIVIDENDKEY")), income::StoredDateText(d.value(QStringLiteral("DIV_DATE"))),
             d.text(QStringLiteral("DIV_SERIALNO")), d.text(QStringLiteral("DIV_COMPANY")),
             d.text(QStringLiteral("DIV_GROSS")), d.text(QStringLiteral("DIV_TAX")), d.text(QStringLiteral("DIV_NET")),
             d.text(QStringLiteral("DIV_REGROSS")), d.text(QStringLiteral("DIV_TAX_RATE")),
             d.text(QStringLiteral("DIV_REGROSS_DIVIDEND")), d.text(QStringLiteral("DIV_TAX_DEDUCTION")),
             d.text(QStringLiteral("DIV_NET_DEDUCTION")),
             income::StoredDateText(d.value(QStringLiteral("DIV_YEAR_END"))), d.text(QStringLiteral("DIV_RATE"))});
}

// The rented properties, and the expense lines of each.
void loadRentals(db::Connection& conn, qint64 key, Record& r)
{
    // Properties and expenses come from two queries into two flat lists. An expense finds its
    // property through RT_KEY, the property's number, which insertExpenses compares when saving.
    db::Recordset p = conn.query(source_columns::linesOfRecord(source_columns::kOtherSourceRentals, "RT_KEY"), {key});
    while (p.next())
        r.properties.push_back(
            {p.text(QStringLiteral("RT_KEY")), p.text(QStringLiteral("RT_TYPE")), p.text(QStringLiteral("RT_ADDRESS")),
             income::StoredDateText(p.value(QStringLiteral("RT_DATE"))), p.text(QStringLiteral("RT_AMOUNT")),
             p.text(QStringLiteral("RT_DIRECT_EXP")), p.text(QStringLiteral("RT_TOTAL")),
             !p.isNull(QStringLiteral("RT_1")) && p.text(QStringLiteral("RT_1")).trimmed() != QLatin1String("0")});
    db::Recordset e = conn.query(
        source_columns::linesOfRecord(source_columns::kOtherSourceRentalExpenses, "RT_KEY, RTE_KEY, RTE_NO"), {key});
    while (e.next()) {
        const bool other = e.integer(QStringLiteral("RTE_KEY")) == 7;
        r.expenses.push_back({other ? kOtherExpense : kFixedExpense,
                              other ? e.text(QStringLiteral("RTE_NO")) : e.text(QStringLiteral("RTE_KEY")),
                              e.text(QStringLiteral("RTE_NOTE")), e.text(QStringLiteral("RTE_AMOUNT")),
                              e.text(QStringLiteral("RT_KEY"))});
    }
}

}  // namespace

// Reads the header first and returns nullopt when its row is gone, before a line table is queried.
std::optional<Record> LoadRecord(db::Connection& conn, qint64 key, bool nonResident)
{
    const std::optional<db::Recordset> row = income::StoredRow(conn, kRecords, key);
    if (!row)
        return std::nullopt;
    const db::Recordset& h = *row;
    Record r;
    r.header.key = key;
    income::ReadIdentity(h, kRecords, r.header);
    for (const AmountField& f : amountFields()) {
        const QString column = QString::fromLatin1(f.column);
        // Columns that older databases lacked may be null: the box's empty text stands in.
        r.header.amounts.insert(QString::fromLatin1(f.box),
                                h.isNull(column) ? QString::fromLatin1(f.emptyText) : h.text(column));
    }

    loadOtherIncome(conn, key, nonResident, r);
    loadSec110(conn, key, r);
    loadDividends(conn, key, r);
    loadRentals(conn, key, r);
    return r;
}

// --- writing ------------------------------------------------------------------------------

store::Answer SaveNewRecord(computation::ComputationContext& ctx, const Record& record, const RightCheck& allowed)
{
    return store::Answered([&] {
        const Header& h = record.header;
        // The computation finds a record by its trimmed year and number: store them so.
        const QString ya = h.ya.trimmed();
        const QString refNo = h.refNo.trimmed();
        if (auto refused = taxpayer::RightRefusal(allowed, ya, refNo, QStringLiteral("Add")))
            throw Refused(*refused);
        // Copies just the identity part of the header, so that the trimmed year and number can
        // replace the typed ones: " 2007 " is stored as "2007".
        income::RecordIdentity identity = h;
        identity.ya = ya;
        identity.refNo = refNo;
        db::Row row = income::IdentityRow(kRecords, identity);
        for (auto& column : amountRow(h))
            row.push_back(std::move(column));
        db::Connection& conn = ctx.main;
        // From here to commit() the statements stand or fall together: an exception on the way
        // leaves the lambda without a commit.
        db::Transaction tx(conn);
        // Refused where the taxpayer and year have a record, or where another workstation stored
        // one meanwhile.
        const qint64 key = income::InsertOnce(conn, kRecords, std::move(row), ya, refNo, duplicateRefusal());
        // A key freed by a deleted record may come back: no line of that record may join this one.
        deleteLines(conn, key);
        insertLines(conn, key, record);
        // Runs after the header and lines are written, so that it works from the new figures, and
        // before the commit, so that a failure here undoes them too.
        computation::UpdateComputation(ctx, ya, h.prefix, refNo, h.fileNo, h.name, h.ic);
        tx.commit();
        return key;
    });
}

// Names the rows through RecordRowsOf, as SaveRecord does, so the version read here and the one
// compared there cover the same rows.
db::RecordVersion RecordVersionOf(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, income::RecordRowsOf(kRecords, key));
}

store::Answer SaveRecord(computation::ComputationContext& ctx, const Record& record, const RightCheck& allowed,
                         db::RecordVersion* version)
{
    return store::Answered([&] {
        const Header& h = record.header;
        db::Connection& conn = ctx.main;
        // The steps run inside SaveOver, which is given the version to check. With the default
        // null version there is nothing to compare against.
        income::SaveOver(conn, income::RecordRowsOf(kRecords, h.key), version, [&] {
            const std::optional<db::Recordset> row = income::StoredRow(conn, kRecords, h.key);
            if (!row)
                throw Refused(income::RecordGone());
            // The identity is the stored one: the edit changes amounts and lines only.
            income::RecordIdentity stored;
            income::ReadIdentity(*row, kRecords, stored);
            // The right is judged by the stored year and taxpayer, not by those in the record
            // passed in.
            if (auto refused = taxpayer::RightRefusal(allowed, stored.ya, stored.refNo, QStringLiteral("Edit")))
                throw Refused(*refused);
            conn.updateRow(kHeaderTable, amountRow(h), {{kKey, h.key}});
            // The old lines go first and the record's are inserted after: a line removed in the
            // window disappears, and an unchanged one is not stored twice.
            deleteLines(conn, h.key);
            insertLines(conn, h.key, record);
            computation::UpdateComputation(ctx, stored.ya, stored.prefix, stored.refNo, stored.fileNo, stored.name,
                                           stored.ic);
        });
        return h.key;
    });
}

store::Answer DeleteRecord(computation::ComputationContext& ctx, qint64 key, const RightCheck& allowed)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        // DeleteOwned hands back whose record it was, because the row cannot be asked once it is
        // deleted. Without an owner the recalculation is skipped.
        if (const auto owner = income::DeleteOwned(conn, kRecords, key, allowed))
            computation::RecalcComputation(ctx, owner->ya, owner->prefix, owner->refNo);
        tx.commit();
    });
}

}  // namespace other_source
