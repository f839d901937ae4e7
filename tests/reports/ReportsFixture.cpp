/*
 * Fills a database with one made-up tax office and gives the report tests a fixture that runs on
 * it. The figures are chosen to tie up across tables: the lines of the business, income and relief
 * tables add up to totals in the tax computation, so changing an amount in one place usually means
 * changing it in others. Rows find each other through shared keys, reference numbers, the year and
 * source numbers such as "1-1". The fixture's set-up opens the databases, seeds them in one
 * transaction and swaps in a recording presenter, and its tear-down puts the old presenter back.
 */
#include "ReportsFixture.h"

#include "session/MainModule.h"
#include "session/Security.h"

#include <QDate>

namespace reports_test {

// Takes the row as a map so that callers can name columns in whatever order reads best; the insert
// gets them sorted by name. A column written twice in a brace list is dropped silently, and the
// first value stays. A column left out is not passed to the insert at all, which is different from
// passing a null.
void insert(db::Connection& conn, const QString& table, const std::map<QString, QVariant>& row)
{
    db::Row r;
    for (const auto& [c, v] : row)
        r.emplace_back(c, v);
    conn.insertRow(table, r);
}

// Builds a complete profile from defaults, so a test names only what matters to it. The reference
// number is split from its right end: the last character goes to TP_REF_NO3, the one before it to
// TP_REF_NO2 and the rest to TP_REF_NO1, so "1234567890" gives "12345678", "9" and "0". It has to
// be at least two characters long for this.
void addTaxpayer(db::Connection& conn, const QString& refNo, const QString& name, const QString& prefix,
                 const QString& nonResident, const std::map<QString, QVariant>& more)
{
    // The file number is "F-" and the first four characters of the reference number, so two
    // taxpayers whose numbers begin alike get the same one unless the caller overrides it. The
    // three addresses are the same, so a test that must tell them apart has to pass its own.
    std::map<QString, QVariant> row{{"TP_REF_NO1", refNo.left(refNo.size() - 2)},
                                    {"TP_REF_NO2", refNo.mid(refNo.size() - 2, 1)},
                                    {"TP_REF_NO3", refNo.right(1)},
                                    {"TP_REF_NO_PREFIX", prefix},
                                    {"TP_NAME", name},
                                    {"TP_FILE_NO", QStringLiteral("F-") + refNo.left(4)},
                                    {"TP_NONRESIDENT", nonResident},
                                    {"TP_RESIDENCE", QStringLiteral("1")},
                                    {"TP_GENDER", QStringLiteral("1")},
                                    {"TP_STATUS", QStringLiteral("2")},
                                    {"TP_CURR_ADD_LINE1", QStringLiteral("12 JALAN BUNGA RAYA")},
                                    {"TP_CURR_POSTCODE", QStringLiteral("50450")},
                                    {"TP_CURR_CITY", QStringLiteral("KUALA LUMPUR")},
                                    {"TP_COM_ADD_LINE1", QStringLiteral("12 JALAN BUNGA RAYA")},
                                    {"TP_COM_POSTCODE", QStringLiteral("50450")},
                                    {"TP_COM_CITY", QStringLiteral("KUALA LUMPUR")},
                                    {"TP_REG_ADD_LINE1", QStringLiteral("12 JALAN BUNGA RAYA")},
                                    {"TP_REG_POSTCODE", QStringLiteral("50450")},
                                    {"TP_REG_CITY", QStringLiteral("KUALA LUMPUR")}};
    // Runs after the defaults are in place, so an entry here replaces the default of the same
    // name, and a new name adds a column. It can also replace the parts of the reference number
    // set above.
    for (const auto& [c, v] : more)
        row[c] = v;
    insert(conn, QStringLiteral("TAXP_PROFILE"), row);
}

// Adds one access row for the user ADMIN, the same id that SetUp puts in gUserId; a row for
// another user would not match that session. The row goes into the suite's database, so pass that
// connection and not the one holding the taxpayers.
void deny(db::Connection& suite, const QString& mode, const QVariant& module, const QString& year, const QString& ref,
          int function)
{
    // The number becomes part of the column name: function 3 sets FUNCTION3 to "X". One call sets
    // one such column, so two functions take two calls and give two rows.
    std::map<QString, QVariant> row{{"USERID", QStringLiteral("ADMIN")},
                                    {"MODE", mode},
                                    {"YEAROFASSESSMENT", year},
                                    {"REFERENCENO", ref},
                                    {QStringLiteral("FUNCTION%1").arg(function), QStringLiteral("X")}};
    // An invalid QVariant means that the caller names no module, and the column is then left out
    // of the insert instead of being given a value.
    if (module.isValid())
        row["MODULE"] = module;
    insert(suite, QStringLiteral("SECURITY_ACCESS_B"), row);
}

namespace {

// The year of assessment shared by the seeded computation, business and income rows. It is text,
// as are the year columns it fills. The capital allowance rows also carry earlier years, written
// out where they are used.
const QString kYa = QStringLiteral("2008");

// Seeds the finished computations of both taxpayers: the resident under TC_KEY 1 and the
// non-resident under TC_KEY 2. The detail rows hang on those keys, and nothing is calculated here,
// so totals and details have to be kept in step by hand.
void computation(db::Connection& c)
{
    // The amounts are text with thousands separators, and they follow from each other: 60,300 +
    // 49,500 = 109,800, less the gift of 1,800 is 108,000, less relief of 17,000 is 91,000. Tax is
    // 7,850 on the first 70,000 and 24 % of the other 21,000, which is 5,040, together 12,890.
    // Less 260 and 150 that leaves 12,480, and less the instalments of 9,600 it leaves 2,880.
    insert(c, "TAX_COMPUTATION",
           {{"TC_KEY", 1},
            {"TC_YA", kYa},
            {"TC_PREFIX", "SG"},
            {"TC_REF_NO", kResident},
            {"TC_FILENO", "F-1234"},
            {"TC_NAME", "TAN AH KOW"},
            {"TC_BUSINESS", "52,300"},
            {"TC_PARTNERSHIP", "8,000"},
            {"TC_STATUTORY_INCOME", "60,300"},
            {"TC_BUSINESSLOSS_BF", "0"},
            {"TC_AGGREGATE_BUS_INCOME", "60,300"},
            {"TC_EMPLOYMENT_INCOME", "36,000"},
            {"TC_DIVIDEND", "1,000"},
            {"TC_INTEREST", "500"},
            {"TC_RENTAL_ROYALTY", "12,000"},
            {"TC_PENSION_AND_ETC", "0"},
            {"TC_OTHER_GAIN_PROFIT", "0"},
            {"TC_AGGREGATE_OTHER_SRC", "49,500"},
            {"TC_AGGREGATE_INCOME", "109,800"},
            {"TC_DONATION_GIFT", "1,800"},
            {"TC_OTHER_DEDUCTION", "0"},
            {"TC_TOTAL_INCOME_2", "108,000"},
            {"TC_TOTAL_INCOME_3", "108,000"},
            {"TC_RELIEF", "17,000"},
            {"TC_CHARGEABLE_INCOME", "91,000"},
            {"TC_TAX_FIRST_INCOME", "70,000"},
            {"TC_TAX_FIRST_TAX", "7,850"},
            {"TC_TAX_BALANCE_INCOME", "21,000"},
            {"TC_TAX_BALANCE_RATE", "24"},
            {"TC_TAX_BALANCE_TAX", "5,040"},
            {"TC_TOTAL_INCOME_TAX", "12,890.00"},
            {"TC_REBATES", "0.00"},
            {"TC_INCOME_TAX_CHARGED", "12,890.00"},
            {"TC_SEC110_DIVIDEND", "260.00"},
            {"TC_1", "150.00"},
            {"TC_TAX_PAYABLE", "12,480.00"},
            {"TC_INSTALLMENT_PAYMENT_SELF", "9,600.00"},
            {"TC_BALANCE_TAX_PAYABLE", "2,880.00"},
            {"TC_AL_BALANCE_BF", "4,000"},
            {"TC_AL_LOSSES_UTIL", "4,000"},
            {"TC_AL_BALANCE_CF", "0"}});
    insert(c, "TAX_GIFTS", {{"TC_KEY", 1}, {"TCG_KEY", 1}, {"TCG_LINENO", 1}, {"TCG_TYPE", "Gift of money to the Government"}, {"TCG_AMOUNT", "1,800"}});
    // Relief lines as the worksheet's save writes them: the line's number in TCC_KEY, each line
    // once (line 1 the individual, 10 the husband or wife), lines without relief at 0.
    insert(c, "TAX_RELIEF", {{"TC_KEY", 1}, {"TCC_KEY", 1}, {"TCC_LINENO", 1}, {"TCC_TYPE", "Individual"}, {"TCC_AMOUNT", "8,000"}});
    // A line without relief is stored with 0 rather than omitted, so a report meets both used and
    // unused lines.
    insert(c, "TAX_RELIEF", {{"TC_KEY", 1}, {"TCC_KEY", 2}, {"TCC_LINENO", 1}, {"TCC_TYPE", "Medical expenses for parents"}, {"TCC_AMOUNT", "0"}});
    insert(c, "TAX_RELIEF", {{"TC_KEY", 1}, {"TCC_KEY", 10}, {"TCC_LINENO", 1}, {"TCC_TYPE", "Husband / wife"}, {"TCC_AMOUNT", "3,000"}});
    // The child's 1,000 and the 5,000 of the insurance row below complete the relief: 8,000 +
    // 3,000 + 1,000 + 5,000 = 17,000, the TC_RELIEF of the computation.
    insert(c, "TAX_RELIEF_CHILD", {{"TC_KEY", 1}, {"TCC_KEY", 14}, {"TCC_LINENO", 1}, {"TCC_TYPE", "Child"}, {"TCC_NAME", "TAN MEI LING @ NUR AISYAH ABDULLAH"}, {"TCC_DOB", "12/03/2001"}, {"TCC_SCHOOL", "SK BUKIT DAMANSARA"}, {"TCC_100", "1,000"}, {"TCC_ELIGIBLE_RATE", "1"}, {"TCC_RELIEF", "1,000"}, {"TCC_RELIEF_FULL", "1,000"}});
    // The amount allowed, 5,000, differs from the premium paid, 6,200, so a report that prints the
    // wrong one of the two columns shows it.
    insert(c, "TAX_RELIEF_14", {{"TC_KEY", 1}, {"TCR_KEY", 1}, {"TCR_LINE", 1}, {"TCR_NAME", "GREAT EASTERN LIFE"}, {"TCR_POLICYNO", "GE-4411"}, {"TCR_TYPE", "Life insurance"}, {"TCR_AMOUNT", "5,000"}, {"TCR_ACTUALPREMIUMPAID", "6,200"}});
    // The 150.00 deducted here is the TC_1 of the same computation; the S133 row of the other
    // taxpayer matches her TC_2 of 400.00 in the same way.
    insert(c, "TAX_RELIEF_SEC", {{"TC_KEY", 1}, {"TCS_KEY", 1}, {"TCS_LINENO", 1}, {"TCS_TYPE", "S132"}, {"TCS_GROSS", "3,000"}, {"TCS_STATUTORY_INCOME", "3,000"}, {"TCS_TAX_DEDUCTED", "150.00"}});
    insert(c, "TAX_ADJUSTED_LOSS", {{"TC_KEY", 1}, {"TCA_KEY", 1}, {"TCA_COMPANY", "1"}, {"TCA_SOURCE", 2}, {"TCA_MODE", "Business"}, {"TCA_BALANCE_BF", "4,000"}, {"TCA_LOSSES_UTIL", "4,000"}, {"TCA_BL_TOTAL", "0"}, {"TCA_BALANCE_CF", "0"}});

    // A sparse row on purpose of the data's shape: columns such as TC_BUSINESS and TC_RELIEF are
    // not given. The tax is 28 % of 20,000, which is 5,600, and less 400 it is 5,200.
    insert(c, "TAX_COMPUTATION",
           {{"TC_KEY", 2}, {"TC_YA", kYa}, {"TC_PREFIX", "OG"}, {"TC_REF_NO", kNonResident}, {"TC_NAME", "SITI BINTI ALI"},
            {"TC_AGGREGATE_OTHER_SRC", "20,000"}, {"TC_AGGREGATE_INCOME", "20,000"}, {"TC_TOTAL_INCOME_2", "20,000"},
            {"TC_CHARGEABLE_INCOME", "20,000"}, {"TC_TOTAL_INCOME_TAX", "5,600.00"}, {"TC_INCOME_TAX_CHARGED", "5,600.00"},
            {"TC_2", "400.00"}, {"TC_TAX_PAYABLE", "5,200.00"}, {"TC_BALANCE_TAX_PAYABLE", "5,200.00"}});
    // Her income at other rates as the computation stores it: all of it at the flat rate of YA
    // 2008, 28 %.
    db::Row rates = {{QStringLiteral("TC_KEY"), 2}, {QStringLiteral("CHARGEABLE0"), QStringLiteral("20,000.00")},
                     {QStringLiteral("INCOME0"), QStringLiteral("5,600.00")}, {QStringLiteral("RATE1"), QStringLiteral("0")},
                     {QStringLiteral("TOTALAMOUNT"), QStringLiteral("5,600.00")}};
    // Fills the numbered pairs 1 to 6 with zero amounts. Pair 0, set above, holds the whole
    // 20,000, so the list still adds up to TOTALAMOUNT.
    for (int r = 1; r <= 6; ++r) {
        rates.emplace_back(QStringLiteral("CHARGEABLE%1").arg(r), QStringLiteral("0.00"));
        rates.emplace_back(QStringLiteral("INCOME%1").arg(r), QStringLiteral("0.00"));
    }
    // Calls insertRow directly because the row was built up as a db::Row, whose columns keep the
    // order in which they were added.
    c.insertRow(QStringLiteral("CHARGEABLE_INCOME"), rates);
    insert(c, "TAX_RELIEF_SEC", {{"TC_KEY", 2}, {"TCS_KEY", 2}, {"TCS_LINENO", 1}, {"TCS_TYPE", "S133"}, {"TCS_GROSS", "8,000"}, {"TCS_STATUTORY_INCOME", "8,000"}, {"TCS_TAX_DEDUCTED", "400.00"}});
}

// Seeds the resident's two businesses, one profit and loss account that covers both, and their
// adjusted income. The source numbers "1-1" and "1-2" tie the lines to the businesses.
void business(db::Connection& c)
{
    // BC_BUSINESSSOURCE comes out as "1-1" and "1-2". Those exact strings are repeated in the
    // account lines, the adjusted income, the balance sheet and the capital allowances, so a
    // change here has to be made there too.
    for (int n : {1, 2})
        insert(c, "BUSINESS_SOURCE", {{"BC_KEY", kResident}, {"BC_PREFIX", "SG"}, {"BC_YA", kYa}, {"BC_SOURCENO", n},
                                      {"BC_SOURCEKEY", n}, {"BC_CODE", "47190"}, {"BC_TYPE", n == 1 ? "Retail" : "Repairs"},
                                      {"BC_BUS_ENTITY", n == 1 ? "TAN TRADING" : "TAN WORKSHOP"}, {"BC_COMPANY", "1"},
                                      {"BC_BUSINESSSOURCE", QStringLiteral("1-%1").arg(n)}});
    // Key 7 differs from the 1 and 2 used as keys elsewhere, so a join on the wrong key finds
    // nothing. Gross profit is 4,000 - 1,000 = 3,000, and less expenses of 1,430 the net profit is
    // 1,570, which the balance sheet takes up again.
    insert(c, "PROFIT_LOSS_ACCOUNT",
           {{"PL_KEY", 7}, {"PL_REF_PREFIX", "SG"}, {"PL_REF_NO", kResident}, {"PL_FILENO", "F-1234"}, {"PL_NAME", "TAN AH KOW"},
            {"PL_YA", kYa}, {"PL_MAIN_BUSINESS", "1-1"}, {"PL_COMPANY", "1"}, {"PL_MAINCOMPANY", "1"},
            {"PL_SALES", "4,000"}, {"PL_PURCHASES", "1,000"}, {"PL_COGS", "1,000"}, {"PL_GROSS_PROFIT", "3,000"},
            {"PL_TOT_EXP", "1,430"}, {"PL_NET_PROFIT_LOSS", "1,570"}, {"PL_NAE_TOTALEXP", "700"}});
    // Adds a sales or purchase line to account 7. Only a purchase line gets PL_DEDUCTIBLE; for a
    // sales line the column is not named in the insert.
    const auto trading = [&](const char* table, int key, const char* source, const char* amount) {
        std::map<QString, QVariant> row{{"PL_PLTYPE", 1}, {"PL_KEY", 7}, {"PL_PLFCSKEY", key}, {"PL_SOURCENO", QLatin1String(source)}, {"PL_AMOUNT", QLatin1String(amount)}};
        if (QLatin1String(table) == QLatin1String("PL_PURCHASE"))
            row["PL_DEDUCTIBLE"] = QStringLiteral("Yes");
        insert(c, QLatin1String(table), row);
    };
    // The three sales add up to the account's PL_SALES: 1,250 + 750 + 2,000 = 4,000. Source "1-1"
    // has two of them, so its lines need summing to 2,000, while "1-2" has a single line.
    trading("PL_SALES", 1, "1-1", "1,250");
    trading("PL_SALES", 2, "1-1", "750");
    trading("PL_SALES", 3, "1-2", "2,000");
    trading("PL_PURCHASE", 1, "1-1", "1,000");
    // Shared by the calls of item below and never reset between tables, so EXA_EXAKEY runs from 1
    // to 8 across four tables. A call put in the middle shifts the keys of the ones after it.
    int line = 0;
    // Adds one expense line to account 7. The caption is the name of the kind of expense, and desc
    // is the line's own text, where a null pointer stores a database null.
    const auto item = [&](const char* table, int type, const char* source, const char* amount, const char* deductible,
                          const char* desc, const char* caption) {
        insert(c, QLatin1String(table), {{"EXA_PLTYPE", type}, {"EXA_KEY", 7}, {"EXA_EXAKEY", ++line},
                                         {"EXA_SOURCENO", QLatin1String(source)}, {"EXA_DESC", desc ? QVariant(QLatin1String(desc)) : db::Null()},
                                         {"EXA_AMOUNT", QLatin1String(amount)}, {"EXA_DEDUCTIBLE", QLatin1String(deductible)},
                                         {"EXA_1", QLatin1String(caption)}});
    };
    // No description of its own, only the caption "Salary"; the rental line that follows has both,
    // and its amount has cents where the others are whole.
    item("PL_EXPENSES", 12, "1-1", "600", "Yes", nullptr, "Salary");
    item("PL_EXPENSES", 13, "1-1", "1,234.50", "No", "Shop rental", "Rental and Mortgage");
    item("PL_EXPENSES", 46, "1-2", "100", "Yes", "Sundry", "Other Expenses");
    // The two lines here and the personal one after them make up PL_NAE_TOTALEXP: 300 + 200 + 200
    // = 700.
    item("PL_EXP_NONALLOWEXPEND", 25, "1-1", "300", "No", nullptr, "Depreciation");
    item("PL_EXP_NONALLOWEXPEND", 42, "1-1", "200", "No", "Director's fee", "Other Non Allowable Expenditure");
    item("PL_EXP_PERSONAL", 38, "1-1", "200", "No", nullptr, "Telephone");
    item("PL_PRODUCTION_COST", 43, "1-1", "80", "No", nullptr, "Production Cost - Depreciation");
    item("PL_PRODUCTION_COST", 44, "1-1", "90", "No", nullptr, "Production Cost - Other Allowable Expenses");

    // One row for each business. For the first, 47,800 less capital allowances of 2,500 gives
    // 45,300; the second has no allowances and stays at 7,000. Together they are the 52,300 in
    // TC_BUSINESS.
    for (int n : {1, 2})
        insert(c, "INCOME_ADJUSTED",
               {{"ADJ_KEY", n}, {"ADJ_YA", kYa}, {"ADJ_PREFIX", "SG"}, {"ADJ_REF_NO", kResident}, {"ADJ_NAME", "TAN AH KOW"},
                {"ADJ_BUSINESS", QStringLiteral("1-%1").arg(n)}, {"ADJ_PNL_BAL", n == 1 ? "45,000" : "7,000"},
                {"ADJSI_ADJUSTED_BUS_INCOME", n == 1 ? "47,800" : "7,000"}, {"ADJSI_CA_UTILISED", n == 1 ? "2,500" : "0"},
                {"ADJSI_STAT_BUSINESS_INCOME", n == 1 ? "45,300" : "7,000"}, {"ADJSI_NET_STAT_INCOME", n == 1 ? "45,300" : "7,000"},
                {"ADCA_BAL_BF", "0"}, {"ADCA_CA_CURR", n == 1 ? "2,500" : "0"}, {"ADCA_UTIL", n == 1 ? "2,500" : "0"}, {"ADCA_BAL_CF", "0"}});
    insert(c, "INCOME_ADJ_DETAILS", {{"ADJ_KEY", 1}, {"ADJD_ID", "8"}, {"ADJD_NO", 1}, {"ADJD_ITEM", "Private use of car"}, {"ADJD_AMOUNT", "1,000"}});
    insert(c, "INCOME_ADJ_NON_ALLOW_LOSS", {{"NL_KEY", 1}, {"NL_REF_NO", kResident}, {"NL_YA", kYa}, {"NL_DESC", "Loss on sale of van"}, {"NL_AMOUNT", "500"}, {"NL_CATEGORIZED", "OTHER"}, {"NL_SOURCENO", "1-1"}});
}

// Seeds the resident's other income, then the opening balances, balance sheet, instalments and
// withholding tax. The income figures are those that the computation lists as employment,
// dividend, interest, rental and partnership.
void income(db::Connection& c)
{
    insert(c, "INCOME_EMPLOYMENT",
           {{"EI_KEY", 1}, {"EI_YA", kYa}, {"EI_REF_PREFIX", "SG"}, {"EI_REF_NO", kResident}, {"EI_NAME", "TAN AH KOW"},
            {"EI_SOURCE", "PERTAMA SDN BHD"}, {"EI_CASH_RECEIPT", "36,000"}, {"EI_GROSS", "36,000"},
            {"EI_TOTAL_EXPENSES", "0"}, {"EI_STATUTORY_INCOME", "36,000"}});
    // The entry window keeps the dates of its gratuity and compensation sections at the day the
    // record was entered, with no gratuity and no compensation.
    const QDate entered(2009, 3, 2);
    // Shares EI_KEY 1 with the employment row above. The dates are real QDate values, though the
    // amounts beside them are zero, so a filled date does not mean that there was a gratuity or
    // compensation.
    insert(c, "INCOME_EMPLOYMENT2", {{"EI_KEY", 1}, {"EIG_GRATUITY", 0.0}, {"EIG_PAYMENTDATE", entered},
                                     {"EIG_PERIODSERVICE1", entered}, {"EIG_PERIODSERVICE2", entered},
                                     {"EIRF_EMPLOYER", "0"}, {"EIRF_EMPLOYEE", "0"}, {"EILJ_DATE_COMMENCE", entered},
                                     {"EILJ_DATE_CEASE", entered}, {"EILJ_COMP_YEAR", "0"}, {"EILJ_COMPENSATION", "0"}});
    for (int b = 1; b <= 15; ++b)
        insert(c, "INCOME_EMP_BENEFIT", {{"EI_KEY", 1}, {"EIB_ID", b}, {"EIB_DESC", QStringLiteral("Benefit %1").arg(b)},
                                         {"EIB_AMOUNT", "0"}});
    // The cash receipts by type, and the breakdown of the perquisites among them, as the
    // employment save writes them (every type and perquisite line, most of them 0).
    const char* receipts[][2] = {{"Gross Salary", "33,000"}, {"Bonus", "3,000"}, {"Perquisite", "0"}};
    // The ids are 1, 7 and 9, not the loop's 0 to 2. Salary and bonus give 33,000 + 3,000 =
    // 36,000, the gross of the employment; the perquisite row is there with 0.
    for (int r = 0; r < 3; ++r)
        insert(c, "INCOME_EMP_RECEIPT", {{"EI_KEY", 1}, {"EIR_ID", r == 0 ? 1 : r == 1 ? 7 : 9}, {"EIR_LINENO", 1},
                                         {"EIR_TYPE", receipts[r][0]}, {"EIR_AMOUNT", receipts[r][1]}, {"EIR_NOTE", ""}});
    // EIR_ID 9 points to the perquisite receipt just inserted, so the two ids have to change
    // together.
    insert(c, "INCOME_EMP_RECEIPT_DET", {{"EI_KEY", 1}, {"EIR_ID", 9}, {"EIRD_ID", 1}, {"EIRD_DESC", "Perquisites"}, {"EIRD_AMOUNT", "0"}});

    // Rental is held gross and net of expenses: 14,400 - 2,400 = 12,000, the figure in
    // TC_RENTAL_ROYALTY. The dividend of 1,000 and the interest of 500 are also those of the
    // computation.
    insert(c, "INCOME_OTHERSOURCE",
           {{"OS_KEY", 1}, {"OS_YA", kYa}, {"OS_REF_PREFIX", "SG"}, {"OS_REF_NO", kResident}, {"OS_NAME", "TAN AH KOW"},
            {"OS_DV_NET_DIVIDEND", "740.00"}, {"OS_DV_GROSS_DIVIDEND", "1,000.00"}, {"OS_DV_INTEREST", "0"},
            {"OS_DV_STAT_INCOME", "1,000.00"}, {"OS_DV_TAX_DEDUCTION", "260.00"}, {"OS_RT_GROSS_RENTAL", "14,400.00"},
            {"OS_RT_DIRECT_EXP", "2,400.00"}, {"OS_RT_SEC4A_RENTAL", "0"}, {"OS_INT_GROSS_INTEREST", "500.00"},
            {"OS_INT_NET_INTEREST", "500.00"}, {"OS_INT_GROSS_RECEIVED", "500.00"}, {"OS_RY_GROSS_ROYALTY110", "0"},
            {"OS_SEC4A", "0"}, {"OS_OTHER_GAINS110", "0"}, {"OS_OTHER_GAINS_TRUSTBODY110", "0"}});
    // At 26 % the tax on 1,000 is 260, which leaves 740 net. The 260 is also the computation's
    // TC_SEC110_DIVIDEND. The date is a QDate, while the one in the INCOME_OS_SEC110 row is text.
    insert(c, "INCOME_OS_DIVIDEND", {{"OS_KEY", 1}, {"DIV_DIVIDENDKEY", 1}, {"DIV_DATE", QDate(2007, 6, 30)}, {"DIV_SERIALNO", "W-0091"}, {"DIV_COMPANY", "MAYBANK BHD"}, {"DIV_GROSS", "1,000.00"}, {"DIV_TAX", "260.00"}, {"DIV_NET", "740.00"}, {"DIV_REGROSS", "No"}, {"DIV_TAX_RATE", "0"}, {"DIV_RATE", "26"}});
    insert(c, "INCOME_OS_RENTAL", {{"OS_KEY", 1}, {"RT_KEY", 1}, {"RT_TYPE", "Shop house"}, {"RT_ADDRESS", "8 JALAN SS2/24, PETALING JAYA"}, {"RT_AMOUNT", "14,400.00"}, {"RT_DIRECT_EXP", "2,400.00"}, {"RT_TOTAL", "12,000.00"}});
    insert(c, "INCOME_OS_SEC110", {{"OS_KEY", 1}, {"SEC_KEY", 1}, {"SEC_LINENO", 1}, {"SEC_PAYER", "CIMB BANK"}, {"SEC_RECEIPTNO", "R-77"}, {"SEC_DATE", "31/12/2007"}, {"SEC_GROSS", "500.00"}, {"SEC_AMOUNT", "25.00"}});
    insert(c, "INCOME_OS_OTHERS", {{"OS_KEY", 1}, {"OSD_KEY", 1}, {"OSD_LINENO", 1}, {"OSD_TYPE", "Other gains"}, {"OSD_ITEM", "Commission"}, {"OSD_AMOUNT", "0"}});

    // The 8,000 is the computation's TC_PARTNERSHIP. PS_PFILENO joins with a hyphen the two
    // numbers that the TAXP_PARTNERSHIP row below keeps apart as PS_FILE_NO2 and PS_FILE_NO3.
    insert(c, "INCOME_PARTNERSHIP",
           {{"PN_KEY", 1}, {"PN_YA", kYa}, {"PN_PREFIX", "SG"}, {"PN_REF_NO", kResident}, {"PN_NAME", "TAN AH KOW"},
            {"PS_SOURCE", 1}, {"PS_PFILENO", "11223344-55"}, {"PS_ADJ_INCOME", "8,000"}, {"PS_TOTAL", "8,000"}, {"PS_STAT_INCOME", "8,000"},
            {"PS_SCH_7A_STAT_INCOME", "8,000"}, {"PSCA_UTIL", "0"}});
    // The partnership source of the share, as the taxpayer's profile holds it.
    insert(c, "TAXP_PARTNERSHIP",
           {{"PS_KEY", kResident}, {"PS_PREFIX", "SG"}, {"PS_YA", kYa}, {"PS_SOURCENO", 1}, {"PS_FILE_NO1", "D"},
            {"PS_FILE_NO2", "11223344"}, {"PS_FILE_NO3", "55"}, {"PS_TYPE", "Trading"}, {"PS_COM_NAME", "SYARIKAT MAJU JAYA"}});
    insert(c, "OPENING_BALANCE", {{"OB_KEY", 1}, {"OB_PREFIX", "SG"}, {"OB_REF_NO", kResident}, {"OB_YA", kYa}, {"OB_NAME", "TAN AH KOW"}});
    insert(c, "OPENING_BALANCE_DE", {{"OB_KEY", 1}, {"OBD_ID", 1}, {"OBD_TYPE", "Business Loss"}, {"OBD_LINE", 1}, {"OBD_SOURCENO", "1"}, {"OBD_AMOUNT", "4,000"}});
    // This 20,000 is the BS_BROUGHT_FORWARD of the balance sheet that follows.
    insert(c, "OPENING_BALANCE_DE", {{"OB_KEY", 1}, {"OBD_ID", 2}, {"OBD_TYPE", "Balance Sheet"}, {"OBD_LINE", 1}, {"OBD_SOURCENO", "1-1"}, {"OBD_AMOUNT", "20,000"}});
    // Both sides come to 26,570: assets are 8,000 + 18,570, and liabilities of 5,000 stand with
    // 21,570 carried forward. That last figure is 20,000 brought forward plus the net profit of
    // 1,570.
    insert(c, "BALANCE_SHEET",
           {{"BS_KEY", 1}, {"BS_REF_PREFIX", "SG"}, {"BS_REF_NO", kResident}, {"BS_YA", kYa}, {"BS_NAME", "TAN AH KOW"},
            {"BS_SOURCENO", "1-1"}, {"BS_MACHINERY", "8,000"}, {"BS_TOT_FA", "8,000"}, {"BS_STOCK", "5,000"}, {"BS_BANK", "13,570"},
            {"BS_TOT_CA", "18,570"}, {"BS_TOT_ASSETS", "26,570"}, {"BS_TRADE_CR", "5,000"}, {"BS_TOT_CUR_LIAB", "5,000"},
            {"BS_TOT_LIAB", "5,000"}, {"BS_BROUGHT_FORWARD", "20,000"}, {"BS_CY_PROFITLOSS", "1,570"},
            {"BS_CARRIED_FORWARD", "21,570"}, {"BS_TOT_LIAB_EQ", "26,570"}});
    // The 9,600 equals the one detail row below it and is what the computation takes off as
    // instalments paid.
    insert(c, "TAX_INSTALMENT", {{"IN_KEY", 1}, {"IN_YA", kYa}, {"IN_PREFIX", "SG"}, {"IN_REF_NO", kResident}, {"IN_TOTAL_STD", "9,600.00"}, {"IN_GRAND_TOTAL", "9,600.00"}});
    insert(c, "TAX_INSTALMENT_DETAIL", {{"IN_KEY", 1}, {"IND_KEY", 1}, {"IND_EMP_FILENO", "E 9876543"}, {"IND_YEAR", kYa}, {"IND_STD", "9,600.00"}});
    insert(c, "NON_RESIDENT", {{"NR_KEY", 1}, {"NR_YA", kYa}, {"NR_PREFIX", "SG"}, {"NR_REF_NO", kResident}, {"NR_SECTION", "109"}, {"NR_GROSS_TOTAL", "10,000.00"}, {"NR_WITHHOLD", "1,000.00"}});
    // The net payment is the gross less the tax withheld: 10,000 - 1,000 = 9,000.
    insert(c, "NON_RESIDENT_DETAIL", {{"NR_KEY", 1}, {"NRD_KEY", 1}, {"NRD_RECEIPTNO", "WHT-1"}, {"NRD_GROSS_TOTAL", "10,000.00"}, {"NRD_WITHHOLD", "1,000.00"}, {"NRD_NET_PAYMENT", "9,000.00"}});
}

// Seeds one asset brought forward, one bought in the year and one disposal, each for the
// resident's source "1-1", so a report meets the three kinds side by side.
void capitalAllowances(db::Connection& c)
{
    insert(c, "CA_CATEGORY", {{"CA_CODE", "1"}, {"CA_CATEGORY", "Plant and Machinery"}});
    insert(c, "CA_OPENING",
           {{"CA_OPN_KEY", 1}, {"CA_OPN_REF_NO", kResident}, {"CA_OPN_SOURCENO", "1-1"}, {"CA_OPN_YA", "2003"},
            {"CA_OPN_RATE", 20.0}, {"CA_OPN_QC_BAL", "10,000.00"}, {"CA_OPN_TWDV_BAL", "8,000.00"},
            {"CA_OPN_DESC", "Lathe"}, {"CA_OPN_CURR_YEAR", "2006"}, {"CA_OPN_CATEGORY_CODE", "1"},
            {"CA_OPN_SUB_CATEGORY_CODE", "HP1"}, {"CA_OPN_PURCHASE_COST", "10,000.00"}});
    // The initial allowance is 20 % of the 5,000 cost, which is the 1,000 stored in the CA_TWDV_IA
    // row below under the same CA_ADD_KEY.
    insert(c, "CA_ADDITION",
           {{"CA_ADD_KEY", 1}, {"CA_ADD_REF_NO", kResident}, {"CA_ADD_SOURCENO", "1-1"}, {"CA_ADD_YA", kYa},
            {"CA_ADD_RATE", 14.0}, {"CA_ADD_IA_RATE", 20.0}, {"CA_ADD_ASSET", "Delivery van"}, {"CA_ADD_AMOUNT", "5,000.00"},
            {"CA_ADD_QC", "5,000.00"}, {"CA_ADD_CATEGORY_CODE", "1"}, {"CA_ADD_SUB_CATEGORY_CODE", "HP2"}});
    insert(c, "CA_TWDV_IA", {{"CA_TWDV_IA_KEY", 1}, {"CA_ADD_KEY", 1}, {"CA_TWDV_IA_YA", kYa}, {"CA_TWDV_IA", "1,000.00"}});
    // CA_OPN_ADD_KEY 1 goes with the table mark "OPN": both an opening and an addition row have
    // key 1, so the key alone does not tell which asset is meant. Proceeds of 700 less the
    // written-down 500 leave the balance of 200.
    insert(c, "CA_DISPOSAL",
           {{"CA_DISP_KEY", 1}, {"CA_DISP_REF_NO", kResident}, {"CA_DISP_YA", kYa}, {"CA_DISP_BYA", "2003"},
            {"CA_DISP_ASSET", "Lathe (part)"}, {"CA_DISP_QC", "1,000.00"}, {"CA_DISP_AMOUNT", "1,000.00"},
            {"CA_DISP_TWDV", "500.00"}, {"CA_DISP_PROCEEDS", "700.00"}, {"CA_DISP_BALANCE", "200.00"},
            {"CA_DISP_SOURCENO", "1-1"}, {"CA_OPN_ADD_KEY", 1}, {"CA_OPN_ADD_TBL", "OPN"}});
    insert(c, "CA_TWDV_DISPOSAL", {{"CA_TWDV_DISP_KEY", 1}, {"CA_DISP_KEY", 1}, {"CA_TWDV_DISP", "500.00"}});
}

}  // namespace

// Writes fixed keys, so it is meant to run once on a given database. The steps share one
// transaction, which is committed only after the last of them has returned.
void seedSampleOffice(db::Connection& conn)
{
    db::Transaction tx(conn);
    insert(conn, "TAXA_PROFILE", {{"TA_KEY", 1}, {"TA_CO_NAME", "LIM & ASSOCIATES TAX CONSULTANTS"}, {"TA_DEFAULT", "1"},
                                  {"TA_ADD_LINE1", "2 JALAN TUN RAZAK"}, {"TA_ADD_POSTCODE", "50400"},
                                  {"TA_ADD_CITY", "KUALA LUMPUR"}, {"TA_LICENSE", "TA/1234"}, {"TA_TEL_NO", "03-2161 0000"}});
    // The entries in the last argument are added to the defaults of addTaxpayer. The two taxpayers
    // differ in prefix, residence mark and TP_KUP, which gives a report something to filter on.
    addTaxpayer(conn, kResident, QStringLiteral("TAN AH KOW"), QStringLiteral("SG"), QStringLiteral("No"),
                {{"TP_KUP", QStringLiteral("2")}, {"TP_IC_NEW_1", QStringLiteral("680101")},
                 {"TP_IC_NEW_2", QStringLiteral("10")}, {"TP_IC_NEW_3", QStringLiteral("5511")}});
    addTaxpayer(conn, kNonResident, QStringLiteral("SITI BINTI ALI"), QStringLiteral("OG"), QStringLiteral("Yes"),
                {{"TP_KUP", QStringLiteral("1")}});
    // Three rulings of our own in place of the shipped list.
    conn.execute(QStringLiteral("DELETE FROM PUBLIC_RULINGS"));
    for (int k = 1; k <= 3; ++k)
        insert(conn, "PUBLIC_RULINGS", {{"PR_KEY", k}, {"PR_NO", QStringLiteral("PR %1/2006").arg(k)},
                                        {"PR_DESC", QStringLiteral("Public ruling number %1").arg(k)},
                                        {"PR_RELEASE_DATE", QStringLiteral("%1 March 2006").arg(k)}});
    // Only ruling 2 has an answer, with the "X" in the no column; rulings 1 and 3 have no row for
    // this taxpayer.
    insert(conn, "TAXP_PUBLIC_RULINGS", {{"TP_REF_NO", kResident}, {"PR_KEY", 2}, {"TP_PR_YES", ""}, {"TP_PR_NO", "X"}});
    computation(conn);
    business(conn);
    income(conn);
    capitalAllowances(conn);
    tx.commit();
}

// Order matters here: the base class sets up first, the module state is reset before the user and
// connections are set, and seeding comes once the databases are open.
void ReportsTest::SetUp()
{
    ProgramFolderTest::SetUp();
    // A failed ASSERT in the base class leaves only the function it stands in, so without this
    // check the set-up would carry on with a half-prepared folder.
    if (HasFatalFailure())
        return;
    ResetMainModule();
    gUserId = QStringLiteral("ADMIN");
    gConnMain.open(QStringLiteral("MOVREL_B"));
    gSecurity.DBF.open(QStringLiteral("QUENDARIS"));
    seedSampleOffice(main());
    shown = std::make_shared<report::RecordingPresenter>();
    // The presenter that was installed before is kept, as TearDown has to put it back for the
    // tests that follow.
    previous_ = report::installPresenter(shown);
    // ADD_FAILURE is not fatal: a box that no test expected marks the test as failed with the
    // box's text, but the test runs on.
    boxes->onUnexpected = [](const QString& text) { ADD_FAILURE() << "unexpected box: " << text.toStdString(); };
}

// Undoes the set-up in reverse: the presenter first, then the module state, and the base class
// last.
void ReportsTest::TearDown()
{
    report::installPresenter(previous_);
    ResetMainModule();
    ProgramFolderTest::TearDown();
}

// Gives one string per record, with the cells joined by "|", so a test can compare a whole result
// with a list of strings. No records give an empty list. A "|" inside a cell is not escaped.
QStringList ReportsTest::column(const QString& sql, const db::Params& params)
{
    QStringList out;
    const db::Recordset rs = main().query(sql, params);
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        // A null is spelled out so that it cannot pass for an empty text: the cells "1-1" and null
        // read "1-1|<null>", while "1-1" and an empty text read "1-1|".
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << (rs.at(r, c).isNull() ? QStringLiteral("<null>") : rs.at(r, c).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace reports_test
