// Every report file that ships, printed on the sample office to a PDF, read back as text and
// compared with its golden file (golden/<report>.txt). A reviewer reads the diff.
//
//   MOVREL_UPDATE_GOLDEN=1   writes the golden files instead of comparing
//   MOVREL_REPORT_PNG=DIR    writes a picture of each report's first page into DIR

#include "ReportsFixture.h"
#include "PdfTextLayer.h"

#include "capital_allowances/schedule_run.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "partnership/register/partnership_report.h"
#include "platform/files.h"
#include "platform/report/report_render.h"
#include "reports/ca_schedule.h"
#include "reports/report_runs.h"
#include "reports/work_tables.h"
#include "session/MainModule.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace reports_test {

namespace {

struct Golden {
    const char* file;
    QStringList parameters;
    QString selection;
    std::function<void(db::Connection&)> prepare;
    // The parameters that the preparation hands over, when it decides them.
    std::shared_ptr<QStringList> prepared = nullptr;
    bool partnershipDatabase = false;  // the report reads the partnership database
};

// The schedule windows' fixture beside the sample office's pool (20%, hire purchase, a part
// disposed of at a balancing charge) and delivery van (14%, hire purchase): office furniture
// bought in 2007 at 10% outright and sold in 2008 below its written-down value (a balancing
// allowance), in a second category.
void addScheduleAssets(db::Connection& c)
{
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM CA_ADDITION WHERE CA_ADD_KEY = 2")).toInt() > 0)
        return;
    insert(c, "CA_CATEGORY", {{"CA_CODE", "2"}, {"CA_CATEGORY", "Furniture and Fittings"}});
    insert(c, "CA_ADDITION",
           {{"CA_ADD_KEY", 2},
            {"CA_ADD_REF_NO", kResident},
            {"CA_ADD_SOURCENO", "1-1"},
            {"CA_ADD_YA", "2007"},
            {"CA_ADD_RATE", 10.0},
            {"CA_ADD_IA_RATE", 20.0},
            {"CA_ADD_ASSET", "Office furniture"},
            {"CA_ADD_AMOUNT", "3,000.00"},
            {"CA_ADD_QC", "3,000.00"},
            {"CA_ADD_CATEGORY_CODE", "2"},
            {"CA_ADD_SUB_CATEGORY_CODE", "0"}});
    insert(c, "CA_TWDV_IA",
           {{"CA_TWDV_IA_KEY", 2}, {"CA_ADD_KEY", 2}, {"CA_TWDV_IA_YA", "2007"}, {"CA_TWDV_IA", "600.00"}});
    insert(c, "CA_DISPOSAL",
           {{"CA_DISP_KEY", 2},
            {"CA_DISP_REF_NO", kResident},
            {"CA_DISP_YA", "2008"},
            {"CA_DISP_BYA", "2007"},
            {"CA_DISP_ASSET", "Office furniture"},
            {"CA_DISP_QC", "3,000.00"},
            {"CA_DISP_AMOUNT", "3,000.00"},
            {"CA_DISP_TWDV", "2,100.00"},
            {"CA_DISP_PROCEEDS", "1,000.00"},
            {"CA_DISP_BALANCE", "-1,100.00"},
            {"CA_DISP_SOURCENO", "1-1"},
            {"CA_OPN_ADD_KEY", 2},
            {"CA_OPN_ADD_TBL", "ADD"}});
    insert(c, "CA_TWDV_DISPOSAL", {{"CA_TWDV_DISP_KEY", 2}, {"CA_DISP_KEY", 2}, {"CA_TWDV_DISP", "2,100.00"}});
}

// A schedule window's run on the fixture: rates 10 to 20, categories 1 to 2, every
// hire-purchase code.
Golden scheduleGolden(const char* file, capital_allowances::ScheduleKind kind, bool by)
{
    auto prepared = std::make_shared<QStringList>();
    const auto prepare = [=](db::Connection& c) {
        addScheduleAssets(c);
        capital_allowances::ScheduleSelection s;
        s.refNo = kResident;
        s.ya = QStringLiteral("2008");
        s.sourceNo = QStringLiteral("1-1");
        s.prefix = QStringLiteral("SG");
        s.rates = {QStringLiteral("20"), QStringLiteral("10")};
        s.byCategory = by;
        s.categories = {QStringLiteral("1"), QStringLiteral("2")};
        s.bySubCategory = by;
        s.allSubCategories = true;
        const capital_allowances::ScheduleRun run = capital_allowances::RunSchedule(c, kind, s);
        ASSERT_EQ(run.outcome, capital_allowances::ScheduleRun::Ready) << file;
        ASSERT_EQ(run.reportFile, QLatin1String(file));
        *prepared = run.parameterFields;
    };
    return {file, {}, {}, prepare, prepared};
}

QString refRange(const char* field, const QString& ref)
{
    return reports::RangeFormula(QStringLiteral("{%1}").arg(QLatin1String(field)), {ref, ref});
}

QString range(const char* table, const char* refCol, const char* yaCol, const QString& ref = kResident)
{
    return reports::RangeFormula(QStringLiteral("{%1.%2}").arg(QLatin1String(table), QLatin1String(refCol)), {ref, ref},
                                 QStringLiteral("{%1.%2}").arg(QLatin1String(table), QLatin1String(yaCol)),
                                 {QStringLiteral("2008"), QStringLiteral("2008")});
}

QStringList allRecords(const char* stem)
{
    QStringList p;
    for (const char* part : {"RefNo", "toRefNo", "YA", "toYA"})
        p << QStringLiteral("Search_%1_%2;All Records;TRUE").arg(QLatin1String(stem), QLatin1String(part));
    return p;
}

const reports::CAScheduleChoice kSchedule{kResident,
                                          QStringLiteral("2008"),
                                          QStringLiteral("1-1"),
                                          QStringLiteral("SG"),
                                          QStringLiteral("TAN AH KOW"),
                                          QStringLiteral("F-1234")};

QStringList scheduleParameters()
{
    return {QStringLiteral("PrintYear;2008;TRUE"), QStringLiteral("Company;TAN AH KOW;TRUE"),
            QStringLiteral("SourceType;Retail;TRUE"), QStringLiteral("BusinessEntity;TAN TRADING;TRUE")};
}

// A partnership of two partners with its Form P figures of 2008, in the partnership database.
void samplePartnership(db::Connection& p)
{
    partnership::PartnershipRecord firm;
    firm.profile.name = QStringLiteral("LIM & TAN TRADING");
    firm.profile.refNo = QStringLiteral("1234567801");
    firm.profile.fileNo = QStringLiteral("F/12");
    firm.profile.registerNo = QStringLiteral("123456-A");
    firm.profile.noPartners = QStringLiteral("2");
    partnership::SourceRow source;
    source.no = QStringLiteral("1");
    source.year = QStringLiteral("2008");
    source.refNo = firm.profile.refNo;
    source.sourceNo = QStringLiteral("1");
    source.code = QStringLiteral("46100");
    source.type = QStringLiteral("Wholesale");
    source.regNo = firm.profile.registerNo;
    firm.sources = {source};
    for (const auto& [no, name, ref, share] :
         {std::tuple{"1", "LIM AH KOW", "12345678901", "60"}, std::tuple{"2", "TAN MEI LING", "22222222202", "40"}}) {
        partnership::PartnerRow r;
        r.no = QString::fromLatin1(no);
        r.name = QString::fromLatin1(name);
        r.prefix = QStringLiteral("SG");
        r.refNo = QString::fromLatin1(ref);
        r.share = QString::fromLatin1(share);
        firm.partners.push_back(r);
    }
    partnership::InsertPartnership(p, firm);
    formp::FormPRecord f;
    f.refNo = firm.profile.refNo;
    f.ya = QStringLiteral("2008");
    f.amounts = {{QStringLiteral("PPL_SALES"), QStringLiteral("1,000")},
                 {QStringLiteral("PPL_OP_STK"), QStringLiteral("200")},
                 {QStringLiteral("PPL_PURCHASES_COST"), QStringLiteral("500")},
                 {QStringLiteral("PPL_CLS_STK"), QStringLiteral("100")},
                 {QStringLiteral("PPL_EXP_SALARY"), QStringLiteral("150")},
                 {QStringLiteral("BS_BANK"), QStringLiteral("4,000")},
                 {QStringLiteral("BS_BROUGHT_FORWARD"), QStringLiteral("10,000")},
                 {QStringLiteral("BS_CY_PROFITLOSS"), QStringLiteral("250")},
                 {QStringLiteral("BS_DRAWING"), QStringLiteral("-3,000")},
                 {QStringLiteral("P_DIVISIBLE_INT_DIS"), QStringLiteral("333")}};
    formp::ApplyTotals(f.amounts);
    formp::BusinessLine b;
    b.type = QStringLiteral("Yes");
    b.pioneer = QStringLiteral("0");
    b.refNo = firm.profile.refNo;
    b.sourceNo = QStringLiteral("1");
    b.incomeLoss = QStringLiteral("10,000");
    b.benefitTotal = QStringLiteral("0");
    b.balancingCharge = QStringLiteral("500");
    b.balancingAllowance = QStringLiteral("2,000");
    b.allowance7A = QStringLiteral("0");
    b.exportAllowance = QStringLiteral("0");
    b.benefits.fill(QStringLiteral("0"));
    f.business = {b};
    formp::SaveNewFormP(p, f);
}

std::vector<Golden> goldens()
{
    const QString tc = range("TAX_COMPUTATION", "TC_REF_NO", "TC_YA");
    const QString os = range("INCOME_OTHERSOURCE", "OS_REF_NO", "OS_YA");
    reports::IncomeCalculationChoice everything;
    everything.business = everything.partnership = everything.employment = everything.otherDeduction = true;
    everything.summary = everything.taxRelief = true;
    const QStringList lang{QStringLiteral("LANG;true;true")};
    const QStringList all7{QStringLiteral("PrintDetail1; 1;TRUE"), QStringLiteral("PrintDetail2; 1;TRUE"),
                           QStringLiteral("PrintDetail3; 1;TRUE"), QStringLiteral("PrintDetail4; 1;TRUE"),
                           QStringLiteral("PrintDetail5; 1;TRUE"), QStringLiteral("PrintDetail6; 1;TRUE"),
                           QStringLiteral("PrintDetail7; 1;TRUE")};
    const auto adjustments = [](db::Connection& c) {
        reports::FillWorkingSheetAdjustments(c, kResident, kResident, QStringLiteral("2008"), QStringLiteral("2008"));
    };
    const auto schedule = [](bool reconciliation, bool summary) {
        return [=](db::Connection& c) {
            const reports::CAScheduleSource s = reports::ClearCAScheduleTables(c, kSchedule);
            if (reconciliation) {
                reports::FillCAReconciliationRows(c, kSchedule, s);
                reports::CompleteCAReconciliation(c, kSchedule);
            } else {
                reports::FillCAScheduleRows(c, kSchedule, s);
                summary ? reports::CompleteCASummary(c, kSchedule, s) : reports::CompleteCADetail(c, kSchedule);
            }
        };
    };
    const QStringList rulings{QStringLiteral("RefNo;") + kResident + QStringLiteral(";TRUE")};
    return {
        {"rptIncomeCalculation.rpt", reports::IncomeCalculationParameters(everything), tc, {}},
        {"rptIncomeCalculationM.rpt",
         reports::IncomeCalculationParameters(everything),
         range("TAX_COMPUTATION", "TC_REF_NO", "TC_YA", kNonResident),
         {}},
        {"rptReliefs.rpt", {}, tc, {}},
        {"rptTaxComputationSummary.rpt",
         {QStringLiteral("Search_ReferenceNo;") + kResident + QStringLiteral(";TRUE"),
          QStringLiteral("SearchYA;2008;TRUE"), QStringLiteral("Resident_Type;0;TRUE")},
         {},
         [](db::Connection& c) { reports::FillTaxSummaryTables(c, kResident, QStringLiteral("2008")); }},
        {"rptAdjustedLoss.rpt",
         {QStringLiteral("Search_BL_RefNo;") + kResident + QStringLiteral(";TRUE"),
          QStringLiteral("Search_BL_YA;2008;TRUE")},
         {},
         {}},
        {"rptUnabsorbedCA.rpt",
         {QStringLiteral("Search_BL_RefNo;") + kResident + QStringLiteral(";TRUE"),
          QStringLiteral("Search_BL_YA;2008;TRUE")},
         {},
         {}},
        {"rptProfitAndLossBySource.rpt",
         {QStringLiteral("PrintDetails;1;TRUE")},
         range("PROFIT_LOSS_ACCOUNT", "PL_REF_NO", "PL_YA"),
         [](db::Connection& c) { reports::BuildProfitLossTables(c, kResident, QStringLiteral("2008")); }},
        {"rptCASummary.rpt", scheduleParameters(), {}, schedule(false, true)},
        {"rptCADetail.rpt", scheduleParameters(), {}, schedule(false, false)},
        {"rptCAReconciliation.rpt", scheduleParameters(), {}, schedule(true, false)},
        {"CA_Addition.rpt", allRecords("CAAdd"), {}, {}},
        {"CA_Disposal.rpt", allRecords("CADisp"), {}, {}},
        {"CA_Opening.rpt", allRecords("CAOpening"), {}, {}},
        {"CA_Opening_Rate.rpt", allRecords("CAOpening"), {}, {}},
        {"CA_Opening_Category.rpt", allRecords("CAOpening"), {}, {}},
        {"rptEmploymentIncome.rpt",
         {QStringLiteral("PrintDetails;1;TRUE")},
         range("INCOME_EMPLOYMENT", "EI_REF_NO", "EI_YA"),
         {}},
        {"rptPartnershipIncome.rpt", {}, range("INCOME_PARTNERSHIP", "PN_REF_NO", "PN_YA"), {}},
        {"rptClientList.rpt", {}, {}, {}},
        {"rptClientFileDetails.rpt",
         {QStringLiteral("pmYA;2008;TRUE")},
         refRange("TAXP_PROFILE.TP_REF_NO1}+{TAXP_PROFILE.TP_REF_NO2}+{TAXP_PROFILE.TP_REF_NO3", kResident),
         {}},
        {"rptOpeningBalance.rpt", {}, range("OPENING_BALANCE", "OB_REF_NO", "OB_YA"), {}},
        {"rptBalanceSheet.rpt", {}, range("BALANCE_SHEET", "BS_REF_NO", "BS_YA"), {}},
        {"rptProfitAndLoss.rpt",
         {QStringLiteral("PrintDetails;1;TRUE")},
         range("PROFIT_LOSS_ACCOUNT", "PL_REF_NO", "PL_YA"),
         {}},
        {"rptAdjustedIncome.rpt",
         {QStringLiteral("PrintDetails;1;TRUE")},
         range("INCOME_ADJUSTED", "ADJ_REF_NO", "ADJ_YA"),
         {}},
        {"rptOtherSourceIncome.rpt",
         {},
         reports::OtherSourceFormula({kResident, kResident}, {"2008", "2008"}, true),
         {}},
        {"rptOtherSourceIncomeRental.rpt", {}, os, {}},
        {"rptOtherSourceIncome_OtherIncomes.rpt", {}, os, {}},
        {"rptTax_Agent_Details.rpt", {}, {}, {}},
        {"rptHK1.rpt",
         {QStringLiteral("PrintSCH7A;1;TRUE")},
         range("INCOME_ADJUSTED", "ADJ_REF_NO", "ADJ_YA"),
         adjustments},
        {"rptHK1_MAL.rpt",
         {QStringLiteral("PrintSCH7A;0;TRUE")},
         range("INCOME_ADJUSTED", "ADJ_REF_NO", "ADJ_YA"),
         adjustments},
        {"rptHK1B.rpt", {}, range("INCOME_PARTNERSHIP", "PN_REF_NO", "PN_YA"), {}},
        {"rptHK1B_MAL.rpt", {}, range("INCOME_PARTNERSHIP", "PN_REF_NO", "PN_YA"), {}},
        {"rptHK1-3.rpt", lang, tc, {}},
        {"rptHK2.rpt", all7, range("INCOME_EMPLOYMENT", "EI_REF_NO", "EI_YA"), {}},
        {"rptHK2_MAL.rpt", all7, range("INCOME_EMPLOYMENT", "EI_REF_NO", "EI_YA"), {}},
        {"rptHK3.rpt", {}, tc, {}},
        {"rptHK3_MAL.rpt", {}, tc, {}},
        {"rptHK4.rpt", {}, os, {}},
        {"rptHK4_MAL.rpt", {}, os, {}},
        {"rptHK5.rpt", {}, os, {}},
        {"rptHK5_MAL.rpt", {}, os, {}},
        {"rptHK6.rpt", {QStringLiteral("LANG;false;true")}, os, {}},
        {"rptHK8.rpt", lang, tc, {}},
        {"rptHK9.rpt",
         {QStringLiteral("LANG;false;true")},
         range("TAX_COMPUTATION", "TC_REF_NO", "TC_YA", kNonResident),
         {}},
        {"rptHK10.rpt", {}, range("TAX_INSTALMENT", "IN_REF_NO", "IN_YA"), {}},
        {"rptHK10_MAL.rpt", {}, range("TAX_INSTALMENT", "IN_REF_NO", "IN_YA"), {}},
        {"rptHK11.rpt", {}, range("NON_RESIDENT", "NR_REF_NO", "NR_YA"), {}},
        {"rptHK11_MAL.rpt", {}, range("NON_RESIDENT", "NR_REF_NO", "NR_YA"), {}},
        {"rptHK13.rpt", {}, tc, {}},
        {"rptHK13_2006.rpt", {}, tc, {}},
        {"rptHK13_MAL.rpt", {}, tc, {}},
        {"rptHK13_MAL_2006.rpt", {}, tc, {}},
        {"rptHK14.rpt", {}, tc, {}},
        {"rptHK14_2006.rpt", {}, tc, {}},
        {"rptHK14_MAL.rpt", {}, tc, {}},
        {"rptHK14_MAL_2006.rpt", {}, tc, {}},
        {"rptLampiranH.rpt", rulings, {}, {}},
        {"rptLampiranH_MAL.rpt", rulings, {}, {}},
        {"rptPartnersIncomeP.rpt",
         {},
         partnership::ReportSelection(partnership::ReportKind::Income,
                                      {QStringLiteral("1234567801"), {}, QStringLiteral("2008"), {}}),
         samplePartnership,
         nullptr,
         true},
        {"rptPartnerShipInfor.rpt",
         partnership::ReportParameters(partnership::ReportKind::Information,
                                       {QStringLiteral("1234567801"), {}, QStringLiteral("2008"), {}}),
         partnership::ReportSelection(partnership::ReportKind::Information,
                                      {QStringLiteral("1234567801"), {}, QStringLiteral("2008"), {}}),
         samplePartnership, nullptr, true},
        // The schedule windows' reports come last: their fixture adds assets.
        scheduleGolden("CA_Summary.rpt", capital_allowances::ScheduleKind::Summary, false),
        scheduleGolden("CA_Summary_Category.rpt", capital_allowances::ScheduleKind::Summary, true),
        scheduleGolden("CA_SummaryDetail.rpt", capital_allowances::ScheduleKind::Detail, false),
        scheduleGolden("CA_SummaryDetail_Category.rpt", capital_allowances::ScheduleKind::Detail, true),
        scheduleGolden("CA_FixedAssetsRec.rpt", capital_allowances::ScheduleKind::Reconciliation, false),
        scheduleGolden("CA_FixedAssetsRec_SubCategory.rpt", capital_allowances::ScheduleKind::Reconciliation, true),
    };
}

// The text of every page of a PDF, as a reader of the file finds it.
QString pdfText(const QString& path)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None)
        return QStringLiteral("<unreadable PDF>");
    QStringList pages;
    for (int p = 0; p < pdf.pageCount(); ++p) {
        QStringList lines;
        for (const QString& line : pdf.getAllText(p).text().split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            lines << line.trimmed();
        pages << lines.join(QLatin1Char('\n'));
    }
    return pages.join(QStringLiteral("\n--- page ---\n")) + QLatin1Char('\n');
}

void writePicture(const QString& pdfPath, const QString& target)
{
    QPdfDocument pdf;
    if (pdf.load(pdfPath) != QPdfDocument::Error::None || pdf.pageCount() == 0)
        return;
    const QSizeF pt = pdf.pagePointSize(0);
    pdf.render(0, (pt * 100.0 / 72.0).toSize()).save(target);
}

using GoldenReports = ReportsTest;

}  // namespace

TEST_F(GoldenReports, EveryShippedReportPrintsAsItsGoldenFile)
{
    const QString goldenDir = QStringLiteral(MOVREL_REPORTS_GOLDEN_DIR);
    const bool update = qEnvironmentVariableIsSet("MOVREL_UPDATE_GOLDEN");
    const QString pictures = qEnvironmentVariable("MOVREL_REPORT_PNG");
    QStringList covered;
    for (const Golden& g : goldens()) {
        const QString file = QLatin1String(g.file);
        covered << file;
        db::Connection& data = g.partnershipDatabase ? connection(schema::DataSource::MovrelP) : main();
        if (g.prepare)
            g.prepare(data);
        report::Request r =
            reports::NewRequest(file, QStringLiteral("Preview"), reports::PrintRights{QStringLiteral("0")});
        r.connection = &data;
        if (g.partnershipDatabase) {
            // As the partnership report window prints them: its own request on the partnership
            // database, whose tables are not the main database's taxpayers' records.
            r.dataSource = schema::DataSource::MovrelP;
            r.allowed = nullptr;
        }
        r.parameterFields = g.prepared ? *g.prepared : g.parameters;
        r.selection = g.selection;
        r.printDate = QDate(2025, 1, 15);
        report::Document doc;
        try {
            doc = report::build(r);
        } catch (const report::ReportError& e) {
            ADD_FAILURE() << g.file << ": " << e.description().toStdString();
            continue;
        }
        const QString pdf = path(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
        report::writePdf(doc, pdf);
        const QString text = pdfText(pdf);
        // The text a search finds holds the letters: no glyph of the page stands for two of them.
        EXPECT_EQ(testing_support::ReadPdfTextLayer(pdf).ligatures, QStringList()) << g.file;
        const QString golden =
            goldenDir + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".txt");
        if (!pictures.isEmpty())
            writePicture(pdf,
                         pictures + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
        if (update) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(text.toUtf8());
            continue;
        }
        QFile in(golden);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no golden file for " << g.file;
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(in.readAll()).toStdString()) << g.file;
    }
    // No shipped report goes untested.
    const QStringList shipped = QDir(report::reportsFolder()).entryList({QStringLiteral("*.rpt")}, QDir::Files);
    for (const QString& f : shipped)
        EXPECT_TRUE(covered.contains(f)) << "no golden case for " << f.toStdString();
}

// A bold seven-digit total in a column narrower than it is drawn whole, smaller, never cut to
// another number; a name too long for its column is still cut short.
TEST_F(GoldenReports, ClerkDayAFigureWiderThanItsColumnIsDrawnWhole)
{
    report::Document doc;
    report::Page page;
    report::TextBox total;
    total.rect = QRectF(20, 20, 16, 6);
    total.text = QStringLiteral("12,345,678.00");
    total.align = report::Align::Right;
    total.bold = true;
    report::TextBox name = total;
    name.rect = QRectF(20, 40, 16, 6);
    name.text = QStringLiteral("SYARIKAT PERNIAGAAN YANG PANJANG");
    name.align = report::Align::Left;
    page.texts = {total, name};
    doc.pages.push_back(page);
    const QString pdf = path(QStringLiteral("figures.pdf"));
    report::writePdf(doc, pdf);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("12,345,678.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SYARIKAT PERNIAGAAN YANG PANJANG"))) << text.toStdString();
}

// A partner's loss of a partnership source is printed under the partnership's name, as the
// allowances above it are, never under the source's bare number; a source his profile no longer
// holds is named by its number as a source.
TEST_F(GoldenReports, ClerkFifthAPartnersLossIsNamedByItsPartnership)
{
    insert(main(), QStringLiteral("TAX_ADJUSTED_LOSS"),
           {{QStringLiteral("TC_KEY"), 1}, {QStringLiteral("TCA_KEY"), 2}, {QStringLiteral("TCA_SOURCE"), 1},
            {QStringLiteral("TCA_MODE"), QStringLiteral("Partnership")}, {QStringLiteral("TCA_BALANCE_BF"), QStringLiteral("1,500")},
            {QStringLiteral("TCA_BL_PARTNERSHIP"), QStringLiteral("0")}, {QStringLiteral("TCA_LOSSES_UTIL"), QStringLiteral("1,500")},
            {QStringLiteral("TCA_BALANCE_CF"), QStringLiteral("0")}});
    insert(main(), QStringLiteral("TAX_ADJUSTED_LOSS"),
           {{QStringLiteral("TC_KEY"), 1}, {QStringLiteral("TCA_KEY"), 3}, {QStringLiteral("TCA_SOURCE"), 7},
            {QStringLiteral("TCA_MODE"), QStringLiteral("Partnership")}, {QStringLiteral("TCA_BALANCE_BF"), QStringLiteral("900")},
            {QStringLiteral("TCA_BL_PARTNERSHIP"), QStringLiteral("0")}, {QStringLiteral("TCA_LOSSES_UTIL"), QStringLiteral("0")},
            {QStringLiteral("TCA_BALANCE_CF"), QStringLiteral("900")}});
    reports::IncomeCalculationChoice everything;
    everything.business = everything.partnership = everything.employment = true;
    report::Request r = reports::NewRequest(QStringLiteral("rptIncomeCalculation.rpt"), QStringLiteral("Preview"),
                                            reports::PrintRights{QStringLiteral("0")});
    r.connection = &main();
    r.parameterFields = reports::IncomeCalculationParameters(everything);
    r.selection = range("TAX_COMPUTATION", "TC_REF_NO", "TC_YA");
    const report::Document doc = report::build(r);
    const QString pdf = path(QStringLiteral("losses.pdf"));
    report::writePdf(doc, pdf);
    const QString text = pdfText(pdf);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(QStringLiteral("Partnership loss Brought forward For the year Absorbed Carried forward"));
    ASSERT_GE(at, 0) << text.toStdString();
    ASSERT_GT(lines.size(), at + 4);
    // The name takes the lines its column needs, as the allowances' does.
    EXPECT_EQ(lines.mid(at + 1, 3).join(QLatin1Char(' ')), QStringLiteral("D11223344-55 SYARIKAT MAJU JAYA 1,500 0 1,500 0"))
        << text.toStdString();
    EXPECT_EQ(lines[at + 4], QStringLiteral("Source 7 900 0 0 900")) << text.toStdString();
}

// A report's text is searched as it reads: "first" and "profits" are found in the PDF's text as
// their letters, in every face and size a layout uses, never as a ligature glyph ("\uFB01") that a
// viewer which does not fold ligatures, or pdftotext, would give in their place.
TEST_F(GoldenReports, ClerkFifthAReportsTextHoldsItsLettersNotLigatures)
{
    report::Document doc;
    report::Page page;
    double top = 20;
    for (const bool bold : {false, true})
        for (const double size : {7.0, 9.0, 12.0}) {
            report::TextBox t;
            t.rect = QRectF(20, top, 170, 8);
            t.text = QStringLiteral("Tax on the first 5,000; profits of the office; fluff");
            t.size = size;
            t.bold = bold;
            page.texts.push_back(t);
            top += 10;
        }
    report::TextBox wrapped = page.texts.front();
    wrapped.rect = QRectF(20, top, 40, 30);
    wrapped.wrap = true;
    page.texts.push_back(wrapped);
    doc.pages.push_back(page);
    const QString pdf = path(QStringLiteral("letters.pdf"));
    report::writePdf(doc, pdf);
    const testing_support::PdfTextLayer layer = testing_support::ReadPdfTextLayer(pdf);
    EXPECT_GT(layer.maps, 0);
    EXPECT_EQ(layer.ligatures, QStringList());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Tax on the first 5,000"))) << text.toStdString();
}

// The preview is named apart from the window that printed it, and Save as PDF proposes the
// report's title and whom it is about, in the folder a report was last saved into.
TEST_F(GoldenReports, ClerkDayThePreviewProposesTheReportsNameInTheFolderLastUsed)
{
    report::Document doc;
    doc.title = QStringLiteral("Report : Income Calculation");
    doc.subject = QStringLiteral("LIM AH KOW 2012");
    doc.pages.emplace_back();
    const auto save = [&](const report::Document& d) {
        QWidget* preview = report::openPreview(d);
        for (QAction* a : preview->findChildren<QAction*>())
            if (a->text() == QLatin1String("Save as PDF..."))
                a->trigger();
        const QString proposed = dialogs->requests.back().folder;
        preview->close();
        return proposed;
    };
    QWidget* preview = report::openPreview(doc);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Report : Income Calculation - Preview"));
    preview->close();

    dialogs->answers.push_back(path(QStringLiteral("lim")));
    // At first the home folder; in a run that saved a report before, that report's folder.
    EXPECT_EQ(QFileInfo(save(doc)).fileName(), QStringLiteral("Income Calculation - LIM AH KOW 2012.pdf"));
    // The next one opens where the last went; a report without a title or a subject still has a name.
    report::Document untitled;
    untitled.pages.emplace_back();
    EXPECT_EQ(save(untitled),
              QFileInfo(path(QStringLiteral("lim"))).absoluteDir().filePath(QStringLiteral("Report.pdf")));
    preview = report::openPreview(untitled);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Movrel Ombri - Preview"));
    preview->close();
}

// Reports printed together (a computation with its reliefs) open one at a time, each preview
// saying where it stands and what opens when it is closed, so that no full-screen preview hides
// another; the next opens as the one before closes.
TEST_F(GoldenReports, ClerkRoundReportsPrintedTogetherOpenOneAtATime)
{
    const std::shared_ptr<report::Presenter> before = report::installPresenter(nullptr);
    report::installPreviewPresenter();
    const auto previews = [] {
        std::vector<QWidget*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmPreview") && w->isVisible())
                open.push_back(w);
        return open;
    };
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    };
    report::Document computation;
    computation.title = QStringLiteral("Report : Income Calculation");
    computation.pages.emplace_back();
    report::Document reliefs = computation;
    reliefs.title = QStringLiteral("Report : Income Calculation - Reliefs");
    {
        const report::PreviewSeries together;
        report::Present(computation, {});
        report::Present(reliefs, {});
        EXPECT_TRUE(previews().empty());  // presented once the series is whole
    }
    std::vector<QWidget*> open = previews();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->windowTitle(), QStringLiteral("Report : Income Calculation - Preview (Report 1 of 2)"));
    auto* note = open[0]->findChild<QLabel*>(QStringLiteral("lblSeries"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("Report 1 of 2: \"Report : Income Calculation - Reliefs\" opens when this "
                                           "preview is closed."));
    open[0]->close();
    settle();
    open = previews();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->windowTitle(),
              QStringLiteral("Report : Income Calculation - Reliefs - Preview (Report 2 of 2)"));
    open[0]->close();
    settle();
    EXPECT_TRUE(previews().empty());

    // A report printed alone opens as it always did, without a note.
    report::Present(computation, {});
    open = previews();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->findChild<QLabel*>(QStringLiteral("lblSeries")), nullptr);
    open[0]->close();
    settle();
    report::installPresenter(before);
}

// The preview of a long report: its pages counted, each reached by the buttons, and the whole
// report saved as a PDF from it.
TEST_F(GoldenReports, ThePreviewGoesFromPageToPageAndSavesTheWholeReport)
{
    report::Document doc;
    doc.title = QStringLiteral("Client File Details");
    for (int i = 1; i <= 120; ++i) {
        report::Page page;
        report::TextBox t;
        t.rect = QRectF(20, 20, 100, 8);
        t.text = QStringLiteral("Taxpayer %1").arg(i);
        page.texts.push_back(t);
        doc.pages.push_back(page);
    }
    QWidget* preview = report::openPreview(doc);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Client File Details - Preview"));
    auto* pageBox = preview->findChild<QSpinBox*>(QStringLiteral("spnPage"));
    ASSERT_TRUE(pageBox);
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("lblPages"))->text().trimmed(), QStringLiteral("of 120"));
    // It opens with a page as wide as the view, the bar to scroll through the pages beside it.
    QApplication::processEvents();
    auto* pages = preview->findChild<QAbstractScrollArea*>(QStringLiteral("pages"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->horizontalScrollBar()->maximum(), 0);
    const auto press = [&](const char* text) {
        for (QAction* a : preview->findChildren<QAction*>())
            if (a->text() == QLatin1String(text))
                a->trigger();
        QApplication::processEvents();
    };
    EXPECT_EQ(pageBox->value(), 1);
    press("Last");
    EXPECT_EQ(pageBox->value(), 120);
    press("Previous");
    EXPECT_EQ(pageBox->value(), 119);
    press("First");
    press("Next");
    EXPECT_EQ(pageBox->value(), 2);
    press("Zoom Out");
    EXPECT_EQ(pageBox->value(), 2);

    const QString pdf = path(QStringLiteral("clients"));
    dialogs->answers.push_back(pdf);
    press("Save as PDF...");
    const QString text = pdfText(pdf + QStringLiteral(".pdf"));
    EXPECT_EQ(text.count(QStringLiteral("--- page ---")), 119);
    EXPECT_TRUE(text.contains(QStringLiteral("Taxpayer 120")));
    preview->close();
    QApplication::processEvents();
}

}  // namespace reports_test
