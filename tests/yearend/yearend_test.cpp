// The year-end roll-forward on both engines: a golden next year for a taxpayer with data of every
// kind, a failure at each step that leaves nothing behind, a user locked on the next year, two
// runs that agree, and the questions asked before next-year rows are replaced.

#include "TestText.h"
#include "TestEnvironment.h"

#include "YearEndAnswered.h"
#include "statutory_fixture.h"
#include "yearend/yearend.h"
#include "yearend/yearend_internal.h"
#include "computation/ComputationContext.h"
#include "computation/save/computation_store.h"
#include "computation/save/recompute.h"
#include "platform/db/db.h"
#include "platform/db/db_trace.h"
#include "platform/db/group_writer.h"
#include "platform/db/schema.h"
#include "reference/reloads.h"
#include "session/locks.h"

#include <QDate>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

using namespace testing_support;

namespace {

// The tables the roll-forward carries, as the year end declares them, and the years of
// assessment it adds to: dumped whole.
std::vector<QString> carriedTables()
{
    std::vector<QString> out;
    for (const yearend::YearTable& y : yearend::YearTables())
        if (y.source == schema::DataSource::MovrelB && !y.carriedBy.empty())
            out.push_back(y.table);
    out.push_back(S("YEAR_ASSESSMENT"));
    return out;
}

QString cell(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return S("<null>");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(Qt::ISODate);
    return v.toString();
}

const yearend::Options kEveryOption{true, true, true, true, true, true};

// 8 questions about next-year rows (the seed has every kind) and the final confirmation.
constexpr int kQuestions = 9;

// The whole office's year end of 2009 with `options`, `perCommit` taxpayers to a commit, every
// taxpayer and year allowed.
yearend::OfficeRequest officeRun(const yearend::Options& options,
                                 int perCommit = yearend::OfficeRequest{}.taxpayersPerCommit)
{
    yearend::OfficeRequest r;
    r.ya = QStringLiteral("2009");
    r.options = options;
    r.taxpayersPerCommit = perCommit;
    r.allowed = [](const QString&, const QString&, const QString&) { return true; };
    return r;
}

// Only the employment income carried.
yearend::Options employmentOnly()
{
    yearend::Options o;
    o.employment = true;
    return o;
}

// The reference numbers `from` to `to`.
QStringList numberedRefs(int from, int to)
{
    QStringList refs;
    for (int n = from; n <= to; ++n)
        refs << QString::number(n);
    return refs;
}

// Answers every question Yes but those that begin with `no`.
struct Answering : msgbox::Provider {
    QString no;
    std::vector<QString> texts;
    msgbox::Answer show(const QString& text, int style, const QString&) override
    {
        texts.push_back(text);
        if (msgbox::buttonsOf(style) != msgbox::vbYesNo)
            return msgbox::vbOK;
        return text.startsWith(no) ? msgbox::vbNo : msgbox::vbYes;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    void beep() override {}
};

// A program folder (the computation reads its tax scale), with the main database on the
// embedded engine or on the PostgreSQL test server.
class YearEndTest : public ProgramFolderTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam() == Engine::PostgreSQL) {
            const auto server = testPgServer();
            if (!server)
                GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
            pg_ = std::make_unique<PgScratchDatabase>(*server);
            pgConn_ = std::make_unique<db::Connection>();
            pgConn_->open(pg_->connectionText());
            schema::createDatabase(*pgConn_, schema::DataSource::MovrelB);
        }
        ctx_ = std::make_unique<computation::ComputationContext>(db());
        ctx_->userId = S("ann");
    }
    void TearDown() override
    {
        ctx_.reset();
        pgConn_.reset();
        pg_.reset();
        ProgramFolderTest::TearDown();
    }

    db::Connection& db() { return pgConn_ ? *pgConn_ : connection(schema::DataSource::MovrelB); }

    void add(const char* table, const db::Row& row) { db().insertRow(S(table), row); }

    // Taxpayers each with an employment and a computation of 2009.
    void seedEmployees(const QStringList& refs)
    {
        for (const QString& ref : refs) {
            add("TAXP_PROFILE", {{S("TP_REF_NO_PREFIX"), S("SG")},
                                 {S("TP_REF_NO1"), ref},
                                 {S("TP_REF_NO2"), S("")},
                                 {S("TP_REF_NO3"), S("")},
                                 {S("TP_NAME"), S("Taxpayer ") + ref},
                                 {S("TP_NONRESIDENT"), S("No")}});
            add("TAX_COMPUTATION", {{S("TC_KEY"), ref.toInt()}, {S("TC_YA"), S("2009")}, {S("TC_REF_NO"), ref}});
            add("TAXP_EMPLOYMENT", {{S("EM_PREFIX"), S("SG")},
                                    {S("EM_KEY"), ref},
                                    {S("EM_YA"), S("2009")},
                                    {S("EM_SOURCENO"), 1},
                                    {S("EM_SOURCEKEY"), 1},
                                    {S("EM_EMP_NAME"), S("Employer")}});
            add("INCOME_EMPLOYMENT", {{S("EI_KEY"), ref.toInt()},
                                      {S("EI_YA"), S("2009")},
                                      {S("EI_REF_PREFIX"), S("SG")},
                                      {S("EI_REF_NO"), ref},
                                      {S("EI_SOURCE_NO"), 1},
                                      {S("EI_GROSS"), S("40,000")},
                                      {S("EI_STATUTORY_INCOME"), S("40,000")}});
        }
    }
    // A business of `ref` of adjusted income 40,000 in 2010 and a pool of its plant bought in 2005
    // for 100,000, at 20 %, whose balances stand at 2008 at 60,000; gives the pool's key.
    qint64 addPlantPool(const QString& ref)
    {
        statutory_test::addAdjusted(db(), S("2010"), ref, S("1-1"), {{S("ADJ_INCOME_LOSS"), S("40,000")}});
        const qint64 pool = db().insertWithNewKey(S("CA_OPENING"), S("CA_OPN_KEY"),
                                                  {{S("CA_OPN_REF_NO"), ref},
                                                   {S("CA_OPN_YA"), S("2005")},
                                                   {S("CA_OPN_SOURCENO"), S("1-1")},
                                                   {S("CA_OPN_RATE"), 20.0},
                                                   {S("CA_OPN_QC_BAL"), S("100,000.00")},
                                                   {S("CA_OPN_CURR_YEAR"), S("2008")}});
        db().insertWithNewKey(S("CA_TWDV_BALANCE"), S("CA_TWDV_BAL_KEY"),
                              {{S("CA_OPN_KEY"), pool}, {S("CA_TWDV_BAL"), S("60,000.00")}});
        return pool;
    }
    // Those of `refs` whose employment reached 2010.
    QStringList carriedOf(const QStringList& refs)
    {
        QStringList out;
        for (const QString& ref : refs)
            if (db().scalar(S("SELECT COUNT(*) FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = '2010'"), {ref})
                    .toInt() > 0)
                out << ref;
        return out;
    }

    // A taxpayer with data of every kind in 2009, and next-year rows of every kind that the run
    // replaces (or, for the entered preceding-year line, keeps).
    void seed()
    {
        add("TAXP_PROFILE", {{S("TP_REF_NO_PREFIX"), S("OG")},
                             {S("TP_REF_NO1"), S("123")},
                             {S("TP_REF_NO2"), S("")},
                             {S("TP_REF_NO3"), S("")},
                             {S("TP_NAME"), S("Ali bin Abu")},
                             {S("TP_FILE_NO"), S("F-1")},
                             {S("TP_IC_NEW_1"), S("700101")},
                             {S("TP_IC_NEW_2"), S("10")},
                             {S("TP_IC_NEW_3"), S("5555")},
                             {S("TP_NONRESIDENT"), S("No")},
                             {S("TP_GENDER"), S("1")},
                             {S("TP_STATUS"), S("1")},
                             {S("TP_TYPE_ASSESSMENT"), S("2")},
                             {S("TP_ASSESSMENTON"), S("0")}});
        for (int n : {1, 2})
            add("BUSINESS_SOURCE", {{S("BC_KEY"), S("123")},      {S("BC_PREFIX"), S("OG")},
                                    {S("BC_SOURCEKEY"), n},       {S("BC_YA"), S("2009")},
                                    {S("BC_SOURCENO"), n},        {S("BC_CODE"), S("4711")},
                                    {S("BC_COMPANY"), S("1")},    {S("BC_BUSINESSSOURCE"), QStringLiteral("1-%1").arg(n)}});
        add("BUSINESS_SOURCE", {{S("BC_KEY"), S("123")}, {S("BC_SOURCEKEY"), 1}, {S("BC_YA"), S("2010")}, {S("BC_SOURCENO"), 9}});
        add("TAXP_PARTNERSHIP", {{S("PS_KEY"), S("123")},      {S("PS_PREFIX"), S("OG")},   {S("PS_YA"), S("2009")},
                                 {S("PS_SOURCENO"), 1},        {S("PS_SOURCEKEY"), 3},      {S("PS_FILE_NO1"), S("D")},
                                 {S("PS_COM_NAME"), S("Abu & Co")}});
        // The computation of 2009 with its losses, and the allowance balances of the sources.
        add("TAX_COMPUTATION", {{S("TC_KEY"), 5}, {S("TC_YA"), S("2009")}, {S("TC_REF_NO"), S("123")}});
        const auto loss = [&](const char* mode, const char* company, int source, const char* cf) {
            add("TAX_ADJUSTED_LOSS", {{S("TC_KEY"), 5},
                                      {S("TCA_COMPANY"), S(company)},
                                      {S("TCA_SOURCE"), source},
                                      {S("TCA_MODE"), S(mode)},
                                      {S("TCA_BALANCE_CF"), S(cf)}});
        };
        loss("Business", "1", 0, "1,500");
        loss("Business", "2", 0, "0");
        loss("Partnership", "", 1, "250.5");
        add("INCOME_ADJUSTED", {{S("ADJ_KEY"), 1},
                                {S("ADJ_YA"), S("2009")},
                                {S("ADJ_REF_NO"), S("123")},
                                {S("ADJ_BUSINESS"), S(" 1-1 ")},
                                {S("ADJ_B7A_CF"), S("0")},
                                {S("ADCA_BAL_CF"), S("12345.5")},
                                {S("ADJ_EA_CF"), S("0.00")}});
        add("INCOME_PARTNERSHIP", {{S("PN_KEY"), 1},
                                   {S("PN_YA"), S("2009")},
                                   {S("PN_REF_NO"), S("123")},
                                   {S("PS_SOURCE"), 1},
                                   {S("PS_P7A_CF"), S("100")},
                                   {S("PSCA_BAL_CF"), S("0")},
                                   {S("PS_EA_CF"), S("-40")}});
        // The next year's opening balance with a line entered by hand.
        add("OPENING_BALANCE", {{S("OB_KEY"), 1}, {S("OB_REF_NO"), S("123 ")}, {S("OB_YA"), S("2010")}});
        add("OPENING_BALANCE_DE", {{S("OB_KEY"), 1}, {S("OBD_ID"), 1}, {S("OBD_TYPE"), S("Business Loss")},
                                   {S("OBD_LINE"), 1}, {S("OBD_SOURCENO"), S("1")}, {S("OBD_AMOUNT"), S("99.00")}});

        // A profit and loss account with lines in several tables, and one of the next year.
        for (auto [key, ya] : {std::pair{7, "2009"}, std::pair{8, "2010"}})
            add("PROFIT_LOSS_ACCOUNT", {{S("PL_KEY"), key},           {S("PL_REF_PREFIX"), S("XX")},
                                        {S("PL_REF_NO"), S("123")},    {S("PL_YA"), S(ya)},
                                        {S("PL_NAME"), S("Old name")}, {S("PL_COMPANY"), S("1")},
                                        {S("PL_MAINCOMPANY"), S("1")}, {S("PL_MAIN_BUSINESS"), S("1-1")},
                                        {S("PL_SALES"), S("100,000")}, {S("PL_OP_STK"), S("5,000")},
                                        {S("PL_CLS_STK"), S("8,000")}, {S("PL_NET_PROFIT_LOSS"), S("30,000")}});
        for (auto [table, key] : {std::pair{"PL_SALES", 7}, std::pair{"PL_CLOSESTOCK", 7}, std::pair{"PL_SALES", 8}})
            add(table, {{S("PL_KEY"), key}, {S("PL_PLTYPE"), 1}, {S("PL_PLFCSKEY"), 1}, {S("PL_SOURCENO"), S("1-1")},
                        {S("PL_DESC"), S("Goods")}, {S("PL_AMOUNT"), S("100,000")}});
        add("PL_SALES_DETAIL", {{S("PLD_KEY"), 7}, {S("PLD_PLTYPE"), 1}, {S("PLD_PLFCSKEY"), 1}, {S("PLD_PLFCSDKEY"), 2},
                                {S("PLD_DESC"), S("Shop's sales")}, {S("PLD_AMOUNT"), S("60,000")}});
        add("PL_PURCHASE", {{S("PL_KEY"), 7}, {S("PL_PLTYPE"), 3}, {S("PL_PLFCSKEY"), 1}, {S("PL_AMOUNT"), S("40,000")},
                            {S("PL_DEDUCTIBLE"), S("Yes")}});
        add("PL_PURCHASE_DETAIL", {{S("PLD_KEY"), 7}, {S("PLD_PLFCSKEY"), 1}, {S("PLD_PLFCSDKEY"), 1},
                                   {S("PLD_AMOUNT"), S("40,000")}, {S("PLD_DEDUCTIBLE"), S("No")}});
        add("PL_EXPENSES", {{S("EXA_KEY"), 7}, {S("EXA_PLTYPE"), 20}, {S("EXA_EXAKEY"), 1}, {S("EXA_DESC"), S("Rent")},
                            {S("EXA_AMOUNT"), S("12,000")}, {S("EXA_DEDUCTIBLE"), S("Yes")}});
        add("PL_EXPENSES_DETAIL", {{S("EXAD_KEY"), 7}, {S("EXAD_EXAKEY"), 1}, {S("EXAD_EXADKEY"), 1},
                                   {S("EXAD_AMOUNT"), S("12,000")}, {S("EXAD_DEDUCTIBLE"), S("Yes")}});
        add("PL_INCOME_NONBUSINESS", {{S("EXA_KEY"), 7}, {S("EXA_EXAKEY"), 1}, {S("EXA_AMOUNT"), S("700")},
                                      {S("EXA_TAXABLE"), S("Yes")}});
        add("OTHER_BUSINESS_INCOME", {{S("OBI_KEY"), 7}, {S("OBI_SEQ"), 1}, {S("OBI_SOURCENO"), S("1-1")},
                                      {S("OBI_GROSS_INCOME"), S("2,000")}});
        add("INCOME_ADJ_NON_TAXABLE_INCOME", {{S("NT_KEY"), 3}, {S("NT_REF_NO"), S("123")}, {S("NT_YA"), S("2009")},
                                              {S("NT_DESC"), S("Gain on disposal")}, {S("NT_AMOUNT"), S("500")},
                                              {S("NT_CATEGORIZED"), S("PNL")}});
        add("INCOME_ADJ_NON_ALLOW_LOSS", {{S("NL_KEY"), 4}, {S("NL_REF_NO"), S("123")}, {S("NL_YA"), S("2010")},
                                          {S("NL_DESC"), S("Entered for 2010")}, {S("NL_CATEGORIZED"), S("OTHER")}});

        add("BALANCE_SHEET", {{S("BS_KEY"), 2},
                              {S("BS_REF_NO"), S("123")},
                              {S("BS_YA"), S("2009")},
                              {S("BS_SOURCENO"), S("1-1 ")},
                              {S("BS_STOCK"), S("8,000")},
                              {S("BS_TOT_ASSETS"), S("20,000")},
                              {S("BS_BROUGHT_FORWARD"), S("10,000")},
                              {S("BS_CAP_CONTRIBUTION"), S("1,000")},
                              {S("BS_CY_PROFITLOSS"), S("5,000")},
                              {S("BS_DRAWING"), S("2,000")},
                              {S("BS_CARRIED_FORWARD"), S("12,000")}});
        add("BALANCE_SHEET", {{S("BS_KEY"), 3}, {S("BS_REF_NO"), S("123")}, {S("BS_YA"), S("2010")}, {S("BS_SOURCENO"), S("1-9")}});

        // Other-source income: dividends and rents in 2009; 2010 holds interest and old lines.
        db::Row os{{S("OS_KEY"), 4},           {S("OS_YA"), S("2009")},          {S("OS_REF_PREFIX"), S("OG")},
                   {S("OS_REF_NO"), S("123")}, {S("OS_NAME"), S("Ali bin Abu")}, {S("OS_DV_NET_DIVIDEND"), S("730.00")},
                   {S("OS_DV_GROSS_DIVIDEND"), S("1,000.00")}, {S("OS_RT_GROSS_RENTAL"), S("24,000.00")},
                   {S("OS_INT_GROSS_INTEREST"), S("50.00")}};
        add("INCOME_OTHERSOURCE", os);
        add("INCOME_OTHERSOURCE", {{S("OS_KEY"), 6}, {S("OS_YA"), S("2010")}, {S("OS_REF_NO"), S("123")},
                                   {S("OS_INT_GROSS_INTEREST"), S("80.00")}, {S("OS_DV_NET_DIVIDEND"), S("1.00")}});
        add("INCOME_OS_DIVIDEND", {{S("OS_KEY"), 4}, {S("DIV_DIVIDENDKEY"), 1}, {S("DIV_DATE"), QDate(2008, 2, 29)},
                                   {S("DIV_COMPANY"), S("Maybank")}, {S("DIV_NET"), S("730.00")},
                                   {S("DIV_YEAR_END"), QDate(2008, 12, 31)}});
        add("INCOME_OS_DIVIDEND", {{S("OS_KEY"), 4}, {S("DIV_DIVIDENDKEY"), 2}, {S("DIV_COMPANY"), S("No date")}});
        add("INCOME_OS_DIVIDEND", {{S("OS_KEY"), 6}, {S("DIV_DIVIDENDKEY"), 1}, {S("DIV_COMPANY"), S("Old 2010 line")}});
        add("INCOME_OS_RENTAL", {{S("OS_KEY"), 4}, {S("RT_KEY"), 1}, {S("RT_ADDRESS"), S("Jalan 1")},
                                 {S("RT_DATE"), QDate(2009, 3, 15)}, {S("RT_AMOUNT"), S("24,000.00")}});
        add("INCOME_OS_RENTAL", {{S("OS_KEY"), 6}, {S("RT_KEY"), 1}, {S("RT_ADDRESS"), S("Old 2010 property")}});
        add("INCOME_OS_RENTAL_DE", {{S("OS_KEY"), 4}, {S("RT_KEY"), 1}, {S("RTE_KEY"), 1}, {S("RTE_TYPE"), S("Quit rent")},
                                    {S("RTE_AMOUNT"), S("300.00")}});

        // Employment: two employers, one record with every item table, preceding-year lines.
        for (int n : {1, 2})
            add("TAXP_EMPLOYMENT", {{S("EM_PREFIX"), S("OG")},   {S("EM_KEY"), S("123")},     {S("EM_YA"), S("2009")},
                                    {S("EM_SOURCENO"), n},        {S("EM_SOURCEKEY"), n},      {S("EM_EMP_NAME"), S("Employer")},
                                    {S("EM_COMMENCE_DATE"), QDate(2005, 1, 3)}});
        add("INCOME_EMPLOYMENT", {{S("EI_KEY"), 9},
                                  {S("EI_YA"), S("2009")},
                                  {S("EI_REF_PREFIX"), S("OG")},
                                  {S("EI_REF_NO"), S("123")},
                                  {S("EI_NAME"), S("Ali bin Abu")},
                                  {S("EI_SOURCE_NO"), 1},
                                  {S("EI_CASH_RECEIPT"), S("50,000")},
                                  {S("EI_TOTAL1"), S("50,000")},
                                  {S("EI_GROSS"), S("50,000")},
                                  {S("EI_STATUTORY_INCOME"), S("50,000")},
                                  {S("EI_1"), S("spare")}});
        add("INCOME_EMPLOYMENT2", {{S("EI_KEY"), 9}, {S("EIG_PAYMENTDATE"), QDate(2009, 6, 30)}, {S("EIRF_EMPLOYER"), S("10")}});
        for (int id : {1, 9})
            add("INCOME_EMP_RECEIPT", {{S("EI_KEY"), 9}, {S("EIR_ID"), id}, {S("EIR_LINENO"), id},
                                       {S("EIR_AMOUNT"), S("25,000")}, {S("EIR_1"), S("x")}});
        add("INCOME_EMP_RECEIPT_DET", {{S("EI_KEY"), 9}, {S("EIR_ID"), 9}, {S("EIRD_ID"), 1}, {S("EIRD_AMOUNT"), S("25,000")}});
        add("INCOME_EMP_GRATUITY", {{S("EI_KEY"), 9}, {S("EIG_ID"), 1}, {S("EIR_YA"), S("2008")}, {S("EIR_AMOUNT"), S("1,000")}});
        add("INCOME_EMP_TA", {{S("EI_KEY"), 9}, {S("EITA_ID"), 1}, {S("EITA_DATE"), QDate(2009, 4, 1)}, {S("EITA_1"), S("x")}});
        add("INCOME_EMP_BENEFIT", {{S("EI_KEY"), 9}, {S("EIB_ID"), 3}, {S("EIB_AMOUNT"), S("1,200")}});
        add("INCOME_EMP_BENEFIT_DET", {{S("EI_KEY"), 9}, {S("EIB_ID"), 3}, {S("EIBD_ID"), 1}, {S("EIBD_AMOUNT"), S("1,200")}});
        add("INCOME_EMP_ACCOM", {{S("EI_KEY"), 9}, {S("EIA_ID"), 1}, {S("EIA_POST"), S("1")}});
        add("PRECEDING_YEAR", {{S("PY_KEY"), 1}, {S("PY_PREFIX"), S("OG")}, {S("PY_REF_NO"), S("123")}, {S("PY_YA"), S("2009")}});
        add("PRECEDING_YEAR_DETAIL", {{S("PY_KEY"), 1}, {S("PY_DKEY"), 1}, {S("PY_PAYMENT_YEAR"), S("2007")},
                                      {S("PY_AMOUNT"), S("1,000")}, {S("PY_EPF"), S("110")}, {S("PY_MODE"), S("E")},
                                      {S("PY_EI_KEY"), 9}});
        add("PRECEDING_YEAR_DETAIL", {{S("PY_KEY"), 1}, {S("PY_DKEY"), 2}, {S("PY_AMOUNT"), S("400")},
                                      {S("PY_MODE"), S("P")}});
        add("PRECEDING_YEAR", {{S("PY_KEY"), 2}, {S("PY_REF_NO"), S("123")}, {S("PY_YA"), S("2010")}});
        add("PRECEDING_YEAR_DETAIL", {{S("PY_KEY"), 2}, {S("PY_DKEY"), 1}, {S("PY_AMOUNT"), S("900")}, {S("PY_MODE"), S("E")}});
        add("PRECEDING_YEAR_DETAIL", {{S("PY_KEY"), 2}, {S("PY_DKEY"), 2}, {S("PY_AMOUNT"), S("800")},
                                      {S("PY_MODE"), S("P")}});
    }

    // Every row of the tables above, and the next year's computation, one line per row, sorted.
    QString dump()
    {
        QStringList out;
        const auto table = [&](const QString& name, const QString& sql) {
            db::Recordset rs = db().query(sql);
            QStringList rows;
            while (rs.next()) {
                QStringList cells;
                for (int i = 0; i < rs.columnCount(); ++i)
                    cells << rs.columnNames()[i].toUpper() + S("=") + cell(rs.value(i));
                rows << name + S(": ") + cells.join(S(" | "));
            }
            rows.sort();
            out << rows;
        };
        for (const QString& t : carriedTables())
            table(t, QStringLiteral("SELECT * FROM %1").arg(t));
        table(S("TAX_COMPUTATION"),
              S("SELECT TC_KEY, TC_YA, TC_PREFIX, TC_REF_NO, TC_FILENO, TC_NAME, TC_EMPLOYMENT_INCOME, TC_DIVIDEND, "
                "TC_RENTAL_ROYALTY FROM TAX_COMPUTATION"));
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    yearend::Result runYearEnd(yearend::Options options, const QString& ya = S("2009"),
                               taxpayer::RightCheck allowed = {})
    {
        yearend::Request r;
        r.refNo = S(" 123 ");
        r.ya = ya;
        r.options = options;
        r.allowed = allowed ? allowed : [](const QString&, const QString&, const QString&) { return true; };
        r.beforeStep = beforeStep;
        lastOptions = r.options;
        const yearend::Result result = yearendtest::RunAnswered(*ctx_, r);
        lastOptions = r.options;
        return result;
    }

    void carryRecordsOfBothYears(bool wholeOffice);

    // 123 carried with every option by his own run or by the office's, every question answered
    // Yes; false (the failure told) when he was not carried.
    bool carryEveryOption(bool wholeOffice)
    {
        if (wholeOffice) {
            yearend::OfficeRequest r = officeRun(kEveryOption);
            queueYes(1);
            const int carried = yearendtest::RunOfficeAnswered(*ctx_, r).carried;
            EXPECT_EQ(carried, 1) << boxes->texts().back().toStdString();
            return carried == 1;
        }
        queueYes(kQuestions);
        const yearend::Outcome outcome = runYearEnd(kEveryOption).outcome;
        EXPECT_EQ(outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
        return outcome == yearend::Outcome::Done;
    }

    // The rows of `sql`, each its cells joined by " | ".
    QStringList rowsOf(const QString& sql)
    {
        QStringList out;
        db::Recordset rs = db().query(sql);
        while (rs.next()) {
            QStringList cells;
            for (int i = 0; i < rs.columnCount(); ++i)
                cells << cell(rs.value(i));
            out << cells.join(S(" | "));
        }
        return out;
    }

    void queueYes(int n)
    {
        for (int i = 0; i < n; ++i)
            boxes->queue(msgbox::vbYes);
    }

    std::unique_ptr<PgScratchDatabase> pg_;
    std::unique_ptr<db::Connection> pgConn_;
    std::unique_ptr<computation::ComputationContext> ctx_;
    std::function<void(yearend::Step)> beforeStep;
    yearend::Options lastOptions;
};


TEST_P(YearEndTest, CarriesEveryKindIntoTheNextYear)
{
    seed();
    queueYes(kQuestions);
    const yearend::Result result = runYearEnd(kEveryOption);
    ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
    EXPECT_EQ(result.nextYear, S("2010"));
    EXPECT_TRUE(boxes->sawText(S("Year End Processing done !")));

    const QString path = QStringLiteral(MOVREL_YEAREND_GOLDEN_DIR "/yearend_next_year.txt");
    const QString actual = dump();
    if (qEnvironmentVariableIsSet("MOVREL_UPDATE_GOLDEN") && GetParam() == Engine::SQLite) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(f.readAll()).toStdString());

    // A second run gives the same next year; the partnership source carried the first time is
    // asked about as well now, the next year holding one.
    queueYes(kQuestions + 1);
    ASSERT_EQ(runYearEnd(kEveryOption).outcome, yearend::Outcome::Done);
    EXPECT_TRUE(boxes->sawText(S("Partnership Source exists for the following year ! Are you sure you want to "
                                 "overwrite the following year Partnership Source ?")));
    EXPECT_EQ(dump().toStdString(), actual.toStdString());
}

// The business losses of 2009's computation become the lines of 2010's opening balance in the order
// of the computation's lines (their TCA_KEY), on both engines and whichever way the server reads
// them: here the second line was changed after the first and then the first again, so that a
// server reading the table front to back meets the second line first (the embedded files keep a
// row where it is). Without the order asked for, the server numbered company 2's loss line 1.
TEST_P(YearEndTest, ServerGroupsLossesCarriedNumberTheOpeningLinesInTheOrderOfTheComputationsLines)
{
    seed();
    db().execute(S("UPDATE TAX_ADJUSTED_LOSS SET TCA_KEY = 2, TCA_BALANCE_CF = '700' WHERE TC_KEY = 5 AND "
                   "TCA_COMPANY = '2'"));
    db().execute(S("UPDATE TAX_ADJUSTED_LOSS SET TCA_KEY = 1 WHERE TC_KEY = 5 AND TCA_COMPANY = '1'"));
    db().execute(S("UPDATE TAX_ADJUSTED_LOSS SET TCA_KEY = 3 WHERE TC_KEY = 5 AND TCA_MODE = 'Partnership'"));
    // The server reads the table front to back, as it does a small table.
    if (GetParam() == Engine::PostgreSQL)
        for (const char* off : {"SET enable_indexscan = off", "SET enable_bitmapscan = off"})
            db().execute(QLatin1String(off));
    for (const bool wholeOffice : {false, true}) {
        SCOPED_TRACE(wholeOffice ? "the office's run" : "the taxpayer's run");
        ASSERT_TRUE(carryEveryOption(wholeOffice));
        EXPECT_EQ(rowsOf(S("SELECT D.OBD_LINE, D.OBD_SOURCENO, D.OBD_AMOUNT FROM OPENING_BALANCE_DE D, "
                           "OPENING_BALANCE H WHERE D.OB_KEY = H.OB_KEY AND H.OB_YA = '2010' AND "
                           "D.OBD_ID = 1 ORDER BY D.OBD_LINE")),
                  (QStringList{S("1 | 1 | 1,500.00"), S("2 | 2 | 700.00")}));
    }
}

// The next year's computation holds the identity number as the records of the year before hold
// it, its parts joined by "-" (the profile's "700101", "10", "5555"), never the bare digits; and a
// carried employment record's "Year ended" (the year whose days its Schedule 1 value divides by)
// is the next year's own: 2009 becomes 2010.
TEST_P(YearEndTest, YearsApartTheNextYearKeepsTheIdentityNumberAndItsOwnYearEnded)
{
    seed();
    db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_YE_DATE = '2009' WHERE EI_KEY = 9"));
    queueYes(kQuestions);
    ASSERT_EQ(runYearEnd(kEveryOption).outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
    EXPECT_EQ(db().scalar(S("SELECT TC_IC FROM TAX_COMPUTATION WHERE TC_REF_NO = '123' AND TC_YA = '2010'")).toString(),
              S("700101-10-5555"));
    EXPECT_EQ(db().scalar(S("SELECT EI_YE_DATE FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = '123' AND EI_YA = '2010'"))
                  .toString(),
              S("2010"));
    EXPECT_EQ(db().scalar(S("SELECT EI_YE_DATE FROM INCOME_EMPLOYMENT WHERE EI_KEY = 9")).toString(), S("2009"));
}

TEST_P(YearEndTest, AFailureAtAnyStepLeavesNothingBehind)
{
    seed();
    const QString before = dump();
    for (yearend::Step failing :
         {yearend::Step::Sources, yearend::Step::ProfitLoss, yearend::Step::BalanceSheet, yearend::Step::Dividends,
          yearend::Step::Rental, yearend::Step::Employment, yearend::Step::YearOfAssessment,
          yearend::Step::Computation}) {
        // Fails when the step begins, after every step before it has written its rows.
        beforeStep = [failing](yearend::Step s) {
            if (s == failing)
                throw db::DbError(S("The disk is full"));
        };
        queueYes(kQuestions);
        const yearend::Result result = runYearEnd(kEveryOption, S("2009"));
        EXPECT_EQ(result.outcome, yearend::Outcome::Failed);
        EXPECT_EQ(result.failedStep, failing);
        EXPECT_TRUE(boxes->texts().back().contains(yearend::StepName(failing))) << boxes->texts().back().toStdString();
        EXPECT_TRUE(boxes->texts().back().contains(S("The disk is full")));
        EXPECT_EQ(dump().toStdString(), before.toStdString()) << yearend::StepName(failing).toStdString();
    }
}

TEST_P(YearEndTest, TheRightIsCheckedOnTheYearTheRunWrites)
{
    seed();
    const QString before = dump();
    struct Case {
        const char* what;
        std::function<void()> lock;
    };
    const std::vector<Case> cases = {
        {"Posting locked for the taxpayer in 2010",
         [&] { locks::saveTaxpayerLocks(db(), S("ann"), S("2010"), {{S("123"), {false, false, false, false, false, true}}}, true); }},
        {"2010 closed to the user", [&] { locks::saveYearLocks(db(), S("ann"), {S("2010")}, true); }},
    };
    for (const Case& c : cases) {
        db().execute(S("DELETE FROM SECURITY_ACCESS"));
        c.lock();
        const taxpayer::RightCheck allowed = [&](const QString& year, const QString& ref, const QString& f) {
            return !locks::UserLocks::load(db(), S("ann")).refuses(year, ref, S("J.1"), locks::functionIndex(f));
        };
        const yearend::Result result = runYearEnd(kEveryOption, S("2009"), allowed);
        EXPECT_EQ(result.outcome, yearend::Outcome::Stopped) << c.what;
        EXPECT_TRUE(boxes->texts().back().contains(S("2010"))) << c.what;
        EXPECT_EQ(dump().toStdString(), before.toStdString()) << c.what;
    }
}

TEST_P(YearEndTest, RefusesBeforeWritingWithoutAProfileOrAYear)
{
    seed();
    const QString before = dump();
    struct Case {
        const char* refNo;
        const char* ya;
        const char* message;
    };
    const Case cases[] = {
        {"", "2009", "Reference No. expected !"},
        {"123", " ", "Year of Assessment expected !"},
        {"999", "2009", "Record not found !"},  // no profile
        {"123", "20O9", "Record not found !"},  // not a year
        {"123", "1999", "Record not found !"},  // not a year of assessment
    };
    for (const Case& c : cases) {
        yearend::Request r;
        r.refNo = S(c.refNo);
        r.ya = S(c.ya);
        r.options = kEveryOption;
        r.allowed = [](const QString&, const QString&, const QString&) { return true; };
        EXPECT_EQ(yearendtest::RunAnswered(*ctx_, r).outcome, yearend::Outcome::Stopped) << c.message;
        // A refusal of what was typed begins with its fixed words; what follows names it.
        EXPECT_TRUE(boxes->texts().back().startsWith(S(c.message))) << boxes->texts().back().toStdString();
    }
    EXPECT_EQ(dump().toStdString(), before.toStdString());
}

// HouseFour: the checks and questions of a run are values the test reads one at a time, with no
// box shown: a No to one question leaves its kind out, the last Yes lets the run write, and the
// run says how it ended in a box of its own that the window shows. A refusal ends the asking
// with the control to focus; a No to the last question writes nothing.
TEST_P(YearEndTest, HouseFourTheQuestionsAreReadWithoutABox)
{
    seed();
    const QString before = dump();
    const auto request = [](const char* refNo) {
        yearend::Request r;
        r.refNo = S(refNo);
        r.ya = S("2009");
        r.options = kEveryOption;
        r.allowed = [](const QString&, const QString&, const QString&) { return true; };
        return r;
    };

    yearend::Request refused = request("");
    yearend::Questions refusal(ctx_->main, refused);
    const std::optional<msgbox::Box> first = refusal.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (msgbox::Box{S("Reference No. expected !"), msgbox::vbInformation, msgbox::kCaution}));
    refusal.answer(msgbox::vbOK);
    EXPECT_EQ(refusal.next(), std::nullopt);
    EXPECT_FALSE(refusal.agreed());
    EXPECT_EQ(refusal.focus(), S("cboRefNo"));
    const yearend::Result stopped = yearend::run(*ctx_, refused, refusal);
    EXPECT_EQ(stopped.outcome, yearend::Outcome::Stopped);
    EXPECT_EQ(stopped.focus, S("cboRefNo"));
    EXPECT_FALSE(stopped.told);

    // Every question answered Yes but the last: nothing is written.
    yearend::Request declined = request("123");
    yearend::Questions no(ctx_->main, declined);
    int asked = 0;
    for (std::optional<msgbox::Box> box = no.next(); box; box = no.next()) {
        ++asked;
        no.answer(box->text.startsWith(S("Are you sure you want to update")) ? msgbox::vbNo : msgbox::vbYes);
    }
    EXPECT_EQ(asked, kQuestions);
    EXPECT_FALSE(no.agreed());
    EXPECT_EQ(yearend::run(*ctx_, declined, no).outcome, yearend::Outcome::Stopped);
    EXPECT_EQ(dump().toStdString(), before.toStdString());

    yearend::Request r = request("123");
    yearend::Questions questions(ctx_->main, r);
    std::vector<QString> texts;
    while (const std::optional<msgbox::Box> box = questions.next()) {
        texts.push_back(box->text);
        EXPECT_EQ(box->title, msgbox::kCaution);
        EXPECT_EQ(box->style, msgbox::vbQuestion | msgbox::vbYesNo) << box->text.toStdString();
        questions.answer(box->text.startsWith(S("Dividend exists")) ? msgbox::vbNo : msgbox::vbYes);
    }
    ASSERT_EQ(texts.size(), static_cast<size_t>(kQuestions));
    EXPECT_EQ(texts.front(), S("Business Source exists for the following year ! Are you sure you want to overwrite "
                               "the following year Business Source ?"));
    EXPECT_EQ(texts.back(), S("Are you sure you want to update the current year to the following year ?"));
    EXPECT_TRUE(questions.agreed());
    EXPECT_FALSE(r.options.dividend);
    EXPECT_TRUE(r.options.rental);
    const yearend::Result result = yearend::run(*ctx_, r, questions);
    EXPECT_EQ(result.outcome, yearend::Outcome::Done);
    ASSERT_TRUE(result.told);
    EXPECT_EQ(*result.told, (msgbox::Box{S("Year End Processing done !"), msgbox::vbInformation, {}}));
    EXPECT_NE(dump().toStdString(), before.toStdString());

    // The office run's one question names the year and how many it carries.
    yearend::OfficeRequest office;
    office.ya = S("2009");
    office.options = kEveryOption;
    const yearend::OfficeQuestion whole = yearend::AskOffice(ctx_->main, office);
    EXPECT_FALSE(whole.refusal);
    ASSERT_TRUE(whole.question);
    EXPECT_TRUE(whole.question->text.startsWith(
        S("Are you sure you want to update the current year of every taxpayer with a computation of 2009 (1 of them) "
          "to the following year ?")))
        << whole.question->text.toStdString();
    EXPECT_EQ(whole.refs, std::vector<QString>{S("123")});
    office.ya = S("1999");
    EXPECT_EQ(yearend::AskOffice(ctx_->main, office).refusal,
              (msgbox::Box{S("Record not found !"), msgbox::vbExclamation, msgbox::kCaution}));
    EXPECT_TRUE(boxes->shown.empty());
}

// HouseFour: a check the database cannot answer ends the asking with the database's words, as a
// refusal the window shows; nothing leaves the questions as an exception and nothing is written.
TEST_P(YearEndTest, HouseFourACheckTheDatabaseCannotAnswerIsARefusal)
{
    seed();
    db().execute(S("ALTER TABLE YEAR_ASSESSMENT RENAME TO YEAR_ASSESSMENT_AWAY"));
    yearend::Request r;
    r.refNo = S("123");
    r.ya = S("2009");
    r.options = kEveryOption;
    r.allowed = [](const QString&, const QString&, const QString&) { return true; };
    std::optional<yearend::Questions> questions;
    ASSERT_NO_THROW(questions.emplace(ctx_->main, r));
    const std::optional<msgbox::Box> box = questions->next();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->style, msgbox::vbCritical);
    EXPECT_TRUE(box->text.contains(S("YEAR_ASSESSMENT"), Qt::CaseInsensitive)) << box->text.toStdString();
    questions->answer(msgbox::vbOK);
    EXPECT_EQ(questions->next(), std::nullopt);
    EXPECT_FALSE(questions->agreed());
    EXPECT_EQ(yearend::run(*ctx_, r, *questions).outcome, yearend::Outcome::Stopped);
    EXPECT_TRUE(boxes->shown.empty());
}

// Each question about existing next-year rows: No leaves that kind out (and its rows as they
// were); the balance sheet's question about the sources never ticks the option by itself.
TEST_P(YearEndTest, AsksBeforeReplacingNextYearRows)
{
    seed();
    struct Case {
        const char* question;  // the beginning of the question answered No
        bool yearend::Options::*option;
        const char* table;  // a table whose next-year rows stay as they were
        const char* where;
    };
    const Case cases[] = {
        {"Business Source exists", &yearend::Options::currentYear, "BUSINESS_SOURCE", "BC_YA = '2010'"},
        {"Opening Balance exists", &yearend::Options::currentYear, "OPENING_BALANCE_DE", "OB_KEY = 1"},
        {"Balance Sheet exists", &yearend::Options::balanceSheet, "BALANCE_SHEET", "BS_YA = '2010'"},
        {"Profit & Loss Account exists", &yearend::Options::profitLoss, "PROFIT_LOSS_ACCOUNT", "PL_YA = '2010'"},
        {"Adjustment to adjusted income exists", &yearend::Options::profitLoss, "INCOME_ADJ_NON_ALLOW_LOSS", "NL_YA = '2010'"},
        {"Rental exists", &yearend::Options::rental, "INCOME_OS_RENTAL", "OS_KEY = 6"},
        {"Dividend exists", &yearend::Options::dividend, "INCOME_OS_DIVIDEND", "OS_KEY = 6"},
        {"Employment income exists", &yearend::Options::employment, "PRECEDING_YEAR_DETAIL", "PY_KEY = 2"},
    };
    for (const Case& c : cases) {
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(S(c.table), S(c.where));
        const auto rowsOf = [&] {
            QStringList rows;
            db::Recordset rs = db().query(sql);
            while (rs.next())
                for (int i = 0; i < rs.columnCount(); ++i)
                    rows << cell(rs.value(i));
            return rows;
        };
        const QStringList kept = rowsOf();
        yearend::Options only;
        only.*(c.option) = true;
        // Every question is answered Yes but the one of the case.
        auto answering = std::make_shared<Answering>();
        answering->no = S(c.question);
        const auto previous = msgbox::install(answering);
        const yearend::Result result = runYearEnd(only);
        msgbox::install(previous);
        EXPECT_TRUE(std::any_of(answering->texts.begin(), answering->texts.end(),
                                [&](const QString& t) { return t.startsWith(answering->no); }))
            << c.question;
        EXPECT_FALSE(lastOptions.*(c.option)) << c.question;
        EXPECT_EQ(rowsOf(), kept) << c.question;
    }

    // The balance sheet alone, with no business source in the next year: the user is asked
    // whether to carry the sources; No leaves "Update Current Y/A" unticked.
    db().execute(S("DELETE FROM BUSINESS_SOURCE WHERE BC_YA = '2010'"));
    boxes->answers.clear();
    boxes->queue(msgbox::vbNo);   // carry the sources too ?
    boxes->queue(msgbox::vbYes);  // overwrite the balance sheet
    boxes->queue(msgbox::vbYes);  // final confirmation
    yearend::Options bs;
    bs.balanceSheet = true;
    EXPECT_EQ(runYearEnd(bs).outcome, yearend::Outcome::Done);
    EXPECT_FALSE(lastOptions.currentYear);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM BUSINESS_SOURCE WHERE BC_YA = '2010'")).toInt(), 0);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM BALANCE_SHEET WHERE BS_YA = '2010'")).toInt(), 1);
}

// The sources' question names the kind of source that the carry would replace, and only a kind
// the taxpayer has in both years: a partner without a business of his own is asked about his
// partnership sources, never about a "Business Source" he does not have; No leaves the next
// year's sources as they were.
TEST_P(YearEndTest, ClerkFifthTheSourcesQuestionNamesOnlyTheSourcesTheTaxpayerHas)
{
    seed();
    add("TAXP_PARTNERSHIP", {{S("PS_KEY"), S("123")}, {S("PS_PREFIX"), S("OG")}, {S("PS_YA"), S("2010")},
                             {S("PS_SOURCENO"), 1}, {S("PS_SOURCEKEY"), 1}, {S("PS_COM_NAME"), S("Entered for 2010")}});
    const QString partnership =
        S("Partnership Source exists for the following year ! Are you sure you want to overwrite the following year "
          "Partnership Source ?");
    yearend::Options sources;
    sources.currentYear = true;
    const auto asked = [&](const QString& no) {
        auto answering = std::make_shared<Answering>();
        answering->no = no;
        const auto previous = msgbox::install(answering);
        runYearEnd(sources);
        msgbox::install(previous);
        return answering->texts;
    };
    // Business and partnership sources in both years: each kind is asked about by its name.
    const std::vector<QString> both = asked(S("nothing"));
    EXPECT_TRUE(std::find(both.begin(), both.end(), partnership) != both.end());
    EXPECT_TRUE(std::any_of(both.begin(), both.end(), [](const QString& t) {
        return t.startsWith(S("Business Source exists for the following year"));
    }));

    // A partner without a business of his own.
    db().execute(S("DELETE FROM BUSINESS_SOURCE"));
    db().execute(S("UPDATE TAXP_PARTNERSHIP SET PS_COM_NAME = 'Entered for 2010' WHERE PS_KEY = '123' AND PS_YA = '2010'"));
    const std::vector<QString> declined = asked(partnership);
    EXPECT_TRUE(std::find(declined.begin(), declined.end(), partnership) != declined.end());
    for (const QString& t : declined)
        EXPECT_FALSE(t.startsWith(S("Business Source"))) << t.toStdString();
    EXPECT_EQ(db().scalar(S("SELECT PS_COM_NAME FROM TAXP_PARTNERSHIP WHERE PS_KEY = '123' AND PS_YA = '2010'")).toString(),
              S("Entered for 2010"));
}

TEST_P(YearEndTest, TheLastYearOfTheListGainsItsSuccessor)
{
    seed();
    db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_YA = '2026'"));
    db().execute(S("DELETE FROM YEAR_ASSESSMENT WHERE YA = '2027'"));
    yearend::Options emp;
    emp.employment = true;
    boxes->queue(msgbox::vbYes);
    const yearend::Result result = runYearEnd(emp, S("2026"));
    ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2027'")).toInt(), 1);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_YA = '2027' AND TC_REF_NO = '123'")).toInt(), 1);
}

// A next year without an other-source record gains one when the dividends and the rents are carried
// together: the record the dividends make is the one the rents fill, with both kinds' figures and
// lines and 0 in every other figure.
TEST_P(YearEndTest, DividendsAndRentsCarriedTogetherMakeOneNextYearRecord)
{
    seed();
    for (const char* table : {"INCOME_OS_DIVIDEND", "INCOME_OS_RENTAL", "INCOME_OTHERSOURCE"})
        db().execute(QStringLiteral("DELETE FROM %1 WHERE OS_KEY = 6").arg(S(table)));
    yearend::Options kinds;
    kinds.dividend = true;
    kinds.rental = true;
    boxes->queue(msgbox::vbYes);
    const yearend::Result result = runYearEnd(kinds);
    ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();

    db::Recordset rs =
        db().query(S("SELECT OS_KEY, OS_REF_PREFIX, OS_DV_NET_DIVIDEND, OS_DV_GROSS_DIVIDEND, OS_RT_GROSS_RENTAL, "
                     "OS_INT_GROSS_INTEREST FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = '123' AND OS_YA = '2010'"));
    ASSERT_EQ(rs.recordCount(), 1);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.text(S("OS_REF_PREFIX")), S("OG"));
    EXPECT_EQ(rs.text(S("OS_DV_NET_DIVIDEND")), S("730.00"));
    EXPECT_EQ(rs.text(S("OS_DV_GROSS_DIVIDEND")), S("1,000.00"));
    EXPECT_EQ(rs.text(S("OS_RT_GROSS_RENTAL")), S("24,000.00"));
    EXPECT_EQ(rs.text(S("OS_INT_GROSS_INTEREST")), S("0"));
    const QVariant key = rs.value(S("OS_KEY"));
    for (const auto& [table, lines] :
         {std::pair{"INCOME_OS_DIVIDEND", 2}, std::pair{"INCOME_OS_RENTAL", 1}, std::pair{"INCOME_OS_RENTAL_DE", 1}})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OS_KEY = ?").arg(S(table)), {key}).toInt(),
                  lines)
            << table;
}

// --- the whole office -------------------------------------------------------------------------------

// The office-wide run carries a taxpayer as the single run does when every question is answered
// Yes: the next year of the seed is the one of the single run's golden file.
TEST_P(YearEndTest, TheOfficeRunCarriesATaxpayerAsHisOwnRunDoes)
{
    seed();
    yearend::OfficeRequest r = officeRun(kEveryOption);
    queueYes(1);
    const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
    ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
    EXPECT_EQ(result.carried, 1);
    EXPECT_TRUE(boxes->sawText(S("Year End Processing done ! 1 of 1 taxpayers carried forward to 2010.")))
        << boxes->texts().back().toStdString();
    QFile f(QStringLiteral(MOVREL_YEAREND_GOLDEN_DIR "/yearend_next_year.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump().toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

// Five taxpayers with an employment of 2009, two to a commit: one whose computation fails after
// his employment was carried is left as he was, one without the right is left out, the others
// are carried; each taxpayer's progress names him, and Cancel stops the run between two
// taxpayers with what was carried kept.
TEST_P(YearEndTest, TheOfficeRunKeepsEachTaxpayerWholeAndStopsBetweenTwo)
{
    const QStringList refs = {S("201"), S("202"), S("203"), S("204"), S("205")};
    seedEmployees(refs);
    const auto carried = [&] { return carriedOf(refs); };
    yearend::Options employment;
    employment.employment = true;
    std::vector<yearend::OfficeProgress> told;
    yearend::OfficeRequest r;
    r.ya = S("2009");
    r.options = employment;
    r.taxpayersPerCommit = 2;
    r.allowed = [](const QString&, const QString& ref, const QString&) { return ref != QLatin1String("205"); };
    r.beforeStep = [](const QString& ref, yearend::Step s) {
        if (ref == QLatin1String("203") && s == yearend::Step::Computation)
            throw db::DbError(S("The disk is full"));
    };
    r.progress = [&](const yearend::OfficeProgress& p) {
        told.push_back(p);
        return true;
    };
    queueYes(1);
    yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
    ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
    EXPECT_EQ(carried(), (QStringList{S("201"), S("202"), S("204")}));
    // Nothing of the failed taxpayer's carry is left: neither his employer nor his computation.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAXP_EMPLOYMENT WHERE EM_KEY = '203' AND EM_YA = '2010'")).toInt(),
              0);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = '203' AND TC_YA = '2010'")).toInt(),
              0);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = '204' AND TC_YA = '2010'")).toInt(),
              1);
    EXPECT_EQ(result.carried, 3);
    EXPECT_EQ(result.refused, 1);
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].first, S("203"));
    const QString summary = boxes->texts().back();
    EXPECT_TRUE(summary.startsWith(S("Year End Processing done ! 3 of 5 taxpayers carried forward to 2010.")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(S("1 left out")));
    EXPECT_TRUE(summary.contains(S("203: the next year's tax computation: The disk is full"))) << summary.toStdString();
    ASSERT_EQ(told.size(), 5u);
    EXPECT_TRUE(told[0].text().startsWith(S("Taxpayer 1 of 5: 201 Taxpayer 201 - about ")))
        << told[0].text().toStdString();
    EXPECT_EQ(told[4].msLeft, 0);

    // Cancel after the second taxpayer: the two are carried, the others stay as they were.
    db().execute(S("DELETE FROM INCOME_EMPLOYMENT WHERE EI_YA = '2010'"));
    r.beforeStep = {};
    r.progress = [](const yearend::OfficeProgress& p) { return p.done < 2; };
    queueYes(1);
    result = yearendtest::RunOfficeAnswered(*ctx_, r);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(carried(), (QStringList{S("201"), S("202")}));
    EXPECT_TRUE(boxes->texts().back().startsWith(S("Year End Processing cancelled after 2 of 5 taxpayers: 2 carried")))
        << boxes->texts().back().toStdString();

    // No to the question writes nothing.
    db().execute(S("DELETE FROM INCOME_EMPLOYMENT WHERE EI_YA = '2010'"));
    boxes->queue(msgbox::vbNo);
    EXPECT_EQ(yearendtest::RunOfficeAnswered(*ctx_, r).outcome, yearend::Outcome::Stopped);
    EXPECT_TRUE(carried().isEmpty());
}

// An office run reads the scale of tax charged once for each group of taxpayers it commits
// together, and looks for the next year of assessment only until it finds it. Five taxpayers two
// to a commit, their incomes in different bands, the next year neither in the years of assessment
// nor in the scale table (the first computation of a group stores it from the scale file): each
// next-year computation holds what it holds when it is worked out again on its own, reading the
// scale itself, and the year is added once.
TEST_P(YearEndTest, SharedSpeedTheScaleReadOnceAGroupGivesEachTaxpayerTheFiguresOfHisOwnComputation)
{
    const QStringList refs = {S("301"), S("302"), S("303"), S("304"), S("305")};
    seedEmployees(refs);
    const QStringList incomes = {S("15,000"), S("40,000"), S("90,000"), S("250,000"), S("600,000")};
    for (qsizetype i = 0; i < refs.size(); ++i)
        db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_GROSS = ?, EI_STATUTORY_INCOME = ? WHERE EI_REF_NO = ?"),
                     {incomes[i], incomes[i], refs[i]});
    db().execute(S("DELETE FROM YEAR_ASSESSMENT WHERE TRIM(YA) = '2010'"));
    db().execute(S("DELETE FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = '2010'"));
    yearend::OfficeRequest r = officeRun(employmentOnly(), 2);
    queueYes(1);
    const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
    ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
    ASSERT_EQ(result.carried, 5) << boxes->texts().back().toStdString();
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE TRIM(YA) = '2010'")).toInt(), 1);

    QStringList taxes;
    for (const QString& ref : refs) {
        const qint64 key =
            db().scalar(S("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = '2010'"), {ref})
                .toLongLong();
        ASSERT_GT(key, 0) << ref.toStdString();
        const QStringList carried = computation::StoredComputationFigures(db(), key);
        computation::RecomputeComputation(*ctx_, key);
        EXPECT_EQ(carried, computation::StoredComputationFigures(db(), key)) << ref.toStdString();
        taxes << db().scalar(S("SELECT TC_INCOME_TAX_CHARGED FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {key}).toString();
    }
    // The incomes fall in different bands of the scale: each taxpayer's tax is his own.
    taxes.removeDuplicates();
    EXPECT_EQ(taxes.size(), refs.size()) << taxes.join(S(", ")).toStdString();
}

// The database fails part-way through the run, four taxpayers to a commit: on the embedded files
// the disk fills (the file may grow by a few pages only, so that a statement finds no room and the
// engine rolls its transaction back by itself), on the server the connection is cut at the tenth
// taxpayer. The run stops there: the groups committed before are carried, each taxpayer whole,
// and nobody from the first of the open group on is, nor commits on his own; the message names
// both, exactly.
TEST_P(YearEndTest, TheOfficeRunMeetingAFullDiskPartWayStopsWithWholeGroupsAndSaysWhich_OfficeWhole)
{
    const QStringList refs = numberedRefs(201, 230);
    seedEmployees(refs);
    yearend::OfficeRequest r = officeRun(employmentOnly(), 4);
    const bool server = GetParam() == Engine::PostgreSQL;
    std::unique_ptr<db::Connection> admin;
    if (server) {
        admin = std::make_unique<db::Connection>();
        admin->open(pg_->connectionText());
        const QVariant pid = db().scalar(S("SELECT pg_backend_pid()"));
        r.beforeStep = [&, pid](const QString& ref, yearend::Step) {
            if (ref != QLatin1String("210") || !admin->isOpen())
                return;
            admin->scalar(S("SELECT pg_terminate_backend(?)"), {pid});
            admin->close();
        };
    } else {
        const qint64 pages = db().scalar(S("PRAGMA page_count")).toLongLong();
        db().execute(S("PRAGMA max_page_count = %1").arg(pages + 3));
    }
    queueYes(1);
    const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
    if (!server)
        db().execute(S("PRAGMA max_page_count = 1073741823"));

    ASSERT_FALSE(result.stoppedBy.isEmpty()) << boxes->texts().back().toStdString();
    const QStringList carried = carriedOf(refs);
    ASSERT_GT(carried.size(), 0);
    ASSERT_LT(carried.size(), refs.size());
    // Whole groups, the first ones: nobody carried outside his group.
    EXPECT_EQ(carried.size() % 4, 0) << carried.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(carried, refs.mid(0, carried.size()));
    if (server) {
        EXPECT_EQ(carried, refs.mid(0, 8));
    }
    EXPECT_EQ(result.carried, carried.size());
    EXPECT_TRUE(result.failed.empty());
    const QStringList left = refs.mid(carried.size());
    EXPECT_EQ(QStringList(result.leftAsTheyWere.begin(), result.leftAsTheyWere.end()), left);
    // Nothing of theirs reached the next year: neither an employer nor a computation.
    for (const char* sql : {"SELECT COUNT(*) FROM TAXP_EMPLOYMENT WHERE EM_YA = '2010' AND EM_KEY >= ?",
                            "SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_YA = '2010' AND TC_REF_NO >= ?"})
        EXPECT_EQ(db().scalar(S(sql), {left.front()}).toInt(), 0) << sql;

    const QString summary = boxes->texts().back();
    EXPECT_TRUE(summary.startsWith(S("Year End Processing stopped at taxpayer "))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(S("Carried forward to 2010, each whole: %1 taxpayer(s), from 201 to %2.")
                                     .arg(carried.size())
                                     .arg(carried.back())))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(S("As they were: %1 taxpayer(s), from %2 to 230.").arg(left.size()).arg(left.front())))
        << summary.toStdString();
    if (!server) {
        EXPECT_TRUE(summary.contains(QString::fromLatin1(db::kDiskFullMessage))) << summary.toStdString();
    }
}

// The sources, the employers and the items of an employment record are copied inside the engine:
// each next-year row holds what the current year's holds, column by column, whatever the value
// (a text with a quote, a question mark and letters beyond Latin, an empty text, a fraction, a
// 29 February, NULL), but for the columns the carry sets (the year, the record's new key, the
// emptied spare column). A kind of source the current year lacks leaves the next year's alone.
TEST_P(YearEndTest, SharedSpeedRowsCopiedInTheEngineHoldWhatTheCurrentYearHolds)
{
    seed();
    const QString awkward = QString::fromUtf8("O'Neil ? & S\xc3\xb6hne \xe2\x80\x94 \xe6\xa0\xaa\xe5\xbc\x8f");
    db().execute(S("UPDATE BUSINESS_SOURCE SET BC_BUS_REG_NO = ?, BC_TYPE = ? WHERE BC_YA = '2009' AND BC_SOURCEKEY = 2"),
                 {awkward, S("")});
    db().execute(S("UPDATE INCOME_EMPLOYMENT2 SET EIG_GRATUITY = ?, EIG_PERIODSERVICE1 = ?, EIG_YEAR = ? WHERE EI_KEY = 9"),
                 {1234.5678, QDate(2012, 2, 29), 7});
    db().execute(S("UPDATE TAXP_EMPLOYMENT SET EM_STAFFNO = ?, EM_EMP_DESIGNATION = ? WHERE EM_SOURCEKEY = 2"),
                 {awkward, S("")});
    // The partnership of 2009 gone, one of 2010 entered.
    db().execute(S("DELETE FROM TAXP_PARTNERSHIP"));
    add("TAXP_PARTNERSHIP", {{S("PS_KEY"), S("123")}, {S("PS_PREFIX"), S("OG")}, {S("PS_YA"), S("2010")},
                             {S("PS_SOURCENO"), 1}, {S("PS_SOURCEKEY"), 1}, {S("PS_COM_NAME"), S("Entered for 2010")}});
    queueYes(kQuestions);
    ASSERT_EQ(runYearEnd(kEveryOption).outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();

    // The rows of a table under the current year's (`before`) and the next year's condition, in
    // the same order, column by column: equal but for `set`.
    const auto sameBut = [&](const char* table, const char* before, const char* after, const char* order,
                             const QStringList& set) {
        db::Recordset was = db().query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(S(table), S(before), S(order)));
        db::Recordset is = db().query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(S(table), S(after), S(order)));
        ASSERT_GT(was.recordCount(), 0) << table;
        ASSERT_EQ(was.recordCount(), is.recordCount()) << table;
        while (was.next() && is.next()) {
            for (const QString& column : was.columnNames()) {
                if (!set.contains(column, Qt::CaseInsensitive)) {
                    EXPECT_EQ(cell(is.value(column)).toStdString(), cell(was.value(column)).toStdString())
                        << table << "." << column.toStdString();
                }
            }
        }
    };
    sameBut("BUSINESS_SOURCE", "BC_YA = '2009'", "BC_YA = '2010'", "BC_SOURCEKEY", {S("BC_YA")});
    sameBut("TAXP_EMPLOYMENT", "EM_YA = '2009'", "EM_YA = '2010'", "EM_SOURCEKEY", {S("EM_YA")});
    EXPECT_EQ(db().scalar(S("SELECT BC_BUS_REG_NO FROM BUSINESS_SOURCE WHERE BC_YA = '2010' AND BC_SOURCEKEY = 2"))
                  .toString(),
              awkward);
    const qint64 carried =
        db().scalar(S("SELECT EI_KEY FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = '123' AND EI_YA = '2010'")).toLongLong();
    ASSERT_NE(carried, 9);
    const QByteArray next = QByteArray::number(carried);
    for (const auto& [table, order, spare] :
         {std::tuple{"INCOME_EMPLOYMENT2", "EI_KEY", ""}, std::tuple{"INCOME_EMP_RECEIPT", "EIR_ID", "EIR_1"},
          std::tuple{"INCOME_EMP_TA", "EITA_ID", "EITA_1"}, std::tuple{"INCOME_EMP_BENEFIT_DET", "EIBD_ID", "EIBD_1"}})
        sameBut(table, "EI_KEY = 9", ("EI_KEY = " + next).constData(), order, {S("EI_KEY"), S(spare)});
    EXPECT_DOUBLE_EQ(db().scalar(S("SELECT EIG_GRATUITY FROM INCOME_EMPLOYMENT2 WHERE EI_KEY = ?"), {carried}).toDouble(),
                     1234.5678);
    EXPECT_EQ(db().scalar(S("SELECT EIG_PERIODSERVICE1 FROM INCOME_EMPLOYMENT2 WHERE EI_KEY = ?"), {carried}).toDate(),
              QDate(2012, 2, 29));
    EXPECT_EQ(db().scalar(S("SELECT EITA_1 FROM INCOME_EMP_TA WHERE EI_KEY = ?"), {carried}).toString(), S(""));

    // No partnership in 2009: the one of 2010 stays as entered.
    EXPECT_EQ(db().scalar(S("SELECT PS_COM_NAME FROM TAXP_PARTNERSHIP WHERE PS_KEY = '123' AND PS_YA = '2010'")).toString(),
              S("Entered for 2010"));
}

// The records of both years, their keys interleaved, are each kept to their year (the first
// other-source record of each year is found in one read with the other year's): the first record
// of each year is the one carried from or into, only the current year's are carried, each in the
// order of their keys, and every next-year record that the carry replaces goes.
void YearEndTest::carryRecordsOfBothYears(bool wholeOffice)
{
    seed();
    // Partnerships: one of 2010 with its own share of source 1's reinvestment balance, between two
    // of 2009 (source 1 carries 100 forward, source 2 carries 5).
    add("INCOME_PARTNERSHIP", {{S("PN_KEY"), 2}, {S("PN_YA"), S("2010")}, {S("PN_REF_NO"), S("123")},
                               {S("PS_SOURCE"), 1}, {S("PS_P7A_YEAR_SHARE"), S("30")}, {S("PS_P7A_CF"), S("999")}});
    add("INCOME_PARTNERSHIP", {{S("PN_KEY"), 3}, {S("PN_YA"), S("2009")}, {S("PN_REF_NO"), S("123")},
                               {S("PS_SOURCE"), 2}, {S("PS_P7A_CF"), S("5")}});
    // Other sources: a record of 2010 before the seed's (key 6), and a second of 2009 after its (key 4).
    add("INCOME_OTHERSOURCE", {{S("OS_KEY"), 3}, {S("OS_YA"), S("2010")}, {S("OS_REF_NO"), S("123")},
                               {S("OS_DV_NET_DIVIDEND"), S("2.00")}});
    add("INCOME_OTHERSOURCE", {{S("OS_KEY"), 8}, {S("OS_YA"), S("2009")}, {S("OS_REF_NO"), S("123")},
                               {S("OS_DV_NET_DIVIDEND"), S("9.00")}});
    // The 2009 record without rental details, the 2010 one with one (which goes) and the second
    // 2009 record with one (which is not the one carried).
    db().execute(S("DELETE FROM INCOME_OS_RENTAL_DE WHERE OS_KEY = 4"));
    for (int key : {3, 8})
        add("INCOME_OS_RENTAL_DE", {{S("OS_KEY"), key}, {S("RT_KEY"), 1}, {S("RTE_KEY"), 1}, {S("RTE_AMOUNT"), S("5.00")}});
    // Preceding years: a second header of 2010 (key 3) and of 2009 (key 4), each with a generated line.
    add("PRECEDING_YEAR", {{S("PY_KEY"), 3}, {S("PY_REF_NO"), S("123")}, {S("PY_YA"), S("2010")}});
    add("PRECEDING_YEAR_DETAIL", {{S("PY_KEY"), 3}, {S("PY_DKEY"), 1}, {S("PY_AMOUNT"), S("7")}, {S("PY_MODE"), S("E")}});
    add("PRECEDING_YEAR_DETAIL", {{S("PY_KEY"), 3}, {S("PY_DKEY"), 2}, {S("PY_AMOUNT"), S("8")}, {S("PY_MODE"), S("P")}});
    add("PRECEDING_YEAR", {{S("PY_KEY"), 4}, {S("PY_REF_NO"), S("123")}, {S("PY_YA"), S("2009")}});
    add("PRECEDING_YEAR_DETAIL", {{S("PY_KEY"), 4}, {S("PY_DKEY"), 1}, {S("PY_AMOUNT"), S("300")}, {S("PY_MODE"), S("E")}});
    // An account and an employment record of 2010 with keys below those of 2009, each with a line.
    add("PROFIT_LOSS_ACCOUNT", {{S("PL_KEY"), 6}, {S("PL_REF_NO"), S("123")}, {S("PL_YA"), S("2010")}});
    add("PL_SALES", {{S("PL_KEY"), 6}, {S("PL_PLTYPE"), 1}, {S("PL_PLFCSKEY"), 1}, {S("PL_AMOUNT"), S("1")}});
    add("INCOME_EMPLOYMENT", {{S("EI_KEY"), 5}, {S("EI_YA"), S("2010")}, {S("EI_REF_NO"), S("123")}});
    add("INCOME_EMP_RECEIPT", {{S("EI_KEY"), 5}, {S("EIR_ID"), 1}, {S("EIR_AMOUNT"), S("1")}});
    ASSERT_TRUE(carryEveryOption(wholeOffice));
    // Reinvestment (kind 4) brought forward: source 1's 100 with 2010's own 30, then source 2's 5;
    // nothing of the 2010 record's own carried-forward figure.
    EXPECT_EQ(rowsOf(S("SELECT D.OBD_LINE, D.OBD_SOURCENO, D.OBD_AMOUNT FROM OPENING_BALANCE_DE D, OPENING_BALANCE H "
                     "WHERE D.OB_KEY = H.OB_KEY AND H.OB_YA = '2010' AND D.OBD_ID = 4 ORDER BY D.OBD_LINE")),
              (QStringList{S("1 | 1 | 130.00"), S("2 | 2 | 5.00")}));
    // The dividends of the first 2009 record go into the first 2010 record; the other stays.
    EXPECT_EQ(rowsOf(S("SELECT OS_KEY, OS_DV_NET_DIVIDEND FROM INCOME_OTHERSOURCE WHERE OS_YA = '2010' ORDER BY OS_KEY")),
              (QStringList{S("3 | 730.00"), S("6 | 1.00")}));
    EXPECT_EQ(rowsOf(S("SELECT OS_KEY, COUNT(*) FROM INCOME_OS_RENTAL WHERE OS_KEY IN (3, 6) GROUP BY OS_KEY ORDER BY OS_KEY")),
              (QStringList{S("3 | 1"), S("6 | 1")}));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM INCOME_OS_RENTAL_DE WHERE OS_KEY = 3")).toInt(), 0);
    // Every 2010 header loses its generated lines; the first takes those of both 2009 headers.
    EXPECT_EQ(rowsOf(S("SELECT PY_KEY, PY_DKEY, PY_AMOUNT, PY_MODE FROM PRECEDING_YEAR_DETAIL WHERE PY_KEY IN (2, 3) "
                     "ORDER BY PY_KEY, PY_DKEY")),
              (QStringList{S("2 | 1 | 800 | P"), S("2 | 2 | 1,000 | E"), S("2 | 3 | 300 | E"), S("3 | 1 | 8 | P")}));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM PRECEDING_YEAR WHERE PY_YA = '2010'")).toInt(), 2);
    // The accounts and employment records of 2010 are replaced by one copy each of 2009's, their
    // lines gone with them.
    for (const char* sql : {"SELECT COUNT(*) FROM PROFIT_LOSS_ACCOUNT WHERE PL_KEY = 6",
                            "SELECT COUNT(*) FROM PL_SALES WHERE PL_KEY = 6",
                            "SELECT COUNT(*) FROM INCOME_EMPLOYMENT WHERE EI_KEY = 5",
                            "SELECT COUNT(*) FROM INCOME_EMP_RECEIPT WHERE EI_KEY = 5"})
        EXPECT_EQ(db().scalar(S(sql)).toInt(), 0) << sql;
    EXPECT_EQ(rowsOf(S("SELECT A.PL_NAME, S.PL_DESC FROM PROFIT_LOSS_ACCOUNT A, PL_SALES S WHERE A.PL_YA = '2010' AND "
                     "S.PL_KEY = A.PL_KEY")),
              (QStringList{S("Ali bin Abu | Goods")}));
    EXPECT_EQ(rowsOf(S("SELECT EI_CASH_RECEIPT FROM INCOME_EMPLOYMENT WHERE EI_YA = '2010'")), (QStringList{S("50,000")}));
}

TEST_P(YearEndTest, SharedSpeedTheRecordsOfBothYearsKeepEachToItsYear)
{
    carryRecordsOfBothYears(false);
}
TEST_P(YearEndTest, SharedSpeedTheRecordsOfBothYearsKeepEachToItsYearInTheOfficeRun)
{
    carryRecordsOfBothYears(true);
}

// --- the writes of a taxpayer sent together ---------------------------------------------------------

// While it lives, each write inside a taxpayer's part of the office run waits for its answer
// before the next statement goes, and a new row's key is read (under its lock) before the row is
// written, as the run sent them before they travelled together.
struct WritesOneAtATime {
    WritesOneAtATime()
    {
        db::setPartWritesSentAhead(false);
        db::setNewKeysTakenInStatement(false);
        yearend::setDetailsWrittenWithHeader(false);
    }
    ~WritesOneAtATime()
    {
        db::setPartWritesSentAhead(true);
        db::setNewKeysTakenInStatement(true);
        yearend::setDetailsWrittenWithHeader(true);
    }
    WritesOneAtATime(const WritesOneAtATime&) = delete;
    WritesOneAtATime& operator=(const WritesOneAtATime&) = delete;
};

// How a run sends a taxpayer's writes: each waiting for its answer, as it sent them first; sent
// together, a header's copy and its detail rows' copies (and deletes) in one statement on a
// server; or sent together, each detail table's copy and delete a statement of its own.
enum class Sending { OneAtATime, Together, DetailsApart };

struct SentAs {
    explicit SentAs(Sending how)
    {
        if (how == Sending::OneAtATime)
            oneAtATime.emplace();
        yearend::setDetailsWrittenWithHeader(how == Sending::Together);
    }
    ~SentAs() { yearend::setDetailsWrittenWithHeader(true); }
    SentAs(const SentAs&) = delete;
    SentAs& operator=(const SentAs&) = delete;
    std::optional<WritesOneAtATime> oneAtATime;
};

// Each taxpayer's writes sent at his turn, not held for his group's taxpayers together, for a scope:
// for the tests of how one taxpayer's writes travel (those of a group together: ServerGroups).
struct GroupWritesApart {
    GroupWritesApart() { yearend::setGroupWritesTogether(false); }
    ~GroupWritesApart() { yearend::setGroupWritesTogether(true); }
    GroupWritesApart(const GroupWritesApart&) = delete;
    GroupWritesApart& operator=(const GroupWritesApart&) = delete;
};

// Every table of the database, each row with every column named, the rows sorted: keys included.
std::map<QString, std::string> everyTableOf(db::Connection& c)
{
    std::map<QString, std::string> out;
    for (const QString& t : c.tableNames()) {
        if (t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1").arg(t));
        QStringList rows;
        while (rs.next()) {
            QStringList cells;
            for (int i = 0; i < rs.columnCount(); ++i)
                cells << rs.columnNames()[i].toUpper() + S("=") + cell(rs.value(i));
            rows << cells.join(S(" | "));
        }
        rows.sort();
        out[t.toUpper()] = rows.join(QLatin1Char('\n')).toStdString();
    }
    return out;
}

// Every table's rows as they stand, kept beside them (another schema, a database in memory) and put
// back on demand: two runs then start from the very same rows, new keys and all.
class KeptRows {
public:
    KeptRows(db::Connection& c, bool server) : c_(c)
    {
        for (const QString& t : c.tableNames())
            if (!t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                tables_ << t;
        if (server)
            c_.execute(S("CREATE SCHEMA kept"));
        else
            c_.execute(S("ATTACH DATABASE ':memory:' AS kept"));
        for (const QString& t : tables_)
            c_.execute(QStringLiteral("CREATE TABLE kept.%1 AS SELECT * FROM %1").arg(t));
    }
    void putBack()
    {
        db::Transaction tx(c_);
        for (const QString& t : tables_) {
            c_.execute(QStringLiteral("DELETE FROM %1").arg(t));
            c_.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM kept.%1").arg(t));
        }
        tx.commit();
    }

private:
    db::Connection& c_;
    QStringList tables_;
};

// The office run, two taxpayers to a commit, over the taxpayer of every kind and six employees:
// the database refuses the next year's employer of 203 (a write sent ahead that fails) and the
// copy of a benefit line of 206 (a detail row of a record copied with its header), and 204's
// computation fails after his other writes were sent. Run from the same rows, whether each write
// waits for its answer, a taxpayer's writes travel together with each header's detail rows copied
// and deleted in the header's statement, or together with each detail table's its own, the next
// year holds the same rows table by table (new keys and all), the same taxpayers are carried and
// the summary says the same; the refused and the failed taxpayers are as they were.
TEST_P(YearEndTest, ServerSpeedTheOfficeRunStoresTableByTableWhatItsWritesOneAtATimeStore)
{
    seed();
    const QStringList refs = {S("201"), S("202"), S("203"), S("204"), S("205"), S("206")};
    seedEmployees(refs);
    for (const auto& [key, desc] : {std::pair{201, "Car"}, std::pair{206, "Refused"}}) {
        add("INCOME_EMP_BENEFIT", {{S("EI_KEY"), key}, {S("EIB_ID"), 1}, {S("EIB_DESC"), S(desc)}, {S("EIB_AMOUNT"), S("900")}});
        add("INCOME_EMP_BENEFIT_DET",
            {{S("EI_KEY"), key}, {S("EIB_ID"), 1}, {S("EIBD_ID"), 1}, {S("EIBD_DESC"), S(desc)}, {S("EIBD_AMOUNT"), S("900")}});
    }
    if (GetParam() == Engine::PostgreSQL) {
        db().execute(S("CREATE FUNCTION refuse_employer() RETURNS trigger AS $body$ BEGIN IF NEW.em_key = '203' AND "
                       "NEW.em_ya = '2010' THEN RAISE EXCEPTION 'employer refused'; END IF; RETURN NEW; END $body$ "
                       "LANGUAGE plpgsql"));
        db().execute(S("CREATE TRIGGER refuse_employer BEFORE INSERT ON TAXP_EMPLOYMENT FOR EACH ROW EXECUTE "
                       "FUNCTION refuse_employer()"));
        db().execute(S("CREATE FUNCTION refuse_benefit() RETURNS trigger AS $body$ BEGIN IF NEW.eib_desc = 'Refused' "
                       "AND NEW.ei_key <> 206 THEN RAISE EXCEPTION 'benefit refused'; END IF; RETURN NEW; END $body$ LANGUAGE plpgsql"));
        db().execute(S("CREATE TRIGGER refuse_benefit BEFORE INSERT ON INCOME_EMP_BENEFIT FOR EACH ROW EXECUTE "
                       "FUNCTION refuse_benefit()"));
    } else {
        db().execute(S("CREATE TRIGGER refuse_employer BEFORE INSERT ON TAXP_EMPLOYMENT WHEN NEW.EM_KEY = '203' AND "
                       "NEW.EM_YA = '2010' BEGIN SELECT RAISE(ABORT, 'employer refused'); END"));
        db().execute(S("CREATE TRIGGER refuse_benefit BEFORE INSERT ON INCOME_EMP_BENEFIT WHEN NEW.EIB_DESC = "
                       "'Refused' AND NEW.EI_KEY <> 206 BEGIN SELECT RAISE(ABORT, 'benefit refused'); END"));
    }
    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    yearend::OfficeRequest r = officeRun(kEveryOption, 2);
    r.beforeStep = [](const QString& ref, yearend::Step s) {
        if (ref == QLatin1String("204") && s == yearend::Step::Computation)
            throw db::DbError(S("The disk is full"));
    };
    struct Run {
        QString rows;
        QString summary;
        int carried = -1;
        std::vector<QString> failed;
    };
    const auto run = [&](Sending how) {
        kept.putBack();
        const SentAs sent(how);
        queueYes(1);
        const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
        Run out{dump(), boxes->texts().back(), result.carried, {}};
        for (const auto& [ref, why] : result.failed)
            out.failed.push_back(ref);
        return out;
    };
    const Run before = run(Sending::OneAtATime);
    EXPECT_EQ(before.carried, 4) << before.summary.toStdString();
    EXPECT_EQ(before.failed, (std::vector<QString>{S("203"), S("204"), S("206")})) << before.summary.toStdString();
    EXPECT_TRUE(before.summary.contains(S("employer refused"))) << before.summary.toStdString();
    EXPECT_TRUE(before.summary.contains(S("benefit refused"))) << before.summary.toStdString();
    EXPECT_EQ(carriedOf(refs), (QStringList{S("201"), S("202"), S("205")}));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM INCOME_EMP_BENEFIT_DET D, INCOME_EMPLOYMENT E WHERE D.EI_KEY = "
                            "E.EI_KEY AND E.EI_REF_NO = '201' AND E.EI_YA = '2010'"))
                  .toInt(),
              1);
    for (const char* ref : {"203", "204", "206"})
        for (const char* sql : {"SELECT COUNT(*) FROM TAXP_EMPLOYMENT WHERE EM_KEY = ? AND EM_YA = '2010'",
                                "SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = '2010'"})
            EXPECT_EQ(db().scalar(S(sql), {S(ref)}).toInt(), 0) << ref << " " << sql;

    // From the same rows again, each way in turn: every run stores the same.
    for (const Sending how : {Sending::Together, Sending::DetailsApart, Sending::OneAtATime}) {
        const int together = static_cast<int>(how);
        const Run again = run(how);
        EXPECT_EQ(again.rows.toStdString(), before.rows.toStdString()) << together;
        // With each detail table's copy a statement of its own, sent without waiting for its
        // answer, the refused benefit line is answered with the next step's first read, and the
        // summary names that step for 206: the rest of it is the same.
        if (how != Sending::DetailsApart) {
            EXPECT_EQ(again.summary.toStdString(), before.summary.toStdString()) << together;
        }
        EXPECT_EQ(again.carried, before.carried);
        EXPECT_EQ(again.failed, before.failed);
    }
}

// The server's connection is cut in the middle of a taxpayer, after his employment was written
// (its detail rows in the record's statement, or sent after it without their answers), at the
// tenth taxpayer, four to a commit: the run stops there as it did when each write waited for its
// answer, with the same message, the groups committed before carried and nothing of the open
// group's written. (Each taxpayer's writes at his turn: a group's held together meet the cut when
// the group's are sent, ServerGroups below.)
TEST_P(YearEndTest, ServerSpeedAConnectionLostWithWritesUnansweredStopsTheRunAsBefore)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "a connection is lost on a server only (the embedded files' full disk is tested above)";
    const GroupWritesApart apart;
    const QStringList refs = numberedRefs(201, 216);
    seedEmployees(refs);
    yearend::OfficeRequest r = officeRun(employmentOnly(), 4);
    std::vector<QString> summaries;
    for (const Sending how : {Sending::OneAtATime, Sending::Together, Sending::DetailsApart}) {
        const int together = static_cast<int>(how);
        const SentAs sent(how);
        db().execute(S("DELETE FROM TAXP_EMPLOYMENT WHERE EM_YA = '2010'"));
        db().execute(S("DELETE FROM INCOME_EMPLOYMENT WHERE EI_YA = '2010'"));
        db().execute(S("DELETE FROM TAX_COMPUTATION WHERE TC_YA = '2010'"));
        auto admin = std::make_unique<db::Connection>();
        admin->open(pg_->connectionText());
        const QVariant pid = db().scalar(S("SELECT pg_backend_pid()"));
        // Cut once the employment's writes are sent: before the step that follows it.
        r.beforeStep = [&, pid](const QString& ref, yearend::Step s) {
            if (ref != QLatin1String("210") || s != yearend::Step::YearOfAssessment || !admin->isOpen())
                return;
            admin->scalar(S("SELECT pg_terminate_backend(?)"), {pid});
            admin->close();
        };
        queueYes(1);
        const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
        ASSERT_FALSE(result.stoppedBy.isEmpty()) << together << " " << boxes->texts().back().toStdString();
        EXPECT_EQ(carriedOf(refs), refs.mid(0, 8)) << together;
        EXPECT_EQ(result.carried, 8) << together;
        EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAXP_EMPLOYMENT WHERE EM_YA = '2010' AND EM_KEY >= '209'")).toInt(),
                  0)
            << together;
        EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_YA = '2010' AND TC_REF_NO >= '209'"))
                      .toInt(),
                  0)
            << together;
        // The client library's own words for the cut connection follow the program's: which of its
        // texts it gives ("server closed the connection", the server's "terminating connection")
        // depends on whether the statement that meets the cut went alone or in a pipeline, and is
        // left out of the comparison.
        QString summary = boxes->texts().back();
        const qsizetype told = summary.indexOf(S("connects to it again by itself."));
        const qsizetype carried = summary.indexOf(S("\n\nCarried forward"));
        EXPECT_GT(told, 0) << summary.toStdString();
        EXPECT_GT(carried, told) << summary.toStdString();
        if (told > 0 && carried > told)
            summary.remove(told, carried - told);
        summaries.push_back(summary);
    }
    EXPECT_TRUE(summaries[0].startsWith(S("Year End Processing stopped at taxpayer 210 (10 of 16)")))
        << summaries[0].toStdString();
    EXPECT_EQ(summaries[1].toStdString(), summaries[0].toStdString());
    EXPECT_EQ(summaries[2].toStdString(), summaries[0].toStdString());
}

// Another workstation holds taxpayer 203 (locked in a transaction of its own) through the run,
// four to a commit: the reads of a group's taxpayers fetched together before their turns wait for
// his lock, and once it is not granted in time each of them reads at his own turn. Whether the
// reads go ahead or each write waits for its answer, 203 alone fails, saying so, and the others
// are carried whole, the next year's rows the same table by table.
TEST_P(YearEndTest, ServerSpeedATaxpayerAnotherWorkstationHoldsFailsAloneWithReadsAhead)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "another workstation's lock is a server's (the embedded files lock the whole file)";
    const QStringList refs = numberedRefs(201, 206);
    seedEmployees(refs);
    KeptRows kept(db(), true);
    yearend::OfficeRequest r = officeRun(employmentOnly(), 4);
    db::Connection other;
    other.open(pg_->connectionText());
    std::vector<std::pair<QString, QString>> runs;
    for (const Sending how : {Sending::OneAtATime, Sending::Together}) {
        const int together = static_cast<int>(how);
        kept.putBack();
        const SentAs sent(how);
        db::Transaction held(other);
        other.lockName(S("TAXPAYER 203"));
        other.scalar(S("SELECT 1"));
        queueYes(1);
        const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
        held.rollback();
        EXPECT_TRUE(result.stoppedBy.isEmpty()) << together << " " << result.stoppedBy.toStdString();
        EXPECT_EQ(carriedOf(refs), (QStringList{S("201"), S("202"), S("204"), S("205"), S("206")})) << together;
        ASSERT_EQ(result.failed.size(), 1u) << together;
        EXPECT_EQ(result.failed[0].first, S("203")) << together;
        runs.emplace_back(dump(), boxes->texts().back());
    }
    EXPECT_EQ(runs[1].first.toStdString(), runs[0].first.toStdString());
    EXPECT_EQ(runs[1].second.toStdString(), runs[0].second.toStdString());
}

// Three taxpayers carried in one commit group, each with a business source of the next year whose
// capital allowance comes from his own asset records in the capital-allowance database:
//   401 bought plant and machinery of 10,000 in 2010: initial allowance 20 % (2,000) and annual
//       allowance 14 % (1,400) of the qualifying expenditure (Income Tax Act 1967, Schedule 3; the
//       rates as the revenue board's table "Capital Allowance Types and Rates" gives them for plant
//       and machinery, held in the asset's record), 3,400 in all, set against the source's
//       adjusted income of 40,000: a statutory business income of 36,600, and with his
//       employment's 40,000 an aggregate income of 76,600;
//   402 bought plant of 10,000 in 2008 and disposed of half of it in 2010: annual allowance 14 %
//       of the 5,000 left (700), no initial allowance: 39,300 and 79,300;
//   403 holds no asset: 40,000 and 80,000.
// On a server the next year's computations take the records read ahead for the group; run from the
// same rows with nothing read ahead, every table holds the same, and each taxpayer's figures are his.
TEST_P(YearEndTest, ServerSpeedEachTaxpayerOfAGroupIsAllowedOnHisOwnAssetsWithReadsAhead)
{
    std::unique_ptr<PgScratchDatabase> caPg;
    db::Connection caServer;
    db::Connection* ca = &connection(schema::DataSource::MovrelCaB);
    if (GetParam() == Engine::PostgreSQL) {
        caPg = std::make_unique<PgScratchDatabase>(*testPgServer());
        caServer.open(caPg->connectionText());
        schema::createDatabase(caServer, schema::DataSource::MovrelCaB);
        ca = &caServer;
    }
    ctx_->capitalAllowance = ca;

    const QStringList refs = {S("401"), S("402"), S("403")};
    seedEmployees(refs);
    for (const QString& ref : refs)
        statutory_test::addAdjusted(db(), S("2010"), ref, S("1-1"), {{S("ADJ_INCOME_LOSS"), S("40,000")}});
    statutory_test::addAsset(*ca, S("401"), S("1"), 1, S("2010"), S("2010"), 10000, 10000, 20, 14);
    const qint64 halfSold = statutory_test::addAsset(*ca, S("402"), S("1"), 1, S("2008"), S("2008"), 10000, 10000, 20, 14);
    statutory_test::addAssetDisposal(*ca, halfSold, S("2010"), 5000, 3000);

    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    yearend::OfficeRequest r = officeRun(employmentOnly(), 4);
    struct NothingReadAhead {
        NothingReadAhead() { yearend::setGroupReadsAhead(false); }
        ~NothingReadAhead() { yearend::setGroupReadsAhead(true); }
        NothingReadAhead(const NothingReadAhead&) = delete;
        NothingReadAhead& operator=(const NothingReadAhead&) = delete;
    };
    const auto stored = [&](const QString& ref, const char* column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = '2010'")
                               .arg(QLatin1String(column)),
                           {ref})
            .toString();
    };
    std::vector<std::map<QString, std::string>> runs;
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "read ahead" : "nothing read ahead");
        kept.putBack();
        std::optional<NothingReadAhead> apart;
        if (!ahead)
            apart.emplace();
        queueYes(1);
        const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
        ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
        ASSERT_EQ(result.carried, 3) << boxes->texts().back().toStdString();
        const struct {
            const char* ref;
            const char* business;
            const char* aggregate;
        } figures[] = {{"401", "36,600", "76,600"}, {"402", "39,300", "79,300"}, {"403", "40,000", "80,000"}};
        for (const auto& f : figures) {
            EXPECT_EQ(stored(S(f.ref), "TC_BUSINESS"), S(f.business)) << f.ref;
            EXPECT_EQ(stored(S(f.ref), "TC_STATUTORY_INCOME"), S(f.business)) << f.ref;
            EXPECT_EQ(stored(S(f.ref), "TC_EMPLOYMENT_INCOME"), S("40,000")) << f.ref;
            EXPECT_EQ(stored(S(f.ref), "TC_AGGREGATE_INCOME"), S(f.aggregate)) << f.ref;
        }
        runs.push_back(everyTableOf(db()));
    }
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& [table, rows] : runs[0])
        EXPECT_EQ(rows, runs[1][table]) << table.toStdString();
    ctx_->capitalAllowance = nullptr;
}

// The office run over the taxpayer of every kind, fourteen employees (two groups read ahead and a
// part of one, one of them with a second employment record), a taxpayer with a profile and no rows
// and one whose reference number another's begins with, twenty to a commit: each read ahead sent
// once for the group, its rows cut into each taxpayer's, stores table by table and key by key what
// each taxpayer's own reads store, carries the same taxpayers and says the same; on a server in
// fewer statements, each taxpayer's lock sent once.
TEST_P(YearEndTest, ServerSpeedReadsAheadSentOnceForTheGroupStoreWhatEachTaxpayersOwnReadsStore)
{
    // The reads of each taxpayer's own turn, his writes sent at it (a group's held together read
    // ahead for their whole batch: ServerGroups).
    const GroupWritesApart apart;
    seed();
    QStringList refs = numberedRefs(201, 214);
    refs << S("2010");
    seedEmployees(refs);
    add("INCOME_EMPLOYMENT", {{S("EI_KEY"), 901},
                              {S("EI_YA"), S("2009")},
                              {S("EI_REF_PREFIX"), S("SG")},
                              {S("EI_REF_NO"), S("205")},
                              {S("EI_SOURCE_NO"), 2},
                              {S("EI_GROSS"), S("12,000")},
                              {S("EI_STATUTORY_INCOME"), S("12,000")}});
    add("TAXP_PROFILE", {{S("TP_REF_NO_PREFIX"), S("SG")},
                         {S("TP_REF_NO1"), S("301")},
                         {S("TP_REF_NO2"), S("")},
                         {S("TP_REF_NO3"), S("")},
                         {S("TP_NAME"), S("No rows")},
                         {S("TP_NONRESIDENT"), S("No")}});
    add("TAX_COMPUTATION", {{S("TC_KEY"), 301}, {S("TC_YA"), S("2009")}, {S("TC_REF_NO"), S("301")}});
    // 206 and 207, of one group, each with a business of adjusted income 40,000 in 2010 and a pool
    // of plant bought in 2005 for 100,000 whose balances stand at 2008, at 20 %: an annual
    // allowance of 20,000 (Income Tax Act 1967, Schedule 3, on the qualifying expenditure), a
    // statutory business income of 20,000. Half of 207's pool was disposed of in 2009, so his
    // allowance is 20 % of the 50,000 left, 10,000: 30,000.
    for (const QString& ref : {S("206"), S("207")}) {
        const qint64 pool = addPlantPool(ref);
        if (ref == QLatin1String("207"))
            db().insertWithNewKey(S("CA_DISPOSAL"), S("CA_DISP_KEY"),
                                  {{S("CA_OPN_ADD_KEY"), pool},
                                   {S("CA_OPN_ADD_TBL"), S("OPN")},
                                   {S("CA_DISP_REF_NO"), ref},
                                   {S("CA_DISP_YA"), S("2009")},
                                   {S("CA_DISP_BYA"), S("2005")},
                                   {S("CA_DISP_QC"), S("50,000.00")},
                                   {S("CA_DISP_TWDV"), S("10,000.00")}});
    }
    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    const yearend::OfficeRequest r = officeRun(kEveryOption, 20);
    struct Run {
        std::map<QString, std::string> rows;
        QString summary;
        int carried = -1;
        quint64 statements = 0;
        int locks = 0;
    };
    std::vector<Run> runs;
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together ? "sent once for the group" : "each taxpayer's own");
        kept.putBack();
        yearend::setGroupReadsTogether(together);
        const auto back = qScopeGuard([] {
            yearend::setGroupReadsTogether(true);
            db::setStatementObserver({});
        });
        Run run;
        db::setStatementObserver([&run](const QString& sql) {
            if (sql.contains(QLatin1String("pg_advisory_xact_lock(2,")))
                ++run.locks;
        });
        queueYes(1);
        const quint64 before = db::statementCount();
        yearend::OfficeRequest asked = r;
        const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, asked);
        run.statements = db::statementCount() - before;
        ASSERT_EQ(result.outcome, yearend::Outcome::Done) << boxes->texts().back().toStdString();
        run.carried = result.carried;
        run.summary = boxes->texts().back();
        run.rows = everyTableOf(db());
        runs.push_back(std::move(run));
        for (const auto& [ref, business] : {std::pair{"206", "20,000"}, std::pair{"207", "30,000"}})
            EXPECT_EQ(db().scalar(S("SELECT TC_BUSINESS FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = '2010'"),
                                  {QString::fromLatin1(ref)})
                          .toString(),
                      QString::fromLatin1(business))
                << ref;
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].carried, runs[0].carried);
    EXPECT_EQ(runs[0].carried, 17) << runs[0].summary.toStdString();
    EXPECT_EQ(runs[1].summary.toStdString(), runs[0].summary.toStdString());
    for (const auto& [table, rows] : runs[0].rows)
        EXPECT_EQ(runs[1].rows[table], rows) << table.toStdString();
    EXPECT_EQ(carriedOf({S("205")}), QStringList{S("205")});
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = '205' AND EI_YA = '2010'")).toInt(), 2);
    if (GetParam() == Engine::PostgreSQL) {
        // 17 taxpayers read ahead in three groups: a lock statement a group, none at their carries.
        EXPECT_EQ(runs[0].locks, 17 * 2);
        EXPECT_EQ(runs[1].locks, 3);
        EXPECT_LT(runs[1].statements + 10 * 17, runs[0].statements);
    } else {
        EXPECT_EQ(runs[1].statements, runs[0].statements);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, YearEndTest, MOVREL_ENGINES);

}  // namespace

// Every table of a taxpayer's rows that holds a year, and every detail table of those the year end
// carries, is carried by a step or left in its year for a stated reason: a new table of either
// kind fails here until the year end says what it does with it.
TEST(YearEndRecordKind, EveryTableOfAYearIsCarriedOrLeftForAReason)
{
    std::map<QString, yearend::YearTable> declared;
    for (const yearend::YearTable& y : yearend::YearTables()) {
        const QString name = schema::dsnName(y.source) + QLatin1Char('.') + y.table.toUpper();
        const schema::Table* t = schema::registry().find(y.source, y.table);
        EXPECT_TRUE(t) << name.toStdString() << ": no such table";
        EXPECT_NE(y.carriedBy.empty(), y.notCarried.isEmpty())
            << name.toStdString() << ": carried by a step or left for a reason, one of the two";
        EXPECT_TRUE(declared.emplace(name, y).second) << name.toStdString() << " twice";
    }
    for (schema::DataSource ds : schema::allDataSources())
        for (const schema::Table* t : schema::registry().tables(ds)) {
            if (t->taxpayerRows == schema::TaxpayerRows::None || t->columnOf(schema::Role::Year).isEmpty())
                continue;
            const auto header = declared.find(schema::dsnName(ds) + QLatin1Char('.') + t->name.toUpper());
            if (header == declared.end()) {
                ADD_FAILURE() << schema::dsnName(ds).toStdString() << "." << t->name.toStdString()
                              << ": holds a year, neither carried nor left for a reason";
                continue;
            }
            if (header->second.carriedBy.empty())
                continue;
            for (const schema::Table::Detail& d : t->details)
                EXPECT_TRUE(declared.count(schema::dsnName(ds) + QLatin1Char('.') + d.table.toUpper()))
                    << d.table.toStdString() << ": a detail of " << t->name.toStdString()
                    << ", neither carried nor left for a reason";
        }
}

// A run finds the tables it copies again by where their names' texts lie: a name made anew, where
// another name of the same length lay before it was let go, still gives its own table.
TEST(YearEndRun, SharedSpeedATableNamedByATextMadeAnewIsItsOwn)
{
    yearend::internal::Run run;
    const std::vector<const schema::Table*> tables = schema::registry().tables(schema::DataSource::MovrelB);
    ASSERT_GT(tables.size(), 2u);
    for (int round = 0; round < 2; ++round)
        for (const schema::Table* t : tables) {
            const QString name = QString::fromLatin1(t->name.toLatin1());  // its own characters, let go after
            const yearend::internal::Copied& found = run.copied(name);
            ASSERT_EQ(found.table, t) << t->name.toStdString();
            EXPECT_EQ(found.columns.size(), static_cast<qsizetype>(t->columns.size())) << t->name.toStdString();
        }
}

// --- a group's computations written together ---------------------------------------------------

namespace {

// The roads of writing a group's computations, set for a scope.
struct GroupWrites {
    explicit GroupWrites(bool together) { yearend::setGroupWritesTogether(together, together); }
    ~GroupWrites()
    {
        yearend::setGroupWritesTogether(true);
        yearend::setBeforeGroupWritten({});
    }
};

}  // namespace

class ServerGroupsTest : public YearEndTest {
protected:
    // The taxpayer of every kind (123: sources, partnerships, losses brought forward, balance sheets,
    // accounts, dividends, rents, employment), employees 201 to 212, two of them (206, 207) with
    // pools of plant, and husbands and wives of every basis of assessment, each pair next to each
    // other in the run: 601 and 602 assessed together in the husband's name (the wife first), 603
    // and 604 in the wife's (the husband first), 605 and 606 separately, 607 and 608 separately
    // with a husband of no income. 609's new computation is refused by the database (a trigger).
    QStringList seedOffice()
    {
        seed();
        QStringList refs = numberedRefs(201, 212);
        const QStringList couples = numberedRefs(601, 609);
        seedEmployees(refs + couples);
        for (const QString& ref : {S("206"), S("207")})
            addPlantPool(ref);
        struct Couple {
            const char *ref, *gender, *spouse, *type, *on;
        };
        const Couple spouses[] = {{"601", "2", "602", "1", "1"}, {"602", "1", "601", "1", "1"},
                                  {"603", "1", "604", "1", "2"}, {"604", "2", "603", "1", "2"},
                                  {"605", "1", "606", "2", "0"}, {"606", "2", "605", "2", "0"},
                                  {"607", "1", "608", "3", "0"}, {"608", "2", "607", "3", "0"}};
        for (const Couple& s : spouses)
            db().execute(S("UPDATE TAXP_PROFILE SET TP_GENDER = ?, TP_STATUS = '2', TP_HW_REF_NO1 = ?, "
                           "TP_TYPE_ASSESSMENT = ?, TP_ASSESSMENTON = ? WHERE TP_REF_NO1 = ?"),
                         {QLatin1String(s.gender), QLatin1String(s.spouse), QLatin1String(s.type), QLatin1String(s.on),
                          QLatin1String(s.ref)});
        // 607 has no income of his own; 210's employment holds a figure that is no amount, which
        // his next year's computation refuses once its row is made.
        db().execute(S("DELETE FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = '607'"));
        db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = 'forty' WHERE EI_REF_NO = '210'"));
        if (GetParam() == Engine::PostgreSQL) {
            db().execute(S("CREATE FUNCTION refuse_computation() RETURNS trigger AS $body$ BEGIN IF NEW.tc_ref_no = "
                           "'609' AND NEW.tc_ya = '2010' THEN RAISE EXCEPTION 'computation refused'; END IF; RETURN "
                           "NEW; END $body$ LANGUAGE plpgsql"));
            db().execute(S("CREATE TRIGGER refuse_computation BEFORE INSERT ON TAX_COMPUTATION FOR EACH ROW EXECUTE "
                           "FUNCTION refuse_computation()"));
        } else {
            db().execute(S("CREATE TRIGGER refuse_computation BEFORE INSERT ON TAX_COMPUTATION WHEN NEW.TC_REF_NO = "
                           "'609' AND NEW.TC_YA = '2010' BEGIN SELECT RAISE(ABORT, 'computation refused'); END"));
        }
        // The next year's scale of tax, as the first computation of the year in this process
        // stores it: kept with the rows each run starts from.
        reference::loadTaxScaleYear(db(), S("2010"));
        return QStringList{S("123")} + refs + couples;
    }

    QString computed(const char* ref, const char* column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = '2010'")
                               .arg(QLatin1String(column)),
                           {QLatin1String(ref)})
            .toString();
    }
};

// The office above carried into 2010, 6 taxpayers to a commit, twice (the second run replacing
// what the first carried): the computations of each group held and written together, against
// each written at its taxpayer's turn. 205's carry is refused half-way (at his employment, after
// his sources and his other kinds were written), 210's computation cannot be worked out once its
// new row is held, and 609's computation is refused by the database,
// which makes the grouped road work his group (the last) again a taxpayer at a time; the couples
// 601 to 606 share a group of their own. Both roads store the
// same, every table row by row with its keys, and tell the same.
//
// 601's employment of 40,000, assessed with her husband's, is transferred to him whole (Income Tax
// Act 1967, section 45: under a joint assessment the wife's total income is aggregated with the
// husband's): 40,000 transferred from the wife in his computation. So with 603's to 604. The husband's computation reads the wife's of the same group: should it
// not be written before he reads it, he would find nothing transferred.
TEST_P(ServerGroupsTest, ServerGroupsAGroupsComputationsWrittenTogetherStoreWhatOneAtATimeStores)
{
    seedOffice();
    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    yearend::OfficeRequest r = officeRun(kEveryOption, 6);
    r.beforeStep = [](const QString& ref, yearend::Step s) {
        if (ref == QLatin1String("205") && s == yearend::Step::Employment)
            throw db::DbError(S("The disk is full"));
    };
    struct Run {
        std::vector<std::map<QString, std::string>> rows;
        std::vector<QString> summaries;
        quint64 statements = 0;
        std::map<QString, QString> transfers;
    };
    const auto run = [&](bool together) {
        kept.putBack();
        const GroupWrites writes(together);
        Run out;
        for (int k = 0; k < 2; ++k) {
            queueYes(1);
            yearend::OfficeRequest asked = r;
            const quint64 before = db::statementCount();
            const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, asked);
            out.statements += db::statementCount() - before;
            EXPECT_EQ(result.outcome, yearend::Outcome::Done);
            EXPECT_EQ(result.carried, 19) << boxes->texts().back().toStdString();
            std::vector<QString> failed;
            for (const auto& [ref, why] : result.failed)
                failed.push_back(ref);
            EXPECT_EQ(failed, (std::vector<QString>{S("205"), S("210"), S("609")}));
            out.summaries.push_back(boxes->texts().back());
            out.rows.push_back(everyTableOf(db()));
            for (const char* ref : {"601", "602", "603", "604"})
                out.transfers[QLatin1String(ref)] = computed(ref, "TC_INCOME_TRANSFER_FROM_HW");
        }
        return out;
    };
    const Run apart = run(false);
    const Run together = run(true);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "the first run" : "the second run");
        EXPECT_EQ(together.summaries[k].toStdString(), apart.summaries[k].toStdString());
        for (const auto& [table, rows] : apart.rows[k])
            EXPECT_EQ(together.rows[k].at(table), rows) << table.toStdString();
    }
    EXPECT_EQ(together.transfers, apart.transfers);
    EXPECT_EQ(apart.transfers.at(S("602")), S("40,000"));
    EXPECT_EQ(apart.transfers.at(S("604")), S("40,000"));
    // Nothing of the refused taxpayers in 2010.
    for (const char* ref : {"205", "210", "609"})
        EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = '2010'"),
                              {QLatin1String(ref)})
                      .toInt(),
                  0)
            << ref;
}

// Every year of each taxpayer recomputed (RecalcAllComputations) after figures of both years
// changed: on a server, what the loads of a taxpayer's years read of their own computation and year
// goes in one round trip before the first year is worked out, each year's rows kept for its own
// load. Over the office above carried into 2010 (every kind of source, losses, pools, husbands and
// wives of every basis), that stores what each year's load reading at its turn stores, every table
// row by row with its keys, and refuses the same taxpayers, storing none of their years.
//
// 201's employment of 45,000, less the self relief (8,000 for YA 2009, 9,000 for YA 2010): 37,000
// and 36,000 chargeable. On the scale of YA 2009 and YA 2010 alike (Income Tax Act 1967, Schedule 1
// Part I; the Inland Revenue Board's table of rates for resident individuals: 1,525 on the first
// 35,000, 12 % on the next 15,000): 1,525 + 2,000 x 12 % = 1,765.00 and 1,525 + 1,000 x 12 % =
// 1,645.00, with no rebate above 35,000.
TEST_P(ServerGroupsTest, ServerGroupsEveryYearOfATaxpayerReadAheadStoresWhatEachYearReadAtItsTurnStores)
{
    const QStringList refs = seedOffice();
    queueYes(1);
    yearend::OfficeRequest carry = officeRun(kEveryOption, 6);
    ASSERT_EQ(yearendtest::RunOfficeAnswered(*ctx_, carry).outcome, yearend::Outcome::Done);
    // The seed's computations of 2009 hold their key, year and reference alone: each given what the
    // carried computation of 2010 holds where it holds nothing, as one worked out before holds (210
    // and 609 reached no 2010: theirs stay so). 123's business of 2009 holds a few of its figures:
    // the others 0.
    const auto fillFrom2010 = [&](const QString& table, const QString& key, const QString& ya, const QString& match) {
        for (const QString& column : db().columnNames(table))
            if (column.compare(key, Qt::CaseInsensitive) != 0 && column.compare(ya, Qt::CaseInsensitive) != 0)
                db().execute(QStringLiteral("UPDATE %1 SET %2 = (SELECT MIN(n.%2) FROM %1 n WHERE %4 AND n.%3 = "
                                            "'2010') WHERE %3 = '2009' AND %2 IS NULL")
                                 .arg(table, column, ya, match));
    };
    fillFrom2010(S("TAX_COMPUTATION"), S("TC_KEY"), S("TC_YA"), S("n.TC_REF_NO = TAX_COMPUTATION.TC_REF_NO"));
    for (const QString& column : db().columnNames(S("INCOME_ADJUSTED")))
        if (!QStringList{S("ADJ_KEY"), S("ADJ_YA"), S("ADJ_REF_NO"), S("ADJ_BUSINESS")}.contains(column.toUpper()))
            db().execute(
                QStringLiteral("UPDATE INCOME_ADJUSTED SET %1 = '0' WHERE ADJ_YA = '2009' AND %1 IS NULL").arg(column));
    // Both years' figures changed, so that each year's save writes.
    db().execute(
        S("UPDATE INCOME_EMPLOYMENT SET EI_GROSS = '45,000', EI_STATUTORY_INCOME = '45,000' WHERE "
          "EI_STATUTORY_INCOME = '40,000'"));
    ASSERT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = '201'")).toInt(), 2);
    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    const std::map<QString, std::string> before = everyTableOf(db());
    struct Run {
        std::map<QString, std::string> rows;
        std::map<QString, QString> refused;
        quint64 statements = 0;
        QString tax2009, tax2010;
    };
    const auto run = [&](bool ahead) {
        kept.putBack();
        computation::setYearsReadAhead(ahead);
        const auto back = qScopeGuard([] { computation::setYearsReadAhead(true); });
        Run out;
        const quint64 start = db::statementCount();
        for (const QString& ref : refs) {
            try {
                computation::RecalcAllComputations(*ctx_, S("SG"), ref);
            } catch (const computation::ComputationError& e) {
                out.refused[ref] = e.description();
            }
        }
        out.statements = db::statementCount() - start;
        out.rows = everyTableOf(db());
        out.tax2009 = db().scalar(S("SELECT TC_TAX_PAYABLE FROM TAX_COMPUTATION WHERE TC_REF_NO = '201' AND "
                                    "TC_YA = '2009'"))
                          .toString();
        out.tax2010 = computed("201", "TC_TAX_PAYABLE");
        return out;
    };
    const Run atItsTurn = run(false);
    const Run ahead = run(true);
    for (const auto& [table, rows] : atItsTurn.rows)
        EXPECT_EQ(ahead.rows.at(table), rows) << table.toStdString();
    EXPECT_EQ(ahead.refused, atItsTurn.refused);
    std::vector<QString> refused;
    for (const auto& [ref, why] : atItsTurn.refused)
        refused.push_back(ref);
    EXPECT_EQ(refused, (std::vector<QString>{S("210"), S("609")})) << "their bare computations of 2009";
    EXPECT_NE(atItsTurn.rows.at(S("TAX_COMPUTATION")), before.at(S("TAX_COMPUTATION")));
    EXPECT_EQ(atItsTurn.tax2009, S("1,765.00"));
    EXPECT_EQ(atItsTurn.tax2010, S("1,645.00"));
    EXPECT_EQ(ahead.tax2010, S("1,645.00"));
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_LT(ahead.statements, atItsTurn.statements);
    }
}

// Lines that a removed computation left behind under keys the run's new computations are then
// given (a gift of 500 under the fourth new key, a relief line under the fifth): one taxpayer at a
// time, a computation made under such a key loads them as its own and its save replaces them.
// Written together, the keys are given as before but the rows under them are not the held ones
// alone: their lines are read, and their lines' removal goes to the database, as that road does
// (else the left lines stay beside the new ones, a second gift of 500). So with a dividend line left
// under the key of the next other-source record. Every table row by row.
TEST_P(ServerGroupsTest, ServerGroupsLinesLeftUnderTheKeysOfNewComputationsAreLoadedAsOneAtATimeLoadsThem)
{
    seedOffice();
    const qint64 highest = db().scalar(S("SELECT MAX(TC_KEY) FROM TAX_COMPUTATION")).toLongLong();
    db().insertRow(S("TAX_GIFTS"), {{S("TC_KEY"), highest + 4},
                                    {S("TCG_KEY"), 1},
                                    {S("TCG_LINENO"), 1},
                                    {S("TCG_TYPE"), S("1")},
                                    {S("TCG_AMOUNT"), S("500")}});
    db().insertRow(S("TAX_RELIEF"), {{S("TC_KEY"), highest + 5},
                                     {S("TCC_KEY"), 8},
                                     {S("TCC_LINENO"), 1},
                                     {S("TCC_AMOUNT"), S("800")},
                                     {S("TCC_BY_HAND"), S("1")}});
    // 123's dividends of 2009 go into a record of 2010 made under the next key, where a dividend
    // line was left behind.
    for (const char* table : {"INCOME_OTHERSOURCE", "INCOME_OS_DIVIDEND", "INCOME_OS_RENTAL", "INCOME_OS_RENTAL_DE"})
        db().execute(QStringLiteral("DELETE FROM %1 WHERE OS_KEY = 6").arg(QLatin1String(table)));
    const qint64 nextRecord = db().scalar(S("SELECT MAX(OS_KEY) FROM INCOME_OTHERSOURCE")).toLongLong() + 1;
    db().insertRow(S("INCOME_OS_DIVIDEND"),
                   {{S("OS_KEY"), nextRecord}, {S("DIV_DIVIDENDKEY"), 1}, {S("DIV_COMPANY"), S("Left behind")}});
    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    const yearend::OfficeRequest r = officeRun(kEveryOption, 6);
    std::vector<std::map<QString, std::string>> rows;
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together ? "written together" : "one at a time");
        kept.putBack();
        const GroupWrites writes(together);
        queueYes(1);
        yearend::OfficeRequest asked = r;
        const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, asked);
        EXPECT_EQ(result.outcome, yearend::Outcome::Done);
        EXPECT_GT(result.carried, 5) << boxes->texts().back().toStdString();
        // The computations under those keys are the run's own.
        EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_KEY IN (?, ?) AND TC_YA = '2010'"),
                              {highest + 4, highest + 5})
                      .toInt(),
                  2);
        EXPECT_EQ(db().scalar(S("SELECT OS_YA FROM INCOME_OTHERSOURCE WHERE OS_KEY = ?"), {nextRecord}).toString(),
                  S("2010"));
        rows.push_back(everyTableOf(db()));
    }
    for (const auto& [table, stored] : rows[0])
        EXPECT_EQ(rows[1].at(table), stored) << table.toStdString();
}

// A husband first in the run (701), assessed jointly in his own name, and his wife after him (702),
// whose dividends of 2009 carry a tax deduction (a year of the imputation system, Income Tax Act
// 1967 section 110): his computation of 2010 adds to his set-off the tax deducted from her
// dividends of 2010, read from her year as it stands when his computation is worked out. One
// taxpayer at a time that is before her carry (her 2010 holds no dividends yet); so it must be in
// a group whose writes go together: she is worked in a batch after his (without that cut her
// carried dividends would be read, 2,800 more set off). Both roads store the same, row by row.
TEST_P(ServerGroupsTest, ServerGroupsAHusbandBeforeHisWifeReadsHerYearAsOneAtATimeReadsIt)
{
    seed();
    const QStringList refs = numberedRefs(701, 703);
    seedEmployees(refs);
    const struct {
        const char *ref, *gender, *spouse;
    } couple[] = {{"701", "1", "702"}, {"702", "2", "701"}};
    for (const auto& s : couple)
        db().execute(S("UPDATE TAXP_PROFILE SET TP_GENDER = ?, TP_STATUS = '2', TP_HW_REF_NO1 = ?, "
                       "TP_TYPE_ASSESSMENT = '1', TP_ASSESSMENTON = '1' WHERE TP_REF_NO1 = ?"),
                     {QLatin1String(s.gender), QLatin1String(s.spouse), QLatin1String(s.ref)});
    add("INCOME_OTHERSOURCE", {{S("OS_KEY"), 70},
                               {S("OS_YA"), S("2009")},
                               {S("OS_REF_PREFIX"), S("SG")},
                               {S("OS_REF_NO"), S("702")},
                               {S("OS_DV_NET_DIVIDEND"), S("7,200.00")},
                               {S("OS_DV_REGROSS_Y"), S("10,000.00")},
                               {S("OS_DV_GROSS_DIVIDEND"), S("10,000.00")},
                               {S("OS_DV_TAX_DEDUCTION"), S("2,800.00")}});
    reference::loadTaxScaleYear(db(), S("2010"));
    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    std::vector<std::map<QString, std::string>> stored;
    std::vector<QString> setOff;
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together ? "written together" : "one at a time");
        kept.putBack();
        const GroupWrites writes(together);
        yearend::OfficeRequest r = officeRun(kEveryOption, 100);
        queueYes(1);
        const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(*ctx_, r);
        EXPECT_EQ(result.carried, result.total) << boxes->texts().back().toStdString();
        stored.push_back(everyTableOf(db()));
        setOff.push_back(computed("701", "TC_SEC110_DIVIDEND"));
    }
    EXPECT_EQ(setOff[1], setOff[0]);
    for (const auto& [table, rows] : stored[0])
        EXPECT_EQ(stored[1].at(table), rows) << table.toStdString();
}

// The server is lost while the office run goes on, four taxpayers to a commit: once with the
// third group worked and its rows not yet written, once in the middle of the fourth group (at
// the computation of its second taxpayer). The run stops there, the groups before it stored whole
// and nothing of the open group's; run again, it finishes. Each road, stopped and run again so,
// stores the same, row by row.
TEST_P(ServerGroupsTest, ServerGroupsAServerLostBeforeOrWhileAGroupIsWrittenLeavesWholeGroupsAndARerunFinishes)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "a server lost is a server's (the embedded files' full disk is tested above)";
    const QStringList refs = seedOffice();
    KeptRows kept(db(), true);
    enum class Cut { BeforeWriting, InTheMiddle };
    for (const Cut cut : {Cut::BeforeWriting, Cut::InTheMiddle}) {
        SCOPED_TRACE(cut == Cut::BeforeWriting ? "before the group's rows were written" : "in the middle of a group");
        std::vector<std::map<QString, std::string>> stored;
        for (const bool together : {false, true}) {
            SCOPED_TRACE(together ? "written together" : "one at a time");
            kept.putBack();
            const GroupWrites writes(together);
            auto admin = std::make_unique<db::Connection>();
            admin->open(pg_->connectionText());
            const QVariant pid = db().scalar(S("SELECT pg_backend_pid()"));
            const auto terminate = [&] {
                if (!admin->isOpen())
                    return;
                admin->scalar(S("SELECT pg_terminate_backend(?)"), {pid});
                admin->close();
            };
            int groups = 0;
            yearend::OfficeRequest r = officeRun(kEveryOption, 4);
            if (cut == Cut::BeforeWriting) {
                // On the road one at a time nothing is held: the cut comes at the same place, the
                // third group's last taxpayer worked (the 13th of the run: 210 fails in it).
                yearend::setBeforeGroupWritten([&] {
                    if (++groups == 3)
                        terminate();
                });
                if (!together)
                    r.progress = [&](const yearend::OfficeProgress& p) {
                        if (p.done == 13)
                            terminate();
                        return true;
                    };
            } else {
                r.beforeStep = [&](const QString& ref, yearend::Step s) {
                    if (ref == refs[14] && s == yearend::Step::Computation)
                        terminate();
                };
            }
            queueYes(1);
            const yearend::OfficeResult first = yearendtest::RunOfficeAnswered(*ctx_, r);
            // Two groups stored before the cut before writing, three before the one in the middle.
            const int whole = cut == Cut::BeforeWriting ? 8 : 12;
            ASSERT_FALSE(first.stoppedBy.isEmpty()) << boxes->texts().back().toStdString();
            EXPECT_EQ(first.carried, whole);
            EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_YA = '2010'")).toInt(), whole);
            EXPECT_EQ(first.leftAsTheyWere.front(), cut == Cut::BeforeWriting ? refs[8] : refs[13]);
            yearend::setBeforeGroupWritten({});
            yearend::OfficeRequest again = officeRun(kEveryOption, 4);
            queueYes(1);
            const yearend::OfficeResult second = yearendtest::RunOfficeAnswered(*ctx_, again);
            EXPECT_TRUE(second.stoppedBy.isEmpty()) << boxes->texts().back().toStdString();
            EXPECT_EQ(second.carried, refs.size() - 2);
            stored.push_back(everyTableOf(db()));
        }
        ASSERT_EQ(stored.size(), 2u);
        for (const auto& [table, rows] : stored[0])
            EXPECT_EQ(stored[1].at(table), rows) << table.toStdString();
    }
}

// The group writer over a computation's record and its relief lines, against the same writes sent
// as they come: new keys, a row changed and lines changed or deleted by a key it gave, a part of
// the transaction rolled back with its rows and its key, a text too long for its column refused at
// once, a statement that names a table with rows held (which sends them first) and a change by a
// key given before that, texts that COPY's form has to escape, and a statement held for two units
// whose texts an array has to escape. Both store the same, row by row.
TEST_P(ServerGroupsTest, ServerGroupsAGroupWriterStoresWhatItsInsertsWouldHaveStored)
{
    add("TAX_COMPUTATION", {{S("TC_KEY"), 40}, {S("TC_YA"), S("2009")}, {S("TC_REF_NO"), S("OLD")}});
    KeptRows kept(db(), GetParam() == Engine::PostgreSQL);
    const QString odd = S("tab\there, line\nbreak, back\\slash, \\N, 'quote', \"double\", \u9648 \r end");
    // Nothing but characters to escape, one after another, the first and the last among them.
    const QString escapedOnly = S("\\\t\n\r\\\\N\t");
    std::vector<std::map<QString, std::string>> stored;
    std::vector<std::vector<qint64>> keys;
    int copies = -1;
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held and written together" : "as they come");
        kept.putBack();
        std::vector<qint64> given;
        {
            db::Transaction tx(db());
            std::optional<db::GroupWriter> writer;
            if (held)
                writer.emplace(db(), schema::DataSource::MovrelB, QStringList{S("TAX_COMPUTATION"), S("TAX_RELIEF")});
            const auto computation = [&](const QString& ref, const QVariant& name) {
                const qint64 key = db().insertWithNewKey(
                    S("TAX_COMPUTATION"), S("TC_KEY"),
                    {{S("TC_YA"), S("2010")}, {S("TC_REF_NO"), ref}, {S("TC_NAME"), name}, {S("TC_BUSINESS"), S("0")}});
                given.push_back(key);
                std::vector<db::Params> lines;
                for (int line = 1; line <= 3; ++line)
                    lines.push_back({key, line, 1, QString(), line == 2 ? QVariant(odd) : line == 3 ? QVariant(escapedOnly) : db::Null(),
                                     QString::number(line * 1000), line == 3 ? QVariant(QString()) : QVariant(S("1"))});
                db().insertRows(S("TAX_RELIEF"),
                                {S("TC_KEY"), S("TCC_KEY"), S("TCC_LINENO"), S("TCC_TYPE"), S("TCC_NOTE"), S("TCC_AMOUNT"),
                                 S("TCC_BY_HAND")},
                                lines);
                return key;
            };
            // The reference number of the computation held under `key`, as the writer reads it
            // back (the held road alone; empty when it holds none).
            const auto heldRef = [&](qint64 key) {
                if (!writer)
                    return S("-");
                std::optional<db::Recordset> row = writer->heldRow(S("TAX_COMPUTATION"), key);
                return row && row->next() ? row->text(S("TC_REF_NO")) : QString();
            };
            const auto expectHeld = [&](qint64 key, const char* ref) {
                if (writer) {
                    EXPECT_EQ(heldRef(key), S(ref)) << key;
                }
            };
            const qint64 first = computation(S("R1"), odd);
            const qint64 second = computation(S("R2"), QString());
            EXPECT_EQ(db().updateRow(S("TAX_COMPUTATION"), {{S("TC_BUSINESS"), S("12,345")}, {S("TC_NAME"), db::Null()}},
                                     {{S("TC_KEY"), second}}),
                      1);
            expectHeld(second, "R2");
            {
                // Undone whole: the next computation takes its key again.
                db::Savepoint part(db());
                expectHeld(computation(S("R3"), S("undone")), "R3");
                EXPECT_THROW(db().insertRow(S("TAX_RELIEF"), {{S("TC_KEY"), first}, {S("TCC_BY_HAND"), S("12")}}),
                             db::ValueTooLong);
            }
            given.pop_back();
            expectHeld(43, "");
            const qint64 third = computation(S("R4"), S("after the part"));
            expectHeld(third, "R4");
            expectHeld(first, "R1");
            EXPECT_EQ(db().deleteRows(S("TAX_RELIEF"), {{S("TC_KEY"), first}, {S("TCC_KEY"), 2}}), 1);
            EXPECT_EQ(db().updateRow(S("TAX_RELIEF"), {{S("TCC_AMOUNT"), S("7")}}, {{S("TC_KEY"), third}, {S("TCC_KEY"), 1}}),
                      1);
            // A statement of its own that names a table with rows held meets them.
            EXPECT_EQ(static_cast<int>(db().execute(S("UPDATE TAX_RELIEF SET TCC_TYPE = 'sent' WHERE TCC_AMOUNT = '3000'"))),
                      3);
            EXPECT_EQ(db().updateRow(S("TAX_RELIEF"), {{S("TCC_AMOUNT"), S("8")}}, {{S("TC_KEY"), second}, {S("TCC_KEY"), 1}}),
                      1);
            const qint64 fifth = computation(S("R5"), odd);
            // A computation removed by its key while held: the rows after it are still found by theirs.
            const qint64 sixth = computation(S("R6"), S("removed"));
            expectHeld(sixth, "R6");
            EXPECT_EQ(db().deleteRows(S("TAX_COMPUTATION"), {{S("TC_KEY"), sixth}}), 1);
            expectHeld(sixth, "");
            expectHeld(fifth, "R5");
            // A statement held for two units, each value bound in one array for both: a text with
            // quotes and backslashes, one among them last, and a NULL.
            const QString note = S("UPDATE TAX_RELIEF SET TCC_NOTE = ? WHERE TC_KEY = ? AND TCC_KEY = ?");
            const std::vector<db::Params> notes = {{S("a \"quoted\" name, back\\slash, \"\\\" together \\"), first, 1},
                                                   {db::Null(), third, 1}};
            if (writer)
                writer->holdStatements(true);
            for (const db::Params& values : notes) {
                if (writer)
                    writer->beginUnit();
                // The embedded files hold no statements: there it runs at once.
                const bool waits = writer && writer->hold(note, values);
                if (writer && GetParam() == Engine::PostgreSQL) {
                    ASSERT_TRUE(waits);
                }
                if (!waits)
                    db().execute(note, values);
            }
            if (writer)
                writer->holdStatements(false);
            if (writer) {
                writer->send();
                copies = writer->statementsSent();
            }
            tx.commit();
        }
        keys.push_back(given);
        stored.push_back(everyTableOf(db()));
    }
    EXPECT_EQ(keys[1], keys[0]);
    EXPECT_EQ(keys[0], (std::vector<qint64>{41, 42, 43, 44, 45}));
    for (const auto& [table, rows] : stored[0])
        EXPECT_EQ(stored[1].at(table), rows) << table.toStdString();
    // Two tables, each sent twice: once for the statement that named one of them, once at the end;
    // on a server the statement held for both units goes as one more.
    EXPECT_EQ(copies, GetParam() == Engine::PostgreSQL ? 5 : 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerGroupsTest, MOVREL_ENGINES);
