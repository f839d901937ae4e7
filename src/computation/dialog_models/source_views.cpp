#include "computation/dialog_models/source_views.h"

#include "computation/engine/source_amounts.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/other_source_columns.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <QDate>
#include <QLocale>

namespace computation::views {

namespace {

namespace employment = source_columns::employment;

// A column the list shows and its heading.
struct EmploymentListColumn {
    QString column;
    QString heading;
};

// The columns the list shows, with their headings: the source number first, then the rest the
// declaration heads in the table's order; the prefix and the source number headed in the view's
// own words.
const std::vector<EmploymentListColumn>& employmentColumns()
{
    static const std::vector<EmploymentListColumn> columns = [] {
        const schema::RecordColumns& record = source_columns::kEmployment.record;
        std::vector<EmploymentListColumn> out{
            {QLatin1String(employment::kSourceNo), QStringLiteral("Source No")}};
        for (const source_columns::SourceColumn* c : source_columns::listedColumns(source_columns::kEmployment)) {
            if (qstrcmp(c->name, record.key) == 0 || qstrcmp(c->name, employment::kSourceNo) == 0)
                continue;
            const bool prefix = qstrcmp(c->name, record.prefix) == 0;
            out.push_back({QLatin1String(c->name), prefix ? QStringLiteral("Ref. Prefix") : QLatin1String(c->heading)});
        }
        return out;
    }();
    return columns;
}

}  // namespace

QStringList employmentListHeadings()
{
    const source_columns::SourceDeclaration& declared = source_columns::kEmployment;
    QStringList headings{QLatin1String(source_columns::column(declared, declared.record.key).heading)};
    for (const EmploymentListColumn& c : employmentColumns())
        headings << c.heading;
    return headings;
}

EmploymentList employmentIncomeList(db::Connection& conn, const QString& ya, const QString& refNo)
{
    const schema::RecordColumns& record = source_columns::kEmployment.record;
    const QString key = QLatin1String(record.key);
    EmploymentList list;
    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY %3, %2, %4")
                                      .arg(QLatin1String(record.table), QLatin1String(record.year),
                                           QLatin1String(record.refNo), QLatin1String(employment::kSourceNo)),
                                  {ya.trimmed(), refNo.trimmed()});
    // Added up as the computation adds them up: the readable amounts, one that is not an amount
    // named beside the total.
    SourceAmounts amounts;
    const double total = employmentIncomeOf(rs, amounts, [&](const db::Recordset& row) {
        QStringList cells{row.text(key)};
        for (const EmploymentListColumn& c : employmentColumns())
            cells << row.text(c.column);
        list.rows.push_back(cells);
    });
    if (!list.rows.empty())
        list.total = amount::formatWhole(total);
    list.unreadable = amounts.notice();
    return list;
}

namespace {

// The first row of `rs` by its column names in capitals; nothing when it has no row.
std::optional<QHash<QString, QString>> firstRowByColumn(db::Recordset rs)
{
    if (!rs.next())
        return std::nullopt;
    QHash<QString, QString> row;
    for (int c = 0; c < rs.columnCount(); ++c)
        row.insert(rs.columnNames()[c].toUpper(), rs.text(c));
    return row;
}

}  // namespace

std::optional<QHash<QString, QString>> employmentIncomeRecord(db::Connection& conn, qint64 key)
{
    const schema::RecordColumns& record = source_columns::kEmployment.record;
    return firstRowByColumn(conn.query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(QLatin1String(record.table), QLatin1String(record.key)),
        {key}));
}

int otherSourceKind(const QString& caption)
{
    const QString c = caption.trimmed();
    if (c == QLatin1String("Pension, Annuities or other Periodic Payments"))
        return 2;
    if (c == QLatin1String("Any Other Gains and Profits"))
        return 3;
    if (c == QLatin1String("Sec 4A Income"))
        return 6;
    if (c == QLatin1String("Tax Deducted under Section 110 (Others)"))
        return 1;
    return 0;
}

namespace {

// The tax deducted under section 110 from the other-source record `key`, line by line, and its
// total.
void readTaxDeducted(db::Connection& conn, qint64 key, OtherSourceView& view)
{
    view.caption = QStringLiteral("Total Tax Deducted (RM)");
    db::Recordset rs =
        conn.query(source_columns::linesOfRecord(source_columns::kOtherSourceSec110, "SEC_KEY, SEC_LINENO"), {key});
    double tax = 0;
    while (rs.next()) {
        const QVariant date = rs.value(QStringLiteral("SEC_DATE"));
        const QDate d = date.toDate();
        view.taxDeducted.push_back(
            {QString::number(view.taxDeducted.size() + 1), rs.text(QStringLiteral("SEC_KEY")),
             rs.text(QStringLiteral("SEC_PAYER")), rs.text(QStringLiteral("SEC_RECEIPTNO")),
             d.isValid() ? d.toString(QStringLiteral("dd MMM yyyy")) : rs.text(QStringLiteral("SEC_DATE")),
             rs.text(QStringLiteral("SEC_GROSS")), rs.text(QStringLiteral("SEC_AMOUNT"))});
        tax += amount::parse(rs.text(QStringLiteral("SEC_AMOUNT")));
    }
    if (!view.taxDeducted.empty())
        view.total = amount::formatTwo(tax);
}

}  // namespace

OtherSourceView otherSourceView(db::Connection& conn, const QString& ya, const QString& refNo, const QString& caption,
                                const QString& mStatus)
{
    OtherSourceView view;
    view.caption = caption;
    db::Recordset os =
        conn.query(source_columns::recordsOfYear(source_columns::kOtherSource), {ya.trimmed(), refNo.trimmed()});
    if (!os.next())
        return view;
    view.found = true;
    const qint64 key = os.integer(QStringLiteral("OS_KEY"));
    const int kind = otherSourceKind(caption);
    // Read as the computation reads them: an amount that is not one is named, never shown as 0.
    SourceAmounts amounts;
    const auto totalOf = [&](const char* column) {
        return amount::formatWhole(amounts.read(os, kOtherSourceTable, column).value_or(0));
    };
    using source_columns::Feeds;
    if (kind == 6)
        view.total = totalOf(otherSourceColumn(Feeds::Sec4AIncome));
    else if (kind == 3)
        view.total = totalOf(otherSourceColumn(Feeds::OtherGains));
    else if (kind == 2) {
        view.total = os.text(QLatin1String(otherSourceColumn(Feeds::Pensions)));
        (void)amounts.read(os, kOtherSourceTable, otherSourceColumn(Feeds::Pensions));
    }
    view.unreadable = amounts.notice();

    if (kind == 1) {
        readTaxDeducted(conn, key, view);
        return view;
    }
    if ((kind == 2 || kind == 3) && mStatus != QLatin1String("M")) {
        db::Recordset rs = conn.query(
            source_columns::linesOfRecord(
                source_columns::kOtherSourceOthers,
                {.columns = "OSD_LINENO, OSD_ITEM, OSD_AMOUNT", .condition = "OSD_KEY = ?", .order = "OSD_LINENO"}),
            {key, kind});
        while (rs.next())
            view.lines.push_back({rs.text(QStringLiteral("OSD_LINENO")), rs.text(QStringLiteral("OSD_ITEM")),
                                  rs.text(QStringLiteral("OSD_AMOUNT"))});
    }
    auto sec110Lines = [&](const QString& condition, const QString& order, const db::Params& params) {
        db::Recordset rs = conn.query(QStringLiteral("SELECT SEC_PAYER, SEC_GROSS FROM %1 WHERE OS_KEY = ? AND ")
                                              .arg(QLatin1String(source_columns::kOtherSourceSec110.table)) +
                                          condition + QStringLiteral(" ORDER BY ") + order,
                                      params);
        while (rs.next())
            view.lines.push_back({QString::number(view.lines.size() + 1), rs.text(QStringLiteral("SEC_PAYER")),
                                  rs.text(QStringLiteral("SEC_GROSS"))});
    };
    if (kind == 3 && mStatus != QLatin1String("MGross"))
        sec110Lines(QStringLiteral("(SEC_KEY = 7 OR SEC_KEY = 8)"), QStringLiteral("SEC_KEY, SEC_LINENO"), {key});
    if (kind == 6)
        sec110Lines(QStringLiteral("SEC_KEY = ?"), QStringLiteral("SEC_LINENO"), {key, kind});
    if (mStatus == QLatin1String("M") || mStatus == QLatin1String("MGross")) {
        double sum = 0;
        for (const QStringList& l : view.lines)
            sum += amount::parse(l.value(2));
        view.total = amount::general(sum);
    }
    return view;
}

std::optional<QHash<QString, QString>> interestIncomeFigures(db::Connection& conn, const QString& ya,
                                                             const QString& refNo)
{
    return firstRowByColumn(conn.query(
        source_columns::recordsOfYear(
            source_columns::kOtherSource,
            "OS_INT_LOAN, OS_INT_INTEREST_EXP, OS_INT_GROSS_INTEREST, OS_INT_GROSS_RECEIVED, OS_INT_NET_INTEREST"),
        {ya.trimmed(), refNo.trimmed()}));
}

namespace {

QString dateText(const db::Recordset& rs, const char* column)
{
    const QVariant v = rs.value(QLatin1String(column));
    const QDate d = v.toDate();
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd MMM yyyy")) : rs.text(QLatin1String(column));
}

}  // namespace

QStringList dividendSpouses(db::Connection& conn, const QString& refNo)
{
    QStringList spouses;
    const QString joined = QStringLiteral("TP_REF_NO1 || TP_REF_NO2 || TP_REF_NO3");
    db::Recordset own =
        conn.query(QStringLiteral("SELECT TP_GENDER, TP_HW_REF_NO1 FROM TAXP_PROFILE WHERE %1 = ?").arg(joined),
                   {refNo.trimmed()});
    if (!own.next())
        return spouses;
    const QString gender = own.text(QStringLiteral("TP_GENDER")).trimmed();
    // A husband takes the dividends of a wife assessed in his name, a wife those of a husband
    // assessed in hers.
    auto qualifies = [&](const QString& spouse) {
        db::Recordset rs =
            conn.query(QStringLiteral("SELECT TP_ASSESSMENTON FROM TAXP_PROFILE WHERE %1 = ?").arg(joined), {spouse});
        if (!rs.next())
            return false;
        const QString on = rs.text(QStringLiteral("TP_ASSESSMENTON")).trimmed();
        return (gender == QLatin1String("1") && on == QLatin1String("1")) ||
               (gender == QLatin1String("2") && on == QLatin1String("2"));
    };
    const QString first = own.text(QStringLiteral("TP_HW_REF_NO1"));
    if (!first.trimmed().isEmpty() && qualifies(first))
        spouses << first;
    db::Recordset others = conn.query(
        QStringLiteral("SELECT TP_HW_REF_NO1 FROM TAXP_PROFILE_HW_OTHERS WHERE TP_REF_NO = ?"), {refNo.trimmed()});
    while (others.next()) {
        const QString spouse = others.text(QStringLiteral("TP_HW_REF_NO1"));
        if (qualifies(spouse))
            spouses << spouse;
    }
    return spouses;
}

DividendView dividendIncome(db::Connection& conn, const QString& ya, const QString& refNo, bool ownDividends)
{
    DividendView view;
    const QStringList refs = ownDividends ? QStringList{refNo.trimmed()} : dividendSpouses(conn, refNo);
    std::array<double, 9> sums{};
    std::array<bool, 9> added{};
    for (const QString& ref : refs) {
        db::Recordset rec =
            conn.query(source_columns::recordsOfYear(source_columns::kOtherSource), {ya.trimmed(), ref});
        if (!rec.next())
            continue;
        for (size_t i = 0; i < 9; ++i) {
            bool ok = false;
            const QString t = rec.text(QLatin1String(kDividendTotalColumns[i]));
            const double v = amount::parse(t, &ok);
            // A value that is no number leaves its total as it is.
            if (ok && !t.trimmed().isEmpty()) {
                sums[i] += v;
                added[i] = true;
            }
        }
        db::Recordset vouchers =
            conn.query(source_columns::linesOfRecord(source_columns::kOtherSourceDividends, "OS_KEY, DIV_DIVIDENDKEY"),
                       {rec.integer(QStringLiteral("OS_KEY"))});
        while (vouchers.next())
            view.vouchers.push_back(
                {vouchers.text(QStringLiteral("DIV_DIVIDENDKEY")), dateText(vouchers, "DIV_DATE"),
                 vouchers.text(QStringLiteral("DIV_SERIALNO")), vouchers.text(QStringLiteral("DIV_COMPANY")),
                 vouchers.text(QStringLiteral("DIV_GROSS")), vouchers.text(QStringLiteral("DIV_TAX")),
                 vouchers.text(QStringLiteral("DIV_NET")), vouchers.text(QStringLiteral("DIV_REGROSS")),
                 vouchers.text(QStringLiteral("DIV_TAX_RATE")), vouchers.text(QStringLiteral("DIV_REGROSS_DIVIDEND")),
                 vouchers.text(QStringLiteral("DIV_TAX_DEDUCTION")), vouchers.text(QStringLiteral("DIV_NET_DEDUCTION")),
                 dateText(vouchers, "DIV_YEAR_END"), vouchers.text(QStringLiteral("DIV_RATE"))});
    }
    for (size_t i = 0; i < 9; ++i)
        view.totals[i] = added[i] && sums[i] != 0 ? amount::formatTwo(sums[i]) : QStringLiteral("0");
    // Single-tier dividends are kept as received, but no statutory income comes of them.
    if (law::dividendsExempt(ya))
        view.totals[kStatutoryDividendTotal] = QStringLiteral("0");
    return view;
}

RentalView rentalIncome(db::Connection& conn, const QString& ya, const QString& refNo, const QString& mode,
                        bool nonResident)
{
    RentalView view;
    view.figures.fill(QStringLiteral("0"));
    db::Recordset rec =
        conn.query(source_columns::recordsOfYear(source_columns::kOtherSource,
                                                 "OS_KEY, OS_RT_GROSS_RENTAL, OS_RT_DIRECT_EXP, OS_RT_RENTAL_BF, "
                                                 "OS_RY_ROYALTY_INCOME, OS_RY_GROSS_ROYALTY110, OS_RY_GROSS_ROYALTY"),
                   {ya.trimmed(), refNo.trimmed()});
    const bool found = rec.next();
    const bool royaltyOnly = nonResident && mode == QLatin1String("R");
    if (found) {
        view.recordKey = rec.integer(QStringLiteral("OS_KEY"));
        static const char* const columns[6] = {"OS_RT_GROSS_RENTAL",   "OS_RT_DIRECT_EXP",       "OS_RT_RENTAL_BF",
                                               "OS_RY_ROYALTY_INCOME", "OS_RY_GROSS_ROYALTY110", "OS_RY_GROSS_ROYALTY"};
        for (size_t i = 0; i < 6; ++i) {
            const bool royalty = i >= 3;
            // A non-resident is taxed on rent and royalty at different rates: one half at a time.
            if (nonResident && royalty != royaltyOnly)
                continue;
            view.figures[i] = rec.text(QLatin1String(columns[i]));
        }
    }
    // The statutory rental and royalty income added up as the computation adds them up, one that
    // is not an amount named beside the total.
    if (found) {
        using source_columns::Feeds;
        SourceAmounts amounts;
        const std::optional<double> total =
            !nonResident  ? otherSourceIncomeOf(rec, amounts, {Feeds::RentalIncome, Feeds::Royalties})
            : royaltyOnly ? otherSourceIncomeOf(rec, amounts, {Feeds::Royalties})
                          : otherSourceIncomeOf(rec, amounts, {Feeds::RentalIncome});
        view.total = amount::formatTwo(total.value_or(0));
        view.unreadable = amounts.notice();
    }
    if (found && !royaltyOnly) {
        db::Recordset rs =
            conn.query(source_columns::linesOfRecord(
                           source_columns::kOtherSourceRentals,
                           {.columns = "RT_KEY, RT_TYPE, RT_ADDRESS, RT_DATE, RT_AMOUNT, RT_DIRECT_EXP, RT_TOTAL",
                            .condition = "RT_1 = '0'",
                            .order = "RT_KEY"}),
                       {view.recordKey});
        while (rs.next())
            view.properties.push_back({rs.text(QStringLiteral("RT_KEY")), rs.text(QStringLiteral("RT_TYPE")),
                                       rs.text(QStringLiteral("RT_ADDRESS")), dateText(rs, "RT_DATE"),
                                       rs.text(QStringLiteral("RT_AMOUNT")), rs.text(QStringLiteral("RT_DIRECT_EXP")),
                                       rs.text(QStringLiteral("RT_TOTAL"))});
    }
    return view;
}

RentalExpenses rentalExpenses(db::Connection& conn, qint64 recordKey, qint64 property)
{
    RentalExpenses e;
    e.byKind.fill(QStringLiteral("0"));
    db::Recordset rs =
        conn.query(source_columns::linesOfRecord(
                       source_columns::kOtherSourceRentalExpenses,
                       {.columns = "RTE_KEY, RTE_AMOUNT", .condition = "RT_KEY = ?", .order = "RTE_KEY"}),
                   {recordKey, property});
    double total = 0;
    double others = 0;
    while (rs.next()) {
        const QString a = rs.text(QStringLiteral("RTE_AMOUNT"));
        if (!amount::isNumeric(a))
            continue;
        const qint64 kind = rs.integer(QStringLiteral("RTE_KEY"));
        if (kind >= 1 && kind <= 6)
            e.byKind[static_cast<size_t>(kind)] = a;
        else if (kind == 7)
            others += amount::parse(a);
        total += amount::parse(a);
    }
    e.others = amount::formatWhole(others);
    e.total = amount::formatWhole(total);
    return e;
}

std::array<QString, 4> grossIncomeAtOtherRates(db::Connection& conn, const QString& ya, const QString& refNo)
{
    std::array<QString, 4> f;
    f.fill(QStringLiteral("0.00"));
    db::Recordset rec =
        conn.query(source_columns::recordsOfYear(source_columns::kOtherSource,
                                                 "OS_KEY, OS_INT_NET_INTEREST, OS_RY_GROSS_ROYALTY, OS_SEC4A"),
                   {ya.trimmed(), refNo.trimmed()});
    if (!rec.next())
        return f;
    int i = 0;
    for (const char* c : {"OS_INT_NET_INTEREST", "OS_RY_GROSS_ROYALTY", "OS_SEC4A"}) {
        const QString t = rec.text(QLatin1String(c));
        f[static_cast<size_t>(i++)] = amount::formatWhole(amount::isNumeric(t) ? amount::parse(t) : 0.0);
    }
    // The "Any Other Gains or Profits" items, added up here: amounts are kept as text.
    db::Recordset gains =
        conn.query(source_columns::linesOfRecord(source_columns::kOtherSourceOthers,
                                                 {.columns = "OSD_AMOUNT", .condition = "OSD_KEY = 3"}),
                   {rec.integer(QStringLiteral("OS_KEY"))});
    bool any = false;
    double sum = 0;
    while (gains.next()) {
        const QString t = gains.text(QStringLiteral("OSD_AMOUNT"));
        if (amount::isNumeric(t)) {
            sum += amount::parse(t);
            any = true;
        }
    }
    if (any)
        f[3] = amount::formatWhole(sum);
    return f;
}

QStringList countryDescriptions(db::Connection& conn)
{
    QStringList list;
    db::Recordset rs = conn.query(QStringLiteral("SELECT CT_DESC FROM COUNTRY ORDER BY CT_DESC"));
    while (rs.next())
        list << rs.text(QStringLiteral("CT_DESC")).trimmed();
    return list;
}

QString countryDescOfCode(db::Connection& conn, const QString& code)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT CT_DESC FROM COUNTRY WHERE CT_CODE = ?"), {code.trimmed()});
    return rs.next() ? rs.text(QStringLiteral("CT_DESC")).trimmed() : QString();
}

std::optional<QString> completeCountryDesc(db::Connection& conn, const QString& text)
{
    const QString wanted = text.trimmed().toUpper();
    for (const QString& desc : countryDescriptions(conn))
        if (desc.toUpper().startsWith(wanted))
            return desc;
    return std::nullopt;
}

std::optional<QString> countryCodeOfDesc(db::Connection& conn, const QString& desc)
{
    const QString wanted = desc.trimmed().toUpper();
    db::Recordset rs = conn.query(QStringLiteral("SELECT CT_CODE, CT_DESC FROM COUNTRY ORDER BY CT_DESC"));
    while (rs.next())
        if (rs.text(QStringLiteral("CT_DESC")).trimmed().toUpper() == wanted)
            return rs.text(QStringLiteral("CT_CODE"));
    return std::nullopt;
}

}  // namespace computation::views
