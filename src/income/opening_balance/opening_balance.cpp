#include "income/opening_balance/opening_balance.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/record_refused.h"
#include "income/common/record_store.h"
#include "income/opening_balance/schema_opening_balance.h"
#include "income/partnership/partnership_store.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/db/schema.h"
#include "taxpayer/profile/profile.h"

#include <algorithm>
#include <array>
#include <map>

namespace opening_balance {

namespace {

const income::RecordTable kTable{income_schema::kOpeningBalance};
const QString kLines = QStringLiteral("OPENING_BALANCE_DE");
const QString kKey = kTable.key;

QStringList cols(std::initializer_list<const char*> names)
{
    QStringList out{QStringLiteral("No.")};
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

taxpayer::Refusal refusal(const QString& message, int style)
{
    return income::RefusalBox(message, style, {});
}

QString text(const db::Recordset& rs, const QString& column)
{
    return rs.isNull(column) ? QString() : rs.text(column);
}

// The first header of the taxpayer and year (readers take the first).
std::optional<qint64> headerOf(db::Connection& conn, const QString& refNo, const QString& ya)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT OB_KEY FROM OPENING_BALANCE WHERE OB_REF_NO = ? AND OB_YA = ? ORDER BY OB_KEY"),
        {refNo.trimmed(), ya.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return rs.value(0).toLongLong();
}

void writeLines(db::Connection& conn, qint64 key, const Record& r)
{
    conn.deleteRows(kLines, {{kKey, key}});
    for (int n : SaveOrder()) {
        const Kind& k = KindOfList(n);
        qint64 line = 0;
        for (const Line& l : r.list(n)) {
            // Lines are numbered as the list shows them, 1 to n within their kind.
            conn.insertRow(kLines, {{kKey, key},
                                    {QStringLiteral("OBD_ID"), k.lineType},
                                    {QStringLiteral("OBD_TYPE"), QString::fromLatin1(k.type)},
                                    {QStringLiteral("OBD_LINE"), ++line},
                                    {QStringLiteral("OBD_SOURCENO"), l.source},
                                    {QStringLiteral("OBD_AMOUNT"), l.amount}});
        }
    }
}

// Writes the loss brought forward into the taxpayer's computation of the year and works it out
// again; false when the taxpayer has no computation for the year (none is created).
bool carryLoss(computation::ComputationContext& ctx, const QString& refNo, const QString& ya, const QString& loss)
{
    db::Recordset rs = ctx.main.query(
        QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY"),
        {refNo.trimmed(), ya.trimmed()});
    if (!rs.next())
        return false;
    const qint64 key = rs.value(0).toLongLong();
    ctx.main.updateRow(QStringLiteral("TAX_COMPUTATION"), {{QStringLiteral("TC_AL_BALANCE_BF"), loss}},
                       {{QStringLiteral("TC_KEY"), key}});
    computation::RecomputeComputation(ctx, key);
    return true;
}

// The company codes of the taxpayer's business sources of the year, trimmed, in text order
// whatever the database's collation (10 comes before 2).
QStringList companyCodes(db::Connection& conn, const QString& refNo, const QString& ya)
{
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT DISTINCT BC_COMPANY FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?"),
                   {refNo.trimmed(), ya.trimmed()});
    QStringList codes;
    while (rs.next())
        codes << rs.text(0).trimmed();
    codes.removeDuplicates();
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return codes;
}

// The business source ids ("company-source") of the taxpayer's year, by company, then source.
QStringList businessSources(db::Connection& conn, const QString& refNo, const QString& ya)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT BC_COMPANY, BC_SOURCENO FROM BUSINESS_SOURCE WHERE BC_KEY = "
                                                 "? AND BC_YA = ? ORDER BY BC_COMPANY, BC_SOURCENO"),
                                  {refNo.trimmed(), ya.trimmed()});
    QStringList out;
    while (rs.next())
        out << rs.text(0).trimmed() + QLatin1Char('-') + rs.text(1).trimmed();
    return out;
}

}  // namespace

const std::array<Kind, kLists>& Kinds()
{
    using S = Sources;
    static const std::array<Kind, kLists> kinds{{
        {1, 5, "Schedule Business", "lstViewBusiness", 2, "Business Schedule 3 Allowance",
         cols({"Business Source", "Amount"}), S::BusinessSource, "Business Source", "Business Source", false, true,
         false, false},
        {2, 6, "Schedule Partnership", "lstViewPartnership", 3, "Partnership Schedule 3 Allowance",
         cols({"Source No,", "Amount"}), S::PartnershipSource, "Partnership Source", "Partnership Source", false, true,
         false, false},
        {3, 2, "Balance Sheet", "lstViewEquity", 1, "Balance Sheet - Equity b/f", cols({"Business Source", "Amount"}),
         S::BusinessSource, "Balance Sheet - Equity", "Balance Sheet - Equity", false, false, false, true},
        {4, 3, "Reinvestment Business", "lstRABusiness", 4, "Reinvestment Allowances SCH 7A b/f (Business)",
         cols({"Business Source", "Amount"}), S::BusinessSource, "Business Source", "Business Source", false, false,
         false, false},
        {5, 4, "Reinvestment Partnership", "lstRAPartnership", 5, "Reinvestment Allowances SCH 7A b/f (Partnership)",
         cols({"Source No,", "Amount"}), S::PartnershipSource, "Partnership Source", "Partnership Source", false, false,
         false, false},
        {6, 1, "Business Loss", "lstViewBussinessLoss", 0, "Business Loss", cols({"Company Code", "Business Loss b/f"}),
         S::CompanyCode, "Business Loss - Add", "Business Loss - Edit", false, false, true, false},
        {7, 7, "Partnership Loss", "lstViewPartnershipLoss", 0, "Partnership Loss",
         cols({"Source No", "Business Reg. No.", "Partnership Loss b/f"}), S::PartnershipSource,
         "Partnership Loss - Add", "Partnership Loss - Edit", true, false, true, false},
        {8, 8, "Exports Allowance Business", "lstViewEABusiness", 6,
         "Increased Exports Allowance for Qualifying Services b/f (Business)", cols({"Business Source", "Amount"}),
         S::BusinessSource, "Business Source", "Business Source", false, false, false, false},
        {9, 9, "Exports Allowance Partnership", "lstViewEAPartnership", 7,
         "Increased Exports Allowance for Qualifying Services b/f (Partnership)",
         cols({"Source No,", "Business Reg. No.", "Amount"}), S::PartnershipSource, "Partnership Source",
         "Partnership Source", true, false, false, false},
    }};
    return kinds;
}

const Kind& KindOfList(int list)
{
    return Kinds()[static_cast<size_t>(std::clamp(list, 1, kLists) - 1)];
}

const Kind* KindOfLineType(int lineType)
{
    for (const Kind& k : Kinds())
        if (k.lineType == lineType)
            return &k;
    return nullptr;
}

const std::array<int, kLists>& SaveOrder()
{
    static const std::array<int, kLists> order{6, 3, 1, 2, 4, 5, 7, 8, 9};
    return order;
}

QString LossTotal(const Record& r)
{
    double total = 0;
    for (const Kind& k : Kinds())
        if (k.inLossTotal)
            for (const Line& l : r.list(k.list))
                total += amount::parse(l.amount);
    return amount::formatTwo(total);
}

bool Exists(db::Connection& conn, const QString& refNo, const QString& ya)
{
    return headerOf(conn, refNo, ya).has_value();
}

std::optional<Record> Load(db::Connection& conn, qint64 key)
{
    return income::LoadStored<Record>(conn, kTable, key, [&](const db::Recordset&, Record& r) {
        db::Recordset d = conn.query(QStringLiteral("SELECT OBD_ID, OBD_SOURCENO, OBD_AMOUNT FROM OPENING_BALANCE_DE "
                                                    "WHERE OB_KEY = ? ORDER BY OBD_ID, OBD_LINE"),
                                     {key});
        std::optional<QString> firstCompany;
        while (d.next()) {
            const Kind* k = KindOfLineType(d.value(QStringLiteral("OBD_ID")).toInt());
            if (!k)
                continue;
            Line l;
            l.source = text(d, QStringLiteral("OBD_SOURCENO"));
            // Older rows name source "0": the business loss of the first company, the equity of 1-1.
            if (l.source.trimmed() == QLatin1String("0")) {
                if (k->lineType == 1) {
                    if (!firstCompany) {
                        const QStringList codes = companyCodes(conn, r.refNo, r.ya);
                        firstCompany = codes.isEmpty() ? QString() : codes.first();
                    }
                    if (!firstCompany->isEmpty())
                        l.source = *firstCompany;
                } else if (k->lineType == 2) {
                    l.source = QStringLiteral("1-1");
                }
            }
            l.amount = text(d, QStringLiteral("OBD_AMOUNT"));
            if (l.amount.trimmed().isEmpty())
                l.amount = QStringLiteral("0");
            if (k->withRegNo)
                l.regNo = PartnershipRegNo(conn, r.refNo, r.ya, l.source);
            r.list(k->list).push_back(l);
        }
    });
}

QStringList SourcesOffered(db::Connection& conn, int list, const QString& refNo, const QString& ya)
{
    switch (KindOfList(list).sources) {
        case Sources::BusinessSource:
            return businessSources(conn, refNo, ya);
        case Sources::CompanyCode:
            return companyCodes(conn, refNo, ya);
        case Sources::PartnershipSource:
            break;
    }
    return partnership_income::SourceNumbers(conn, refNo, ya);
}

QString PartnershipRegNo(db::Connection& conn, const QString& refNo, const QString& ya, const QString& source)
{
    bool isNumber = false;
    const qint64 n = source.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return {};
    const auto s = partnership_income::FindSource(conn, refNo, ya, n);
    return s ? s->regNo : QString();
}

std::optional<double> BalanceSheetEquity(db::Connection& conn, const QString& refNo, const QString& ya,
                                         const QString& source)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT BS_BROUGHT_FORWARD FROM BALANCE_SHEET WHERE BS_REF_NO = ? "
                                                 "AND BS_YA = ? AND BS_SOURCENO = ? ORDER BY BS_KEY"),
                                  {refNo.trimmed(), ya.trimmed(), source.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return amount::parse(text(rs, QStringLiteral("BS_BROUGHT_FORWARD")));
}

store::Answer SaveNew(computation::ComputationContext& ctx, const Record& r, const taxpayer::RightCheck& allowed,
                      CarriedLoss* carried)
{
    return store::Answered([&] {
        // The computation and the searches find a record by its trimmed year and number: store
        // them so.
        const QString ya = r.ya.trimmed();
        const QString refNo = r.refNo.trimmed();
        if (ya.isEmpty())
            throw income::Refused(refusal(QStringLiteral("Y/A expected !"), msgbox::vbCritical));
        if (refNo.isEmpty())
            throw income::Refused(refusal(QStringLiteral("Reference No. expected !"), msgbox::vbCritical));
        income::RequireRight(allowed, ya, refNo, QStringLiteral("Add"));
        // The name and file number are stored as they came.
        income::RecordIdentity stored = r;
        stored.prefix = r.prefix.trimmed();
        stored.refNo = refNo;
        stored.ya = ya;
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        const qint64 key =
            income::InsertOnce(conn, kTable, income::IdentityRow(kTable, stored), ya, refNo,
                               refusal(QStringLiteral("Source already exists for selected\rReference No. and Year !"),
                                       msgbox::vbCritical));
        writeLines(conn, key, r);
        CarriedLoss c;
        c.loss = LossTotal(r);
        c.computed = carryLoss(ctx, refNo, ya, c.loss);
        tx.commit();
        if (carried)
            *carried = c;
        return key;
    });
}

db::RecordVersion RecordVersionOf(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, income::RecordRowsOf(kTable, key));
}

store::Answer SaveLines(computation::ComputationContext& ctx, const Record& r, const taxpayer::RightCheck& allowed,
                        db::RecordVersion* loaded, CarriedLoss* carried)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        CarriedLoss c;
        income::SaveOver(conn, income::RecordRowsOf(kTable, r.key), loaded, [&] {
            // The taxpayer and year are the stored ones: the edit changes the lines only.
            const std::optional<income::Owner> owner = income::OwnerOf(conn, kTable, r.key);
            if (!owner)
                throw income::Refused(income::RecordGone());
            income::RequireRight(allowed, owner->ya.trimmed(), owner->refNo.trimmed(), QStringLiteral("Edit"));
            writeLines(conn, r.key, r);
            c.loss = LossTotal(r);
            c.computed = carryLoss(ctx, owner->refNo, owner->ya, c.loss);
        });
        if (carried)
            *carried = c;
        return r.key;
    });
}

std::optional<taxpayer::Refusal> CanDelete(db::Connection& conn, const QString& refNo, const QString& ya)
{
    const qint64 sheets =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE_SHEET WHERE BS_REF_NO = ? AND BS_YA = ?"),
                    {refNo.trimmed(), ya.trimmed()})
            .toLongLong();
    if (sheets == 0)
        return std::nullopt;
    return refusal(QStringLiteral("Record cannot be deleted !\rOpening balance is used in the following Balance "
                                  "Sheet:\rReference No. : %1\rY/A : %2")
                       .arg(refNo, ya),
                   msgbox::vbCritical);
}

store::Answer Delete(computation::ComputationContext& ctx, qint64 key, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        const std::optional<income::Owner> owner = income::OwnerOf(conn, kTable, key);
        if (!owner)
            return;
        const QString& refNo = owner->refNo;
        const QString& ya = owner->ya;
        income::RequireRight(allowed, ya.trimmed(), refNo.trimmed(), QStringLiteral("Delete"));
        if (const auto refused = CanDelete(conn, refNo, ya))
            throw income::Refused(*refused);
        income::DeleteRecordRows(conn, kTable, key);
        // The computation no longer has a loss brought forward, nor the lines it read by source.
        if (!headerOf(conn, refNo, ya))
            carryLoss(ctx, refNo, ya, amount::formatTwo(0));
        tx.commit();
    });
}

const income::ListSource& openingBalanceList()
{
    static const income::ListSource source = [] {
        income::ListSource s = income::ListOf(kTable, QStringLiteral("OB_YA, OB_REF_NO"),
                                              {{"No.", "OB_KEY", 700, 0},
                                               {"OG/SG", "OB_PREFIX", 700, 0},
                                               {"Reference No.", "OB_REF_NO", 1500, 0},
                                               {"Y/A", "OB_YA", 700, 0},
                                               {"Name", "OB_NAME", 3000, 0},
                                               {"File No", "OB_FILE_NO", 1500, 0},
                                               {"Business Loss b/f", "", 1700, 1},
                                               {"Balance Sheet b/f", "", 1700, 1},
                                               {"Reinvestment Allowances SCH 7A (Bus.) b/f", "", 3300, 1},
                                               {"Reinvestment Allowances SCH 7A (Part.)", "", 3100, 1},
                                               {"Schedule 3 Allowance (Bus.)", "", 2300, 1},
                                               {"Schedule 3 Allowance (Part.)", "", 2300, 1},
                                               {"Partnership Loss b/f", "", 1800, 1}});
        s.allOrderBy = QStringLiteral("OB_KEY");
        s.refNoExpected = "Reference No expected !";
        s.fileNoExpected = "File No. expected !";
        s.yaExpected = "Y/A expected !";
        s.emptyTable = "No record in the database !";
        s.notFound = "Record not found !";
        return s;
    }();
    return source;
}

std::vector<db::ListShape> ListShapes(const schema::Registry& registry)
{
    db::ListShape searched = income::ListShapeOf(openingBalanceList(), registry);
    // A refresh lists what the search option finds by that column, then by key.
    db::ListShape refreshed = searched;
    refreshed.searchOrder.clear();
    return {searched, refreshed};
}

std::unique_ptr<db::RowPages> ListPages(db::Connection& conn, income::ListSearch search, const QString& searchText,
                                        bool searchOrder, const taxpayer::VisibleCheck& visible)
{
    const QString rows = QStringLiteral(
        "SELECT OB_KEY, OB_PREFIX, OB_REF_NO, OB_YA, OB_NAME, OB_FILE_NO FROM OPENING_BALANCE WHERE OB_KEY IN (%1)");
    auto cells = [&conn, visible](const db::Recordset& h, int r) -> std::optional<QStringList> {
        const auto stored = [&h, r](const char* column) {
            const QVariant& v = h.at(r, h.columnIndex(QLatin1String(column)));
            return v.isNull() ? QString() : v.toString();
        };
        const QString ya = stored("OB_YA");
        const QString refNo = stored("OB_REF_NO");
        if (visible && !visible(ya, refNo))
            return std::nullopt;
        // The lines of the header, summed by their type.
        const qint64 key = stored("OB_KEY").toLongLong();
        std::array<double, 8> sums{};
        QStringList sch3Business;
        QStringList sch3Partnership;
        db::Recordset d = conn.query(QStringLiteral("SELECT OBD_ID, OBD_SOURCENO, OBD_AMOUNT FROM OPENING_BALANCE_DE "
                                                    "WHERE OB_KEY = ? ORDER BY OBD_ID, OBD_LINE"),
                                     {key});
        while (d.next()) {
            const int id = d.value(0).toInt();
            const QString source = text(d, QStringLiteral("OBD_SOURCENO")).trimmed();
            if (id == 5)
                sch3Business << source;
            else if (id == 6)
                sch3Partnership << source;
            else if (id >= 1 && id <= 7)
                sums[static_cast<size_t>(id)] += amount::parse(text(d, QStringLiteral("OBD_AMOUNT")));
        }
        const auto two = [&sums](int id) { return amount::formatTwo(sums[static_cast<size_t>(id)]); };
        return QStringList{QString::number(key),
                           stored("OB_PREFIX"),
                           refNo,
                           ya,
                           stored("OB_NAME"),
                           stored("OB_FILE_NO"),
                           two(1),
                           two(2),
                           two(3),
                           two(4),
                           sch3Business.join(QStringLiteral(", ")),
                           sch3Partnership.join(QStringLiteral(", ")),
                           two(7)};
    };
    static const std::vector<db::ListShape> shapes = ListShapes(schema::registry());
    const db::ListShape& shape = searchOrder ? shapes.front() : shapes.back();
    const db::ListQuery keys = search == income::ListSearch::All
                                   ? shape.all()
                                   : shape.search(shape.searches[static_cast<size_t>(search)], searchText.trimmed());
    return std::make_unique<db::KeyedPages>(conn, keys, rows, QStringLiteral("OB_KEY"), cells);
}

income::ListRows QueryList(db::Connection& conn, income::ListSearch search, const QString& searchText, bool searchOrder,
                           const taxpayer::VisibleCheck& visible)
{
    return income::RowsOf(*ListPages(conn, search, searchText, searchOrder, visible));
}

}  // namespace opening_balance
