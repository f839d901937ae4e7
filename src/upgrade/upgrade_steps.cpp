// The upgrade's steps and conversions, and the runs of each database's upgrade: the main
// database's numbered steps, the partnership database's and the capital-allowance database's.

#include "upgrade/upgrade.h"
#include "upgrade/upgrade_internal.h"

#include "platform/amount.h"
#include "platform/db/db_structure.h"
#include "platform/db/schema.h"
#include "reference/reloads.h"
#include "shell/menu_rows.h"

#include <QDate>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace upgrade {

using namespace detail;

namespace {

void runSeed(Ctx& c, const QString& name, DataSource source = DataSource::MovrelB)
{
    for (const schema::Seed* s : schema::registry().seeds(source))
        if (s->name == name)
            s->insert(c.conn);
}

// ---- the conversions, each row guarded so that a second run changes nothing -------------------

QString emptyCondition(const QString& column)
{
    return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column);
}

QString registeredType(const QString& table, const QString& column, DataSource source = DataSource::MovrelB)
{
    const schema::Table* t = schema::registry().find(source, table);
    const schema::Column* col = t ? t->column(column) : nullptr;
    return col ? db::normalType(col->type) : QString();
}

// Gives a text column's empty and NULL values `value`. A column the current structure holds as a
// number or a date has no empty text: only its NULLs are filled, and with a number only.
void fillEmpty(Ctx& c, const QString& table, const QString& column, const QString& value,
               DataSource source = DataSource::MovrelB)
{
    if (!c.has(table))
        return;
    const QString type = registeredType(table, column, source);
    if (!type.isEmpty() && !isTextType(type)) {
        bool number = false;
        const double v = value.toDouble(&number);
        if (number && isNumberType(type))
            c.conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(table, column), {v});
        return;
    }
    c.conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, emptyCondition(column)), {value});
}

// Gives a column's NULL values `value` (a number column, or a text whose empty value stays),
// bound as the column's type wants it.
void fillNull(Ctx& c, const QString& table, const QString& column, const QVariant& value,
              DataSource source = DataSource::MovrelB)
{
    if (!c.has(table))
        return;
    QVariant bound = value;
    const QString type = registeredType(table, column, source);
    if (isTextType(type) && value.typeId() != QMetaType::QDate)
        bound = value.toString();
    else if (isNumberType(type))
        bound = value.toDouble();
    c.conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(table, column), {bound});
}

// Every value of the column, each once, as stored.
std::vector<QVariant> distinctValues(Ctx& c, const QString& table, const QString& column, const QString& where = {})
{
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT DISTINCT %1 FROM %2%3")
                                        .arg(column, table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    std::vector<QVariant> out;
    while (rs.next())
        out.push_back(rs.value(0));
    return out;
}

// Old source numbers n become the identifier 1-n; identifiers stay as they are.
void convertSourceNumbers(Ctx& c, const QString& table, const QString& column, const QString& where = {})
{
    if (!c.has(table))
        return;
    for (const QVariant& v : distinctValues(c, table, column, where)) {
        if (v.isNull())
            continue;
        if (const auto id = identifierOfSourceNumber(v.toString()))
            c.conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?%3")
                               .arg(table, column, where.isEmpty() ? QString() : QStringLiteral(" AND ") + where),
                           {*id, v});
    }
}

// The company code of every row that has none, from its business-source identifier. A row
// whose identifier has no hyphen keeps its empty company and is listed.
void companyFromSource(Ctx& c, const QString& table, const QString& sourceColumn, const QString& companyColumn)
{
    if (!c.has(table))
        return;
    fillEmpty(c, table, companyColumn, QString());
    const QString noCompany = QStringLiteral("%1 = ''").arg(companyColumn);
    for (const QVariant& v : distinctValues(c, table, sourceColumn, noCompany)) {
        const auto company = v.isNull() ? std::nullopt : companyOfSource(v.toString());
        if (!company) {
            c.skip(table, QStringLiteral("no company code in the business source \"%1\"").arg(v.toString()));
            continue;
        }
        if (!company->isEmpty())
            c.conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = '' AND %3 = ?").arg(table, companyColumn, sourceColumn),
                           {*company, v});
    }
}

// A menu item (MODULE) or a tree node (TREEVIEW) added when no row has its number; a row with
// that number keeps whatever it holds.
void addMenuItem(Ctx& c, const char* child, const char* caption, int image, int no, const char* flag = " ")
{
    if (!c.has(QStringLiteral("MODULE")) ||
        c.conn.scalar(QStringLiteral("SELECT NO FROM MODULE WHERE NO = ?"), {no}).isValid())
        return;
    menu_rows::insertItem(c.conn, {child, caption, image, no, flag});
}

void addTreeNode(Ctx& c, const menu_rows::Group& g)
{
    if (!c.has(QStringLiteral("TREEVIEW")) ||
        c.conn.scalar(QStringLiteral("SELECT NO FROM TREEVIEW WHERE NO = ?"), {g.no}).isValid())
        return;
    menu_rows::insertGroup(c.conn, g);
}

// ---- the steps ---------------------------------------------------------------------------------

// Steps 5 to 41: the tables that name a business source, and the column that names it.
struct SourceColumn {
    const char* table;
    const char* column;
};
constexpr SourceColumn kSourceColumns[] = {
    {"PL_CLOSESTOCK", "PL_SOURCENO"},
    {"PL_CLOSESTOCK_DETAIL", "PLD_SOURCENO"},
    {"PL_EXPENSES", "EXA_SOURCENO"},
    {"PL_EXPENSES_DETAIL", "EXAD_SOURCENO"},
    {"PL_EXP_NONALLOWEXPEND", "EXA_SOURCENO"},
    {"PL_EXP_NONALLOWEXPEND_DETAIL", "EXAD_SOURCENO"},
    {"PL_EXP_NONALLOWLOSS", "EXA_SOURCENO"},
    {"PL_EXP_NONALLOWLOSS_DETAIL", "EXAD_SOURCENO"},
    {"PL_EXP_PERSONAL", "EXA_SOURCENO"},
    {"PL_EXP_PERSONAL_DETAIL", "EXAD_SOURCENO"},
    {"PL_INCOME_NONBUSINESS", "EXA_SOURCENO"},
    {"PL_INCOME_NONBUSINESS_DETAIL", "EXAD_SOURCENO"},
    {"PL_INCOME_NONTAXABLE", "EXA_SOURCENO"},
    {"PL_INCOME_NONTAXABLE_DETAIL", "EXAD_SOURCENO"},
    {"PL_INCOME_OTHERBUSINESS", "EXA_SOURCENO"},
    {"PL_INCOME_OTHERBUSINESS_DETAIL", "EXAD_SOURCENO"},
    {"PL_OPENSTOCK", "PL_SOURCENO"},
    {"PL_OPENSTOCK_DETAIL", "PLD_SOURCENO"},
    {"PL_PRODUCTION_COST", "EXA_SOURCENO"},
    {"PL_PRODUCTION_COST_DETAIL", "EXAD_SOURCENO"},
    {"PL_PURCHASE", "PL_SOURCENO"},
    {"PL_PURCHASE_DETAIL", "PLD_SOURCENO"},
    {"PL_SALES", "PL_SOURCENO"},
    {"PL_SALES_DETAIL", "PLD_SOURCENO"},
    {"OTHER_BUSINESS_INCOME", "OBI_SOURCENO"},
    {"INCOME_ADJUSTED", "ADJ_BUSINESS"},
    {"INCOME_ADJ_NON_TAXABLE_INCOME", "NT_SOURCE"},
    {"INCOME_ADJ_NON_ALLOW_LOSS", "NL_SOURCENO"},
    {"CA_ADDITION", "CA_ADD_SOURCENO"},
    {"CA_DISPOSAL", "CA_DISP_SOURCENO"},
    {"CA_OPENING", "CA_OPN_SOURCENO"},
    {"CA_OPENING_EXCEL", "CA_OPN_SOURCENO"},
    {"CA_TWDV_AA", "CA_TWDV_AA_SOURCENO"},
    {"CA_TWDV_ADDITION", "CA_TWDV_ADD_SOURCENO"},
    {"CA_TWDV_BALANCE", "CA_TWDV_BAL_SOURCENO"},
    {"CA_TWDV_DISPOSAL", "CA_TWDV_DISP_SOURCENO"},
    {"CA_TWDV_IA", "CA_TWDV_IA_SOURCENO"},
};

void businessSources(Ctx& c)  // step 1
{
    const QString t = QStringLiteral("BUSINESS_SOURCE");
    if (!c.has(t))
        return;
    fillEmpty(c, t, QStringLiteral("BC_COMPANY"), QStringLiteral("1"));
    for (const QVariant& n : distinctValues(c, t, QStringLiteral("BC_SOURCENO"), emptyCondition(QStringLiteral("BC_BUSINESSSOURCE")))) {
        if (n.isNull()) {
            c.skip(t, QStringLiteral("a business source without a source number"));
            continue;
        }
        c.conn.execute(QStringLiteral("UPDATE BUSINESS_SOURCE SET BC_BUSINESSSOURCE = ? WHERE %1 AND BC_SOURCENO = ?")
                           .arg(emptyCondition(QStringLiteral("BC_BUSINESSSOURCE"))),
                       {QStringLiteral("1-") + n.toString().trimmed(), n});
    }
}

void openingBalanceSources(Ctx& c)  // step 2
{
    const QString t = QStringLiteral("OPENING_BALANCE_DE");
    if (!c.has(t))
        return;
    convertSourceNumbers(c, t, QStringLiteral("OBD_SOURCENO"), QStringLiteral("(OBD_ID = 5 OR OBD_ID = 6)"));
    // A balance-sheet line (type 2) always belonged to the one business of the older numbering.
    for (const QVariant& v : distinctValues(c, t, QStringLiteral("OBD_SOURCENO"), QStringLiteral("OBD_ID = 2"))) {
        if (v.isNull() || v.toString().trimmed() == QLatin1String("0") || !identifierOfSourceNumber(v.toString()))
            continue;
        c.conn.execute(QStringLiteral("UPDATE OPENING_BALANCE_DE SET OBD_SOURCENO = '1-1' WHERE OBD_ID = 2 AND OBD_SOURCENO = ?"), {v});
    }
}

void bankList(Ctx& c)  // step 62 (b): only into a table the upgrade made
{
    if (c.created(QStringLiteral("BANK")))
        runSeed(c, QStringLiteral("banks"));
}

// Step 76: the official bank codes, from the list beside the program, into a table that has
// none. A list the office already holds (and may have refreshed since) is left as it is, so a
// second run changes nothing.
void bankCodes(Ctx& c)
{
    const QString t = QStringLiteral("BANK_CODE");
    if (c.has(t) && !c.conn.scalar(QStringLiteral("SELECT BKC_CODE FROM BANK_CODE")).isValid())
        c.toldOf(reference::ReloadBankCodes(c.conn));
}

void capitalAllowanceAdditions(Ctx& c)  // step 62 (e)
{
    const QString t = QStringLiteral("CA_ADDITION");
    if (!c.has(t))
        return;
    fillEmpty(c, t, QStringLiteral("CA_ADD_NOTE"), QString());
    // Only a rate never set: a second run must not wipe the rates the users entered since.
    fillNull(c, t, QStringLiteral("CA_ADD_DEP_RATE"), 0);
    companyFromSource(c, t, QStringLiteral("CA_ADD_SOURCENO"), QStringLiteral("CA_ADD_COMPANY"));
}

void wholeReferenceNumbers(Ctx& c)  // step 73
{
    const QString t = QStringLiteral("TAXP_PROFILE");
    if (!c.has(t))
        return;
    db::Recordset rs = c.conn.query(
        QStringLiteral("SELECT DISTINCT TP_REF_NO1, TP_REF_NO2, TP_REF_NO3 FROM TAXP_PROFILE WHERE %1").arg(emptyCondition(QStringLiteral("TP_5"))));
    while (rs.next()) {
        if (rs.isNull(QStringLiteral("TP_REF_NO1")) || rs.isNull(QStringLiteral("TP_REF_NO2")) || rs.isNull(QStringLiteral("TP_REF_NO3")))
            continue;  // a part missing: the whole number stays unknown
        c.conn.execute(QStringLiteral("UPDATE TAXP_PROFILE SET TP_5 = ? WHERE %1 AND TP_REF_NO1 = ? AND TP_REF_NO2 = ? AND TP_REF_NO3 = ?")
                           .arg(emptyCondition(QStringLiteral("TP_5"))),
                       {rs.text(0) + rs.text(1) + rs.text(2), rs.value(0), rs.value(1), rs.value(2)});
    }
}

// The five figures of a reinvestment allowance, by their columns' stem ("ADJ_B7A_"): brought
// forward, claimed in the year, their total, used in the year and carried forward.
QStringList reinvestmentColumns(const char* stem)
{
    QStringList columns;
    for (const char* figure : {"BF", "CURR_CLAIM", "TOTAL", "CURR_CLAIM_UTIL", "CF"})
        columns << q(stem) + q(figure);
    return columns;
}

// The condition of a row whose figures in `columns` are all still "0".
QString allZero(const QStringList& columns)
{
    QStringList untouched;
    for (const QString& col : columns)
        untouched << QStringLiteral("%1 = '0'").arg(col);
    return untouched.join(QStringLiteral(" AND "));
}

// Conversion B: the computation's reinvestment-allowance figures into the adjusted income of
// every company's source number 1, where those figures are still all "0".
void reinvestmentIntoAdjustedIncome(Ctx& c)  // step 75
{
    if (!c.has(QStringLiteral("INCOME_ADJUSTED")) || !c.has(QStringLiteral("TAX_COMPUTATION")))
        return;
    const QStringList adj = reinvestmentColumns("ADJ_B7A_");
    const QStringList tc = reinvestmentColumns("TC_B7A_");
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT ADJ_KEY, ADJ_REF_NO, ADJ_YA, ADJ_BUSINESS FROM INCOME_ADJUSTED WHERE %1")
                                        .arg(allZero(adj)));
    while (rs.next()) {
        const QString business = rs.text(QStringLiteral("ADJ_BUSINESS"));
        const QStringList pieces = business.split(QLatin1Char('-'));
        if (rs.isNull(QStringLiteral("ADJ_BUSINESS")) || pieces.size() < 2) {
            c.skip(QStringLiteral("INCOME_ADJUSTED"),
                   QStringLiteral("record %1 has no business source number (\"%2\")").arg(rs.text(0), business));
            continue;
        }
        if (pieces[1] != QLatin1String("1"))
            continue;
        db::Recordset comp = c.conn.query(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ?")
                                              .arg(tc.join(QStringLiteral(", "))),
                                          {rs.value(QStringLiteral("ADJ_REF_NO")), rs.value(QStringLiteral("ADJ_YA"))});
        if (!comp.next())
            continue;
        db::Row values;
        for (int i = 0; i < adj.size(); ++i)
            values.push_back({adj[i], comp.text(i)});
        c.conn.updateRow(QStringLiteral("INCOME_ADJUSTED"), values, {{QStringLiteral("ADJ_KEY"), rs.value(0)}});
    }
}

void capitalAllowanceMenu(Ctx& c)  // step 82, the menu part
{
    if (!c.has(QStringLiteral("MODULE")))
        return;
    const std::pair<int, const char*> gone[] = {
        {211, "B.3.8   ReCalculate after Opening, Addition or Disposal is Edited"},
        {210, "B.3.7   Hire Purchase Report"},
        {209, "B.3.6   Fixed Assets Reconciliation Report"}};
    for (const auto& [no, caption] : gone)
        c.conn.execute(QStringLiteral("DELETE FROM MODULE WHERE MODULENAME = ? AND NO = ?"), {q(caption), no});
    const std::pair<int, const char*> renamed[] = {{204, "B.3.1   Capital Allowance"},
                                                   {205, "B.3.2   Hire Purchase Schedule"},
                                                   {206, "B.3.3   Disposal"},
                                                   {207, "B.3.4   Report"},
                                                   {208, "B.3.5   Migration - Import from Old Database"}};
    for (const auto& [no, caption] : renamed)
        c.conn.execute(QStringLiteral("UPDATE MODULE SET MODULENAME = ? WHERE NO = ?"), {q(caption), no});
}

// Step 98: the partnership branch of the menu, rebuilt whole; step 99 adds item 2016.
void partnershipMenu(Ctx& c)
{
    if (c.has(QStringLiteral("TREEVIEW"))) {
        c.conn.execute(QStringLiteral("DELETE FROM TREEVIEW WHERE PARENT = 'FORMP'"));
        c.conn.execute(QStringLiteral("DELETE FROM TREEVIEW WHERE PARENT = 'TaxComputationP'"));
        for (const menu_rows::Group& g : menu_rows::partnershipGroups())
            addTreeNode(c, g);
    }
    if (!c.has(QStringLiteral("MODULE")))
        return;
    for (const char* child : {"PartnershipInformation", "PartnershipIncomeP", "IntegrationP", "AuditedAccountP",
                              "CapitalAllowancesP", "AdjustedIncomeP", "PeriodicProcessingP"})
        c.conn.execute(QStringLiteral("DELETE FROM MODULE WHERE CHILD = ?"), {q(child)});
    struct I {
        const char *child, *caption;
        int image, no;
    };
    constexpr I items[] = {{"PartnershipInformation", "A.1   Partnership Information", 2, 2001},
                           {"PartnershipInformation", "A.2   Interest Restrict References - Monthly", 2, 2002},
                           {"PartnershipInformation", "A.3   Capital Allowance Category", 2, 2003},
                           {"PartnershipInformation", "A.4   Capital Allowance Rate", 2, 2004},
                           {"PartnershipInformation", "A.5   Change Reference No.", 2, 2005},
                           {"AuditedAccountP", "B.1   Partnership Balance Sheet", 5, 2006},
                           {"AuditedAccountP", "B.2   Partnership Profit And Loss", 5, 2007},
                           {"CapitalAllowancesP", "C.1.1   Partnership Capital Allowance", 5, 2008},
                           {"CapitalAllowancesP", "C.1.2   Partnership Hire Purchase Schedule", 5, 2009},
                           {"CapitalAllowancesP", "C.1.3   Partnership Disposal", 5, 2010},
                           {"CapitalAllowancesP", "C.1.4   Partnership Report", 5, 2011},
                           {"AdjustedIncomeP", "C.2.1   Partnership Adjusted Income", 5, 2012},
                           {"PartnershipIncomeP", "C.3.1   Partnership Income", 3, 2013},
                           {"IntegrationP", "D.1   Form P", 10, 2014},
                           {"IntegrationP", "D.2   Form CP30", 10, 2015},
                           {"PeriodicProcessingP", "E.1   Year End Processing", 1, 2017}};
    for (const I& i : items)
        addMenuItem(c, i.child, i.caption, i.image, i.no, "");
    addMenuItem(c, "MasterData", "A.17   Link to Partnership", 2, 117, "");
    addMenuItem(c, "PartnershipInformation", "A.6   Year of Assessment", 2, 2016, "");
}

QString plainNumber(double v)
{
    return amount::general(v);
}

// Conversion 1: the computation's partnership reinvestment figures into the taxpayer's first
// partnership source, where its five figures are still all "0".
void partnershipReinvestment(Ctx& c)  // step 76
{
    if (!c.has(QStringLiteral("INCOME_PARTNERSHIP")) || !c.has(QStringLiteral("TAX_COMPUTATION")))
        return;
    const QStringList ps = reinvestmentColumns("PS_P7A_");
    const QStringList tc = reinvestmentColumns("TC_P7A_");
    db::Recordset comp = c.conn.query(QStringLiteral("SELECT TC_REF_NO, TC_YA, %1 FROM TAX_COMPUTATION").arg(tc.join(QStringLiteral(", "))));
    while (comp.next()) {
        db::Row values;
        for (int i = 0; i < ps.size(); ++i)
            values.push_back({ps[i], comp.text(tc[i])});
        QStringList sets;
        db::Params params;
        for (const auto& [col, v] : values) {
            sets << col + QStringLiteral(" = ?");
            params << v;
        }
        params << comp.value(QStringLiteral("TC_REF_NO")) << comp.value(QStringLiteral("TC_YA"));
        c.conn.execute(QStringLiteral("UPDATE INCOME_PARTNERSHIP SET %1 WHERE PN_REF_NO = ? AND PN_YA = ? AND PS_SOURCE = 1 AND %2")
                           .arg(sets.join(QStringLiteral(", ")), allZero(ps)),
                       params);
    }
}

// Conversion 2: the living accommodation of an employment, from its old columns, into the
// accommodation table the upgrade made.
void accommodationItems(Ctx& c)  // step 76
{
    if (!c.created(QStringLiteral("INCOME_EMP_ACCOM")) || !c.has(QStringLiteral("INCOME_EMPLOYMENT2")))
        return;
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT * FROM INCOME_EMPLOYMENT2"));
    if (!rs.hasColumn(QStringLiteral("EIVA_POST")))
        return;
    const std::pair<const char*, const char*> copied[] = {
        {"EIA_POST", "EIVA_POST"},           {"EIA_TYPE_ACCOM", "EIVA_TYPE_ACCOM"},
        {"EIA_OCCUPANCY", "EIVA_OCCUPANCY"}, {"EIA_SHARED_PORTION", "EIVA_SHARED_PORTION"},
        {"EIA_SHARED_FULL", "EIVA_SHARED_FULL"}, {"EIA_ACCOM_PORTION", "EIVA_ACCOM_PORTION"},
        {"EIA_ACCOM_FULL", "EIVA_ACCOM_FULL"}, {"EIA_PERIOD_OCCU", "EIVA_PERIOD_OCCU"},
        {"EIA_PERIOD_EMP", "EIVA_PERIOD_EMP"}, {"EIA_MONTHRATE", "EIEV_MONTHRATE"},
        {"EIA_DEFINE_VALUE", "EIVA_DEFINE_VALUE"}, {"EIA_ACC_CALCULATE", "EIVA_ACC_CALCULATE"}};
    while (rs.next()) {
        if (rs.isNull(QStringLiteral("EIVA_POST")) || amount::parse(rs.text(QStringLiteral("EIVA_POST"))) <= 0)
            continue;
        const QVariant benefit = c.conn.scalar(QStringLiteral("SELECT EI_BENEFIT_ACCOM FROM INCOME_EMPLOYMENT WHERE EI_KEY = ?"),
                                               {rs.value(QStringLiteral("EI_KEY"))});
        if (!benefit.isValid())
            c.skip(QStringLiteral("INCOME_EMPLOYMENT2"),
                   QStringLiteral("employment %1 has no employment record; its accommodation is carried without a benefit amount")
                       .arg(rs.text(QStringLiteral("EI_KEY"))));
        db::Row row{{QStringLiteral("EI_KEY"), rs.value(QStringLiteral("EI_KEY"))}, {QStringLiteral("EIA_ID"), 1}};
        for (const auto& [to, from] : copied)
            row.push_back({q(to), rs.hasColumn(q(from)) ? rs.text(q(from)) : QString()});
        row.push_back({QStringLiteral("EIA_AMOUNT"), benefit.isNull() ? QString() : benefit.toString()});
        c.conn.insertRow(QStringLiteral("INCOME_EMP_ACCOM"), row);
    }
}

// Conversion 3: the section 110 lines of the other-source records, into the table the upgrade
// made.
void section110Lines(Ctx& c)  // step 76
{
    if (!c.created(QStringLiteral("INCOME_OS_SEC110")) || !c.has(QStringLiteral("INCOME_OTHERSOURCE")))
        return;
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT * FROM INCOME_OTHERSOURCE"));
    auto line = [&](const QVariant& osKey, int kind, const QVariant& lineNo, const QString& payer, const QString& gross) {
        c.conn.insertRow(QStringLiteral("INCOME_OS_SEC110"), {{QStringLiteral("OS_KEY"), osKey},
                                                              {QStringLiteral("SEC_KEY"), kind},
                                                              {QStringLiteral("SEC_LINENO"), lineNo},
                                                              {QStringLiteral("SEC_PAYER"), payer},
                                                              {QStringLiteral("SEC_RECEIPTNO"), QString()},
                                                              {QStringLiteral("SEC_DATE"), QString()},
                                                              {QStringLiteral("SEC_GROSS"), gross},
                                                              {QStringLiteral("SEC_AMOUNT"), QStringLiteral("0")}});
    };
    while (rs.next()) {
        const QVariant key = rs.value(QStringLiteral("OS_KEY"));
        for (const auto& [column, kind] : {std::pair<const char*, int>{"OS_INT_GROSS_RECEIVED", 3}, {"OS_RY_GROSS_ROYALTY110", 5}}) {
            if (!rs.hasColumn(q(column)))
                continue;
            const auto v = amount::parsed(rs.text(q(column)));
            if (!v)
                c.skip(QStringLiteral("INCOME_OTHERSOURCE"),
                       QStringLiteral("record %1: %2 \"%3\" is no amount").arg(key.toString(), q(column), rs.text(q(column))));
            else if (*v > 0)
                line(key, kind, 1, QString(), rs.text(q(column)));
        }
        if (rs.hasColumn(QStringLiteral("OS_OTHER_GAINS")))
            c.conn.updateRow(QStringLiteral("INCOME_OTHERSOURCE"),
                             {{QStringLiteral("OS_OTHER_GAINS_TOTAL"), rs.text(QStringLiteral("OS_OTHER_GAINS"))}},
                             {{QStringLiteral("OS_KEY"), key}});
        if (!c.has(QStringLiteral("INCOME_OS_OTHERS")))
            continue;
        db::Recordset others = c.conn.query(
            QStringLiteral("SELECT OSD_LINENO, OSD_ITEM, OSD_AMOUNT FROM INCOME_OS_OTHERS WHERE OS_KEY = ? AND OSD_KEY = 1"), {key});
        while (others.next())
            line(key, 6, others.value(0), others.text(1), others.text(2));
    }
}

// Copies columns into their new places in the rows whose new columns are all still empty.
void copyWhereEmpty(Ctx& c, const QString& table, const QStringList& keys, const QStringList& to, const QStringList& from)
{
    if (!c.has(table))
        return;
    QStringList empty;
    for (const QString& col : to)
        empty << QStringLiteral("%1 = ''").arg(col);
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                        .arg(keys.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), table,
                                             empty.join(QStringLiteral(" AND "))));
    while (rs.next()) {
        db::Row values;
        db::Row where;
        for (int i = 0; i < to.size(); ++i)
            values.push_back({to[i], rs.text(from[i])});
        for (const QString& k : keys)
            where.push_back({k, rs.value(k)});
        c.conn.updateRow(table, values, where);
    }
}

// Conversion 2 of step 79: business-loss opening balances of source '0' get the taxpayer's
// first company code of that year.
void businessLossCompanies(Ctx& c)
{
    if (!c.has(QStringLiteral("OPENING_BALANCE")) || !c.has(QStringLiteral("OPENING_BALANCE_DE")) || !c.has(QStringLiteral("BUSINESS_SOURCE")))
        return;
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT DISTINCT OB.OB_KEY, OB.OB_REF_NO, OB.OB_YA FROM OPENING_BALANCE OB "
                                                   "JOIN OPENING_BALANCE_DE D ON D.OB_KEY = OB.OB_KEY "
                                                   "WHERE D.OBD_TYPE = 'Business Loss' AND D.OBD_SOURCENO = '0'"));
    while (rs.next()) {
        const QVariant company = c.conn.scalar(QStringLiteral("SELECT MIN(BC_COMPANY) FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?"),
                                               {rs.value(1), rs.value(2)});
        if (!company.isValid() || company.isNull())
            continue;
        c.conn.execute(QStringLiteral("UPDATE OPENING_BALANCE_DE SET OBD_SOURCENO = ? WHERE OB_KEY = ? "
                                      "AND OBD_TYPE = 'Business Loss' AND OBD_SOURCENO = '0'"),
                       {company.toString(), rs.value(0)});
    }
}

}  // namespace

PartnershipFigures partnershipFigures(double loss, double adjustedIncome, double balancingCharges, double allowance)
{
    PartnershipFigures f;
    f.adjustedIncome = loss > 0 ? 0 : adjustedIncome;
    f.total = balancingCharges + f.adjustedIncome;
    f.allowance = allowance > f.total ? f.total : allowance;
    f.statutory = amount::round(f.total - f.allowance);
    const double restricted = amount::round(f.statutory * 0.7);
    f.schedule7A = restricted < f.allowance ? restricted : f.allowance;
    f.afterSchedule7A = amount::round(f.statutory - f.schedule7A);
    return f;
}

namespace {

// Conversion 3 of step 79: the first partnership source's income worked out again for the
// computations with a partnership business loss, where its loss is still "0".
void partnershipWithLoss(Ctx& c)
{
    if (!c.has(QStringLiteral("TAX_COMPUTATION")) || !c.has(QStringLiteral("INCOME_PARTNERSHIP")))
        return;
    db::Recordset comp = c.conn.query(
        QStringLiteral("SELECT TC_REF_NO, TC_YA, TC_AL_BL_PARTNERSHIP FROM TAX_COMPUTATION WHERE TC_AL_BL_PARTNERSHIP <> '0'"));
    while (comp.next()) {
        db::Recordset ps = c.conn.query(QStringLiteral("SELECT PN_KEY, PS_ADJ_INCOME, PS_BAL_CHARGES, PS_CA_BA, PS_ADJ_LOSS "
                                                       "FROM INCOME_PARTNERSHIP WHERE PN_REF_NO = ? AND PN_YA = ? ORDER BY PS_SOURCE"),
                                        {comp.value(0), comp.value(1)});
        if (!ps.next() || ps.text(QStringLiteral("PS_ADJ_LOSS")) != QLatin1String("0"))
            continue;
        const auto loss = amount::parsed(comp.text(2));
        const auto income = amount::parsed(ps.text(QStringLiteral("PS_ADJ_INCOME")));
        const auto charges = amount::parsed(ps.text(QStringLiteral("PS_BAL_CHARGES")));
        const auto allowance = amount::parsed(ps.text(QStringLiteral("PS_CA_BA")));
        if (!loss || !charges || !allowance || (*loss <= 0 && !income)) {
            c.skip(QStringLiteral("INCOME_PARTNERSHIP"),
                   QStringLiteral("partnership income %1 of %2 %3 has a figure that is no amount")
                       .arg(ps.text(0), comp.text(0), comp.text(1)));
            continue;
        }
        const PartnershipFigures f = partnershipFigures(*loss, income.value_or(0), *charges, *allowance);
        c.conn.updateRow(QStringLiteral("INCOME_PARTNERSHIP"),
                         {{QStringLiteral("PS_ADJ_INCOME"), plainNumber(f.adjustedIncome)},
                          {QStringLiteral("PS_ADJ_LOSS"), comp.text(2)},
                          {QStringLiteral("PS_TOTAL"), plainNumber(f.total)},
                          {QStringLiteral("PS_CA_BA"), plainNumber(f.allowance)},
                          {QStringLiteral("PS_STAT_INCOME"), plainNumber(f.statutory)},
                          {QStringLiteral("PS_SCH_7A"), plainNumber(f.schedule7A)},
                          {QStringLiteral("PS_SCH_7A_STAT_INCOME"), plainNumber(f.afterSchedule7A)}},
                         {{QStringLiteral("PN_KEY"), ps.value(0)}});
    }
}

// Gives the rows that have no TA_KEY the numbers after the highest one.
void numberAgents(Ctx& c)
{
    if (!c.has(QStringLiteral("TAXA_PROFILE")))
        return;
    qint64 next = c.conn.scalar(QStringLiteral("SELECT MAX(TA_KEY) FROM TAXA_PROFILE")).toLongLong() + 1;
    // Keyless rows are told apart by every column; rows alike in all of them are one agent twice.
    while (c.conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXA_PROFILE WHERE TA_KEY IS NULL")).toLongLong() > 0) {
        const int done = c.conn.execute(
            c.conn.dialect() == db::Dialect::PostgreSQL
                ? QStringLiteral("UPDATE TAXA_PROFILE SET TA_KEY = ? WHERE ctid = (SELECT ctid FROM TAXA_PROFILE WHERE TA_KEY IS NULL LIMIT 1)")
                : QStringLiteral("UPDATE TAXA_PROFILE SET TA_KEY = ? WHERE rowid = (SELECT rowid FROM TAXA_PROFILE WHERE TA_KEY IS NULL LIMIT 1)"),
            {next++});
        if (done == 0)
            break;
    }
}

using Step = std::function<void(Ctx&)>;

// The reports menu's printing item and the public rulings, with the rulings' list.
void reportsAndPublicRulings(Ctx& c)
{
    addMenuItem(c, "Reports", "G.5   Printing Reports", 11, 705);
    addMenuItem(c, "MasterData", "A.16   Public Rulings", 2, 116);
    // Adds only the rulings not stored yet; a missing or unreadable list is reported and
    // the upgrade goes on without it.
    if (c.has(QStringLiteral("PUBLIC_RULINGS")))
        c.toldOf(reference::ImportPublicRulings(c.conn));
}

// Reinvestment allowance carried in the adjusted and partnership income, the banks' official codes,
// the accommodation items and the section 110 lines of other gains.
void reinvestmentBankAndSection110(Ctx& c)
{
    for (const QString& col : reinvestmentColumns("PS_P7A_"))
        fillEmpty(c, QStringLiteral("INCOME_PARTNERSHIP"), col, QStringLiteral("0"));
    partnershipReinvestment(c);
    fillEmpty(c, QStringLiteral("BANK"), QStringLiteral("BK_DESC"), QString());
    fillEmpty(c, QStringLiteral("BANK"), QStringLiteral("BK_CODE"), QString());
    bankCodes(c);
    accommodationItems(c);
    for (const char* col : {"OS_OTHER_GAINS110", "OS_OTHER_GAINS_TRUSTBODY110", "OS_OTHER_GAINS_TOTAL"})
        fillEmpty(c, QStringLiteral("INCOME_OTHERSOURCE"), q(col), QStringLiteral("0"));
    section110Lines(c);
    if (c.has(QStringLiteral("INCOME_OS_OTHERS")))
        c.conn.execute(QStringLiteral("UPDATE INCOME_OS_OTHERS SET OSD_1 = '0' WHERE OSD_KEY = 3 AND OSD_1 IS NULL"));
}

// The regrossed dividend, its tax deduction and its net, first as the older columns held them.
void regrossedOtherSourceDividends(Ctx& c)
{
    const QStringList to{QStringLiteral("OS_DV_REGROSS_DIVIDEND"), QStringLiteral("OS_DV_TAX_DEDUCTION"), QStringLiteral("OS_DV_TOTAL_NET_DIVIDEND")};
    for (const QString& col : to)
        fillEmpty(c, QStringLiteral("INCOME_OTHERSOURCE"), col, QString());
    copyWhereEmpty(c, QStringLiteral("INCOME_OTHERSOURCE"), {QStringLiteral("OS_KEY")}, to,
                   {QStringLiteral("OS_DV_REGROSS_X"), QStringLiteral("OS_DV_REGROSS_Y"), QStringLiteral("OS_DV_NET_DIVIDEND")});
}

// A dividend's regrossing, its rate, and its regrossed figures, first as the older columns held them.
void regrossedDividends(Ctx& c)
{
    fillEmpty(c, QStringLiteral("INCOME_OS_DIVIDEND"), QStringLiteral("DIV_REGROSS"), QStringLiteral("No"));
    fillEmpty(c, QStringLiteral("INCOME_OS_DIVIDEND"), QStringLiteral("DIV_TAX_RATE"), QStringLiteral("0"));
    const QStringList to{QStringLiteral("DIV_REGROSS_DIVIDEND"), QStringLiteral("DIV_TAX_DEDUCTION"), QStringLiteral("DIV_NET_DEDUCTION")};
    for (const QString& col : to)
        fillEmpty(c, QStringLiteral("INCOME_OS_DIVIDEND"), col, QString());
    copyWhereEmpty(c, QStringLiteral("INCOME_OS_DIVIDEND"), {QStringLiteral("OS_KEY"), QStringLiteral("DIV_DIVIDENDKEY")}, to,
                   {QStringLiteral("DIV_GROSS"), QStringLiteral("DIV_TAX"), QStringLiteral("DIV_NET")});
}

// Export allowances, dividend year ends, agents' keys, the capital allowance menu, withdrawals of
// reinvestment allowance and the employment's current address and dates.
void exportAllowancesAgentsAndEmployment(Ctx& c)
{
    for (const char* col : {"ADJSI_EA_BAL_BF", "ADJSI_EA_CURR", "ADJSI_EA_PREVIOUS", "ADJSI_EA_RATE1", "ADJSI_EA_ALLOWANCE",
                            "ADJSI_EA_TOTAL", "ADJSI_EA_RATE2", "ADJSI_EA_RESTRICT", "ADJSI_EA_ABSORBED", "ADJ_EA_BF",
                            "ADJ_EA_CURR_CLAIM", "ADJ_EA_TOTAL", "ADJ_EA_CURR_CLAIM_UTIL", "ADJ_EA_CF"})
        fillEmpty(c, QStringLiteral("INCOME_ADJUSTED"), q(col), QStringLiteral("0"));
    for (const char* col : {"PS_EA_BF", "PS_EA_CURR_CLAIM", "PS_EA_TOTAL", "PS_EA_CURR_CLAIM_UTIL", "PS_EA_CF"})
        fillEmpty(c, QStringLiteral("INCOME_PARTNERSHIP"), q(col), QStringLiteral("0"));
    fillNull(c, QStringLiteral("INCOME_OS_DIVIDEND"), QStringLiteral("DIV_YEAR_END"), QDate(1900, 1, 1));
    fillEmpty(c, QStringLiteral("INCOME_OS_DIVIDEND"), QStringLiteral("DIV_RATE"), QStringLiteral("0"));
    numberAgents(c);
    fillNull(c, QStringLiteral("TAXA_PROFILE"), QStringLiteral("TA_DEFAULT"), QStringLiteral("1"));
    capitalAllowanceMenu(c);
    for (const char* col : {"ADJ_B7A_RA_WITHDRAWAL", "ADJ_B7A_RA_ADJUSTMENT", "ADJSI_EA_WITHDRAWAL"})
        fillNull(c, QStringLiteral("INCOME_ADJUSTED"), q(col), QStringLiteral("0"));
    for (const char* col : {"PS_P7A_RA_WITHDRAWAL", "PS_P7A_RA_ADJUSTMENT"})
        fillNull(c, QStringLiteral("INCOME_PARTNERSHIP"), q(col), QStringLiteral("0"));
    fillEmpty(c, QStringLiteral("INCOME_EMP_ACCOM"), QStringLiteral("EIA_ESOS"), QStringLiteral("0"));
    fillEmpty(c, QStringLiteral("TAX_ADJUSTED_LOSS"), QStringLiteral("TCA_CBL"), QStringLiteral("0"));
    for (const char* col : {"EM_CURR_ADD_LINE1", "EM_CURR_ADD_LINE2", "EM_CURR_ADD_LINE3", "EM_CURR_POSTCODE", "EM_CURR_CITY",
                            "EM_CURR_STATE", "EM_EMP_DESIGNATION"})
        fillEmpty(c, QStringLiteral("TAXP_EMPLOYMENT"), q(col), QString());
    for (const char* col : {"EM_COMMENCE_DATE", "EM_CESSATION_DATE"})
        fillNull(c, QStringLiteral("TAXP_EMPLOYMENT"), q(col), QDate(1900, 1, 1));
}

// Two entries of the official bank list that older lists held under other names.
// An empty list is filled from the code-list file, which has them already.
void officialBankNames(Ctx& c)
{
    if (!c.has(QStringLiteral("BANK_CODE")) || !c.conn.scalar(QStringLiteral("SELECT BKC_CODE FROM BANK_CODE")).isValid())
        return;
    const std::pair<const char*, const char*> banks[] = {{"SUMITOMO MITSUI BANKING CORPORATION", "SMBC"},
                                                         {"AL RAJHI BANKING & INVESTMENT CORPORATION", "RJHI"}};
    for (const auto& [name, code] : banks)
        c.conn.execute(QStringLiteral("DELETE FROM BANK_CODE WHERE BKC_CODE = ?"), {q(code)});
    for (const auto& [name, code] : banks)
        c.conn.insertRow(QStringLiteral("BANK_CODE"), {{QStringLiteral("BKC_DESC"), q(name)}, {QStringLiteral("BKC_CODE"), q(code)}});
}

// Steps that fill a new column of older rows, each with its value; a step that does more fills
// them after the rest.
void addColumnFills(std::map<int, Step>& s)
{
    struct Fill {
        int step;
        const char *table, *column, *value;
    };
    constexpr Fill fills[] = {
        {83, "TAXP_PROFILE2", "TP_LHDNM_BRANCH", ""},
        {84, "PL_PURCHASE", "PL_DEDUCTIBLE", "Yes"},
        {85, "PL_PURCHASE_DETAIL", "PLD_DEDUCTIBLE", "Yes"},
        {86, "PRECEDING_YEAR_DETAIL", "PY_EMP_PREFIX", ""},
        {86, "PRECEDING_YEAR_DETAIL", "PY_EMP_NO", ""},
        {86, "PRECEDING_YEAR_DETAIL", "PY_STD_DEDUCTION", "0"},
        {87, "INCOME_OS_OTHERS", "OSD_EMP_PREFIX", ""},
        {87, "INCOME_OS_OTHERS", "OSD_EMP_NO", ""},
        {87, "INCOME_OS_OTHERS", "OSD_EMP_POST_EA", "0"},
        {88, "INCOME_EMPLOYMENT", "EI_TAX_AXEMPT", "0"},
        {88, "INCOME_EMPLOYMENT", "EI_TAX_AXEMPT_NOTE", ""},
        {88, "INCOME_EMPLOYMENT", "EI_SCHEDULE1_APPLY", "0"},
        {88, "INCOME_EMPLOYMENT", "EI_COMMENCED_DAY", "0"},
        {88, "INCOME_EMPLOYMENT", "EI_SCHEDULE1", "0"},
        {88, "INCOME_EMPLOYMENT", "EI_YE_DATE", ""},
        {89, "TAX_RELIEF_14", "TCR_EMP_PREFIX", ""},
        {89, "TAX_RELIEF_14", "TCR_EMP_NO", ""},
        {90, "TAX_COMPUTATION", "TC_TAX_SCH1_INCOME", "0"},
        {90, "TAX_COMPUTATION", "TC_TAX_SCH1_TAX", "0"},
        {90, "TAX_COMPUTATION", "TC_TAX_SCH1_RATE", "0"},
        {93, "TAXP_PROFILE2", "TP_COM_ADD_STATUS", "0"},
        {94, "TAX_COMPUTATION", "TC_HK3_TRANSFER_FROM_HW", "0"},
        {95, "TAX_COMPUTATION", "TC_EXHK3_TRANSFER_FROM_HW", "0"},
        {96, "INCOME_EMPLOYMENT2", "EILJ_COMPENSATION_LOSS", "0"},
        {97, "INCOME_EMPLOYMENT2", "EILJ_CHK_COMPENSATION_LOSS", "0"},
        {100, "TAX_COMPUTATION", "TC_EXPERT_TAX", "0"},
    };
    for (const Fill& f : fills) {
        Step before = s.count(f.step) ? s[f.step] : Step();
        s[f.step] = [before, f](Ctx& c) {
            if (before)
                before(c);
            fillEmpty(c, q(f.table), q(f.column), q(f.value));
        };
    }
}

void addStepsUpTo59(std::map<int, Step>& s)
{
    s[1] = businessSources;
    s[2] = openingBalanceSources;
    s[3] = [](Ctx& c) { fillEmpty(c, QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_SOURCENO"), QStringLiteral("1-1")); };
    s[4] = [](Ctx& c) {
        fillEmpty(c, QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_COMPANY"), QStringLiteral("1"));
        convertSourceNumbers(c, QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_MAIN_BUSINESS"));
    };
    int step = 5;
    for (const SourceColumn& sc : kSourceColumns) {
        s[step++] = [sc](Ctx& c) { convertSourceNumbers(c, q(sc.table), q(sc.column)); };
    }
    s[44] = [](Ctx& c) { fillEmpty(c, QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_MAINCOMPANY"), QStringLiteral("0")); };
    s[47] = [](Ctx& c) { fillEmpty(c, QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("ADJ_OTHER"), QStringLiteral("0")); };
    s[49] = [](Ctx& c) { addMenuItem(c, "SystemAdmin", "K.1   Backup Database", 9, 1001); };
    s[50] = [](Ctx& c) { addMenuItem(c, "SystemAdmin", "K.2   System Security", 9, 1004); };
    s[51] = [](Ctx& c) { fillEmpty(c, QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_CAPITALACCOUNT"), QStringLiteral("0")); };
    s[52] = [](Ctx& c) {
        for (const char* col : {"TC_PIONEER", "TC_PIONEER_CF", "TC_PIONEER_EXEMPTED"})
            fillEmpty(c, QStringLiteral("TAX_COMPUTATION"), q(col), QStringLiteral("0"));
    };
    s[53] = [](Ctx& c) {
        fillEmpty(c, QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_SEC130"), QStringLiteral("0"));
        fillEmpty(c, QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_GRANDTOTAL"), QStringLiteral("0"));
        fillEmpty(c, QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_TYPE"), QStringLiteral("B"));
    };
    s[54] = [](Ctx& c) {
        if (c.created(QStringLiteral("NON_RESIDENTS_TAX_RATE")))
            runSeed(c, QStringLiteral("non-resident withholding rates"));
    };
    s[56] = [](Ctx& c) {
        fillNull(c, QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No"));
        fillNull(c, QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_HW_NONRESIDENT"), QStringLiteral("No"));
    };
    s[57] = [](Ctx& c) {
        addMenuItem(c, "MasterData", "A.14   Non-Residents Tax Rate", 2, 114);
        addMenuItem(c, "Integration", "H.3   Form M", 10, 1103);
        addMenuItem(c, "Integration", "H.6   Form EA", 10, 1106);
    };
    s[59] = [](Ctx& c) {
        for (const char* col : {"TCC_NAME", "TCC_DOB", "TCC_SCHOOL", "TCC_DATE_MAL", "TCC_DATE_OUT_MAL"})
            fillEmpty(c, QStringLiteral("TAX_RELIEF_CHILD"), q(col), QString());
        for (const char* col : {"TCC_AMOUNT_CONT", "TCC_RELIEF_FULL", "TCC_ELIGIBLE_RATE", "TCC_RELIEF"})
            fillEmpty(c, QStringLiteral("TAX_RELIEF_CHILD"), q(col), QStringLiteral("0"));
    };
}

void addStepsUpTo79(std::map<int, Step>& s)
{
    s[61] = [](Ctx& c) {
        addMenuItem(c, "Integration", "H.4   e-Filing - Form B", 10, 1104);
        addMenuItem(c, "Integration", "H.5   e-Filing - Form BE", 10, 1105);
        addMenuItem(c, "MasterData", "A.15   Bank", 2, 115);
    };
    s[62] = [](Ctx& c) {
        fillEmpty(c, QStringLiteral("CLAIM"), QStringLiteral("CL_ACTIVATE"), QStringLiteral("Yes"));
        bankList(c);
        fillEmpty(c, QStringLiteral("CA_OPENING"), QStringLiteral("CA_OPN_NOTE"), QString());
        capitalAllowanceAdditions(c);
    };
    s[63] = [](Ctx& c) {
        fillEmpty(c, QStringLiteral("CA_DISPOSAL"), QStringLiteral("CA_DISP_NOTE"), QString());
        companyFromSource(c, QStringLiteral("CA_DISPOSAL"), QStringLiteral("CA_DISP_SOURCENO"), QStringLiteral("CA_DISP_COMPANY"));
    };
    s[64] = [](Ctx& c) { fillEmpty(c, QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_HW_TYPEOFINCOME"), QStringLiteral("2")); };
    s[65] = [](Ctx& c) { fillEmpty(c, QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("ADJ_INCOME_EXCEMPTED"), QStringLiteral("0")); };
    s[66] = [](Ctx& c) {
        fillEmpty(c, QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_REP_MAINT"), QStringLiteral("0"));
        fillEmpty(c, QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_PRO_ADV"), QStringLiteral("0"));
    };
    s[68] = [](Ctx& c) {
        fillNull(c, QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_EXEMPT_CLAIM"), 0);
        fillEmpty(c, QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_EXEMPT_COUNTRY"), QStringLiteral(" "));
        fillEmpty(c, QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_EXEMPT_AMOUNT"), QStringLiteral("0"));
    };
    s[69] = [](Ctx& c) { companyFromSource(c, QStringLiteral("CA_OPENING"), QStringLiteral("CA_OPN_SOURCENO"), QStringLiteral("CA_OPN_COMPANY")); };
    s[71] = [](Ctx& c) {
        companyFromSource(c, QStringLiteral("CA_TWDV_ADDITION"), QStringLiteral("CA_TWDV_ADD_SOURCENO"), QStringLiteral("CA_TWDV_ADD_COMPANY"));
    };
    s[72] = [](Ctx& c) {
        companyFromSource(c, QStringLiteral("CA_TWDV_AA"), QStringLiteral("CA_TWDV_AA_SOURCENO"), QStringLiteral("CA_TWDV_AA_COMPANY"));
        companyFromSource(c, QStringLiteral("CA_TWDV_BALANCE"), QStringLiteral("CA_TWDV_BAL_SOURCENO"), QStringLiteral("CA_TWDV_BAL_COMPANY"));
        companyFromSource(c, QStringLiteral("CA_TWDV_DISPOSAL"), QStringLiteral("CA_TWDV_DISP_SOURCENO"), QStringLiteral("CA_TWDV_DISP_COMPANY"));
        companyFromSource(c, QStringLiteral("CA_TWDV_IA"), QStringLiteral("CA_TWDV_IA_SOURCENO"), QStringLiteral("CA_TWDV_IA_COMPANY"));
        fillEmpty(c, QStringLiteral("TAX_RELIEF_14"), QStringLiteral("TCR_ACTUALPREMIUMPAID"), QStringLiteral("0"));
    };
    s[73] = wholeReferenceNumbers;
    s[74] = reportsAndPublicRulings;
    s[75] = [](Ctx& c) {
        for (const QString& col : reinvestmentColumns("ADJ_B7A_"))
            fillEmpty(c, QStringLiteral("INCOME_ADJUSTED"), col, QStringLiteral("0"));
        reinvestmentIntoAdjustedIncome(c);
    };
    s[76] = reinvestmentBankAndSection110;
    s[77] = regrossedOtherSourceDividends;
    s[78] = regrossedDividends;
    s[79] = [](Ctx& c) {
        fillEmpty(c, QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("ADCA_BC"), QString());
        copyWhereEmpty(c, QStringLiteral("INCOME_ADJUSTED"), {QStringLiteral("ADJ_KEY")}, {QStringLiteral("ADCA_BC")},
                       {QStringLiteral("ADJSI_BALANCING_CHARGES")});
        fillEmpty(c, QStringLiteral("TAX_INSTALMENT"), QStringLiteral("IN_OTH_PAYMENT"), QStringLiteral("0.00"));
        fillEmpty(c, QStringLiteral("INCOME_PARTNERSHIP"), QStringLiteral("PS_ADJ_LOSS"), QStringLiteral("0"));
        businessLossCompanies(c);
        partnershipWithLoss(c);
    };
}

void addStepsFrom82(std::map<int, Step>& s)
{
    s[82] = exportAllowancesAgentsAndEmployment;
    addColumnFills(s);
    s[89] = [before = s[89]](Ctx& c) {
        before(c);
        fillNull(c, QStringLiteral("TAX_RELIEF_14"), QStringLiteral("TCR_EMP_EA_SHOW"), 0);
    };
    s[98] = partnershipMenu;
    s[100] = [before = s[100]](Ctx& c) {
        before(c);
        officialBankNames(c);
    };
    s[101] = [](Ctx& c) { fillNull(c, QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_EXPERT_CHECK"), QStringLiteral("0")); };
}

std::map<int, Step> buildSteps()
{
    std::map<int, Step> s;
    addStepsUpTo59(s);
    addStepsUpTo79(s);
    addStepsFrom82(s);
    return s;
}

// The taxpayer and year of the records that a save looks up by them, without the blanks that
// older versions stored around them: the lookups compare the stored texts as they are, so that
// the index on them finds the rows.
void trimmedLookupColumns(Ctx& c)
{
    const std::pair<const char*, std::vector<const char*>> lookedUp[] = {
        {"INCOME_ADJUSTED", {"ADJ_REF_NO", "ADJ_YA"}},
    };
    for (const auto& [table, columns] : lookedUp) {
        if (!c.has(q(table)))
            continue;
        for (const char* column : columns)
            c.conn.execute(QStringLiteral("UPDATE %1 SET %2 = TRIM(%2) WHERE %2 <> TRIM(%2)").arg(q(table), q(column)));
    }
}

}  // namespace

std::optional<QString> companyOfSource(const QString& identifier)
{
    const int dash = identifier.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    QString code = identifier.left(dash);
    int blanks = 0;
    while (blanks < code.size() && code.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return code.mid(blanks);
}

std::optional<QString> identifierOfSourceNumber(const QString& sourceNumber)
{
    // The older numbering had whole numbers only; anything else is an identifier already.
    const QString n = sourceNumber.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    for (const QChar ch : n)
        if (!ch.isDigit() || ch.unicode() > 0x7F)
            return std::nullopt;
    return QStringLiteral("1-") + n;
}

namespace {

// A database that is current already is left as it is, unless the options ask for the upgrade
// all the same: true when it is (the transaction is committed then).
template <class IsCurrent>
bool leftCurrent(db::Transaction& tx, const Options& options, IsCurrent isCurrentNow)
{
    if (options.evenWhenCurrent || !isCurrentNow())
        return false;
    tx.commit();
    return true;
}

}  // namespace

Outcome run(db::Connection& conn, const Options& options)
{
    Outcome out;
    db::Transaction tx(conn);
    // The embedded engine's transactions begin with its write lock; on a server the kind table
    // is locked against every other writer until the upgrade ends.
    if (conn.dialect() == db::Dialect::PostgreSQL)
        conn.execute(QStringLiteral("LOCK TABLE DATABASEID IN EXCLUSIVE MODE"));
    if (leftCurrent(tx, options, [&] { return isCurrent(conn); }))
        return out;
    Ctx c = startUpgrade(conn, out);
    c.tell = options.tell;
    conformStructure(c, DataSource::MovrelB);
    static const std::map<int, Step> steps = buildSteps();
    for (int step = 1; step <= kStepCount; ++step) {
        if (options.progress)
            options.progress(step);
        if (options.failAtStep == step)
            throw db::DbError(QStringLiteral("The upgrade was stopped at step %1").arg(step));
        if (const auto it = steps.find(step); it != steps.end())
            it->second(c);
    }
    specialReliefOfStoredComputations(c);
    trimmedLookupColumns(c);
    // The menu items added since the steps were written (each version may add some) reach the
    // database as a new one has them.
    menu_rows::addMissing(conn);
    if (!conn.scalar(QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS WHERE VERSION = ?"),
                     {QString::fromLatin1(kMainDatabaseVersion)})
             .isValid())
        conn.insertRow(kVersionTable, {{QStringLiteral("VERSION"), QString::fromLatin1(kMainDatabaseVersion)}});
    if (options.progress)
        options.progress(kStepCount + 1);
    tx.commit();
    return out;
}

Outcome runCapitalAllowance(db::Connection& conn, const Options& options)
{
    Outcome out;
    db::Transaction tx(conn);
    if (conn.dialect() == db::Dialect::PostgreSQL)
        conn.lockName(QStringLiteral("capital-allowance database upgrade"));
    Ctx c = startUpgrade(conn, out);
    if (options.failAtStep == 1)
        throw db::DbError(QStringLiteral("The upgrade was stopped at step 1"));
    // The accelerated-allowance flag and the schedule method, added to older tables; the rates
    // of an asset become numbers with decimals where an older table held whole numbers.
    conformStructure(c, DataSource::MovrelCaB);
    // An empty text is the user's own: only what the older tables never held is filled.
    fillNull(c, QStringLiteral("CA"), QStringLiteral("CA_ACCELERATED"), QStringLiteral("False"), DataSource::MovrelCaB);
    fillNull(c, QStringLiteral("HP"), QStringLiteral("HP_SCHE_METHOD"), QStringLiteral("SOD"), DataSource::MovrelCaB);
    tx.commit();
    return out;
}

namespace {

// The figures the partnership steps give their new columns.
void partnershipDefaults(Ctx& c)
{
    // Null and empty amounts alike.
    for (const auto& [table, column] : {std::pair<const char*, const char*>{"P_PROFIT_AND_LOSS", "PPL_EXP_REPAIR_MAINT"},
                                        {"P_PROFIT_AND_LOSS", "PPL_EXP_PRO_ADV"},
                                        {"PARTNERSHIP_INCOME", "P_WITHTAX_109F_GROSS"},
                                        {"PARTNERSHIP_INCOME", "P_WITHTAX_109F_TAX"}})
        fillEmpty(c, q(table), q(column), QStringLiteral("0"), DataSource::MovrelP);
    fillNull(c, QStringLiteral("TAXP_PROFILE"), QStringLiteral("PT_BWA"), QString());
    // Null amounts only: an empty text stays as the user left it.
    const std::pair<const char*, std::vector<const char*>> nullOnly[] = {
        {"P_PROFIT_AND_LOSS",
         {"PPL_PURCHASE", "PPL_PRO_COST_DPC", "PPL_PRO_COST_OAE", "PPL_PRO_COST_ONAE", "PPL_PRODUCT", "PPL_OTH_IN_RENTAL",
          "PPL_OTH_IN_ROYALTY", "PPL_NONTAX_IN_FA_DISP", "PPL_NONTAX_IN_INV_DISP", "PPL_NONTAX_IN_EXM_DIV", "PPL_NONTAX_IN_FIR",
          "PPL_NONTAX_IN_FE", "PPL_NONTAX_IN_OTHERS", "PPL_NONTAX_IN_TOTAL", "PPL_EXP_INT_RES", "PPL_LAWYER_COST",
          "PPL_OTH_EXP_DPC", "PPL_OTH_EXP_DNT_APP", "PPL_OTH_EXP_DNT_NAPP", "PPL_OTH_EXP_FA_DISP", "PPL_OTH_EXP_FE",
          "PPL_OTH_EXP_INV", "PPL_OTH_EXP_ZAKAT", "PPL_OTHER_EXP_BALANCE", "PPL_OTH_OTHER_EXP", "PPL_CHECK"}},
        {"P_BUSINESS_INCOME", {"PI_ADJ_INCOME_LOSS", "PI_BALANCE_ALLOWANCE", "PI_CAPITAL_ALLOWANCE"}},
        {"CP30", {"CP_B_BALANCE_ALLOWANCE", "CP_B_CAPITAL_ALLOWANCE"}},
        {"ADJ_P_BUSINESS_INCOME",
         {"ADJ_PI_PNL_BAL", "ADJ_PI_DIVIDEND", "ADJ_PI_INTEREST", "ADJ_PI_RENTAL", "ADJ_PI_ROYALTY", "ADJ_PI_OTHER",
          "ADJ_PI_NA_LOSS_PNL", "ADJ_PI_NT_INC_PNL", "ADJ_PI_INT_RES", "ADJ_PI_NA_EXP"}},
    };
    for (const auto& [table, columns] : nullOnly)
        for (const char* column : columns)
            fillNull(c, q(table), q(column), QStringLiteral("0"));
    // The reference lists a new database ships with, into the tables made just now.
    bool allNew = true;
    for (const char* t : {"CA_CATEGORY", "YEAR_ASSESSMENT", "STATES", "CA_RATE"})
        allNew = allNew && c.created(q(t));
    if (allNew)
        runSeed(c, QStringLiteral("partnership reference lists"), DataSource::MovrelP);
    // The code lists that ship beside the program, into the code tables made just now; a table
    // that was there keeps its rows. A list that cannot be read is reported and left out.
    if (c.created(QStringLiteral("BUSINESS")))
        c.toldOf(reference::ReloadBusinessCodeTable(c.conn));
    if (c.created(QStringLiteral("COUNTRY")))
        c.toldOf(reference::ReloadCountries(c.conn));
    if (c.created(QStringLiteral("CLAIM")))
        c.toldOf(reference::ReloadClaimCodes(c.conn));
}


// The embedded engine keeps its links between tables off while an upgrade rebuilds them, so
// that a table it drops takes no rows of another with it; it can switch them only outside a
// transaction, and does so again when the upgrade has ended either way.
class LinksHeldBack {
public:
    explicit LinksHeldBack(db::Connection& conn) : conn_(conn)
    {
        if (conn.dialect() == db::Dialect::PostgreSQL || conn.transactionDepth() > 0)
            return;
        conn.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        held_ = true;
    }
    ~LinksHeldBack()
    {
        if (!held_)
            return;
        try {
            conn_.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (const db::DbError&) {
            // The connection has gone: the next one asks for the links when it opens.
        }
    }
    LinksHeldBack(const LinksHeldBack&) = delete;
    LinksHeldBack& operator=(const LinksHeldBack&) = delete;

private:
    db::Connection& conn_;
    bool held_ = false;
};

}  // namespace

Outcome runPartnership(db::Connection& conn, const Options& options)
{
    Outcome out;
    const LinksHeldBack links(conn);
    db::Transaction tx(conn);
    if (conn.dialect() == db::Dialect::PostgreSQL)
        conn.lockName(QStringLiteral("partnership database upgrade"));
    if (leftCurrent(tx, options, [&] { return isPartnershipCurrent(conn); }))
        return out;
    Ctx c = startUpgrade(conn, out);
    c.tell = options.tell;
    if (options.progress)
        options.progress(1);
    if (options.failAtStep == 1)
        throw db::DbError(QStringLiteral("The upgrade was stopped at step 1"));
    conformStructure(c, DataSource::MovrelP);
    if (options.progress)
        options.progress(2);
    if (options.failAtStep == 2)
        throw db::DbError(QStringLiteral("The upgrade was stopped at step 2"));
    partnershipDefaults(c);
    sharesOfStoredYears(c);
    // Every row follows its links, as they are held again from the commit on.
    if (conn.dialect() != db::Dialect::PostgreSQL && !conn.query(QStringLiteral("PRAGMA foreign_key_check")).isEmpty())
        throw db::DbError(QStringLiteral("The partnership database holds rows that belong to rows no longer there."));
    for (const char* mark : kPartnershipMarks)
        if (!conn.scalar(QStringLiteral("SELECT VERSION FROM VERSION WHERE VERSION = ?"), {q(mark)}).isValid())
            conn.insertRow(QStringLiteral("VERSION"), {{QStringLiteral("VERSION"), q(mark)}});
    tx.commit();
    return out;
}

}  // namespace upgrade
