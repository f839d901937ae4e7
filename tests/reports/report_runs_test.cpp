// What the printing windows hand to the report layer: report files, titles, parameter fields and
// selection formulas, the existence tests with their messages, and the rights a print runs
// under.

#include "ReportsFixture.h"

#include "platform/files.h"
#include "reports/content_document.h"
#include "reports/report_runs.h"
#include "session/MainModule.h"

#include <QFile>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace reports_test {

namespace {

// The windows show each box a print hands them; so does the scripted box layer here.
const reports::PrintRights kRights{QStringLiteral("705"), msgbox::Show};

class ReportRuns : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (HasFatalFailure())
            return;
        list = reports::LoadReportsList(files::programPath(QStringLiteral("Reports.txt")));
    }

    reports::ReportsChoice choice(int position, const QString& ref = kResident,
                                  const QString& ya = QStringLiteral("2008"))
    {
        reports::ReportsChoice c;
        c.position = position;
        if (position >= 1 && position <= static_cast<int>(list.rows.size()))
            c.row = list.rows[static_cast<size_t>(position - 1)];
        c.refNo = ref;
        c.ya = ya;
        c.sourceNo = QStringLiteral("1-1");
        c.prefix = QStringLiteral("SG");
        c.name = QStringLiteral("TAN AH KOW");
        c.fileNo = QStringLiteral("F-1234");
        return c;
    }

    QStringList titles() const
    {
        QStringList t;
        for (const auto& s : shown->shown)
            t << s.request.title;
        return t;
    }

    reports::ReportsList list;
};

}  // namespace

TEST_F(ReportRuns, ReportsListFromItsFile)
{
    ASSERT_TRUE(list.failure.isEmpty()) << list.failure.toStdString();
    ASSERT_EQ(list.rows.size(), 13u);
    EXPECT_EQ(list.rows[0].field(3), QStringLiteral("rptIncomeCalculation"));
    EXPECT_EQ(list.rows[0].field(5), QStringLiteral("rptReliefs"));
    EXPECT_EQ(list.rows[12].field(6), QString());
    // Every report file the list names is shipped.
    for (const reports::ReportsListRow& r : list.rows) {
        for (int f = 3; f <= 5; ++f) {
            if (!r.field(f).isEmpty()) {
                EXPECT_TRUE(report::reportExists(r.field(f) + QStringLiteral(".rpt"))) << r.field(f).toStdString();
            }
        }
    }

    const QString path = this->path(QStringLiteral("Reports.txt"));
    files::writeLines(path,
                      {QStringLiteral(" One , first "), QStringLiteral("Two"), QString(), QStringLiteral("Four,x")});
    const reports::ReportsList cut = reports::LoadReportsList(path);
    ASSERT_EQ(cut.rows.size(), 2u);
    EXPECT_EQ(cut.rows[0].text, QStringLiteral("One"));
    EXPECT_EQ(cut.rows[0].subItems, QStringList{QStringLiteral("first")});
    EXPECT_TRUE(cut.rows[1].subItems.isEmpty());
    EXPECT_THAT(cut.failure.toStdString(), HasSubstr("Line 3"));
    EXPECT_FALSE(reports::LoadReportsList(this->path(QStringLiteral("none.txt"))).failure.isEmpty());
    EXPECT_EQ(reports::getTabCount(2), QStringLiteral("\t\t\t"));
    EXPECT_EQ(reports::getTabCount(12), QString());
}

TEST_F(ReportRuns, ChoiceChecks)
{
    reports::ReportsMenuRun run(kRights);
    const std::vector<std::pair<reports::ReportsChoice, const char*>> cases = {
        {choice(1, QString()), "Please select Reference No !"},
        {choice(1, kResident, QString()), "Please select Year of Assessment !"},
        {[&] {
             auto c = choice(7);
             c.sourceNo.clear();
             return c;
         }(),
         "Please select Source No !"},
    };
    for (const auto& [c, want] : cases) {
        boxes->shown.clear();
        EXPECT_FALSE(run.Print(c));
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_EQ(boxes->shown[0].text, QLatin1String(want));
        EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Critical);
    }
    // The profit and loss and the disposals need no source.
    auto pl = choice(5);
    pl.sourceNo.clear();
    EXPECT_TRUE(run.ValidateReportChoice(pl));
}

TEST_F(ReportRuns, IncomeCalculationOfAResidentAndANonResident)
{
    reports::ReportsMenuRun run(kRights);
    boxes->queue(msgbox::vbYes);
    ASSERT_TRUE(run.Print(choice(1)));
    EXPECT_EQ(boxes->shown[0].text,
              QStringLiteral("Confirm print Income Calculation: Computation of income tax of the year ?"));
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation", "Report : Income Calculation - Reliefs"));
    const report::Request& main = shown->shown[0].request;
    EXPECT_EQ(main.selection,
              QStringLiteral(" {TAX_COMPUTATION.TC_REF_NO} >= \"12345678901\" and {TAX_COMPUTATION.TC_REF_NO} "
                             "<= \"12345678901\" and {TAX_COMPUTATION.TC_YA} >= \"2008\" and "
                             "{TAX_COMPUTATION.TC_YA} <= \"2008\""));
    ASSERT_EQ(main.parameterFields.size(), 9);
    EXPECT_EQ(main.parameterFields[5], QStringLiteral("PrintRelief;0;TRUE"));
    EXPECT_EQ(main.parameterFields[8], QStringLiteral("PrintTaxRelief;1;TRUE"));
    EXPECT_TRUE(shown->shown[1].request.parameterFields.isEmpty());
    EXPECT_EQ(shown->shown[1].request.selection, main.selection);

    shown->shown.clear();
    boxes->queue(msgbox::vbYes);
    ASSERT_TRUE(run.Print(choice(1, kNonResident)));
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation for Non-Resident"));
    EXPECT_EQ(shown->shown[0].request.parameterFields[8], QString());
    EXPECT_THAT(shown->shown[0].request.file.toStdString(), HasSubstr("rptIncomeCalculationM.rpt"));
}

TEST_F(ReportRuns, ExistenceTestsAndTheirMessages)
{
    reports::ReportsMenuRun run(kRights);
    // The additions of the taxpayer in the year: a taxpayer with additions in another year only,
    // or the year's additions of another taxpayer, find nothing.
    for (const auto& [ref, ya] :
         {std::pair{kResident, QStringLiteral("2009")}, std::pair{kNonResident, QStringLiteral("2008")}}) {
        boxes->shown.clear();
        boxes->queue(msgbox::vbYes);
        EXPECT_FALSE(run.Print(choice(8, ref, ya)));
        EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No Record found !"));
    }
    // A capital-allowance schedule of a source without assets up to the year.
    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    EXPECT_FALSE(run.Print(choice(7, kResident, QStringLiteral("2001"))));
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No Record Found !"));
    EXPECT_TRUE(shown->shown.empty());
}

TEST_F(ReportRuns, AnsweringNoChangesNothing)
{
    reports::ReportsMenuRun run(kRights);
    boxes->queue(msgbox::vbNo);
    EXPECT_FALSE(run.Print(choice(5)));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM PROFIT_LOSS_TEMP")), QStringList{"0"});
    EXPECT_TRUE(shown->shown.empty());
}

// A print asks nothing itself: its refusals and its confirmation come back to the window as
// boxes, in turn, and the run goes on from the answer. A No, or no one to ask, prints nothing and
// fills no work table; the ticked reports are confirmed by one question and say at the end which
// found nothing.
TEST_F(ReportRuns, HouseFourAPrintsRefusalsAndQuestionsAreBoxesItGoesOnFrom)
{
    const QString pl = list.rows[4].text.trimmed() + QStringLiteral(": ") + list.rows[4].field(2).trimmed();
    const msgbox::Box confirm{QStringLiteral("Confirm print ") + pl + QStringLiteral(" ?"),
                              msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kReportPrinting};
    const struct {
        const char* what;
        reports::ReportsChoice choice;
        std::optional<msgbox::Answer> answer;  // none: no one asks
        std::vector<msgbox::Box> asked;
        bool printed;
    } cases[] = {
        {"no reference number",
         choice(5, QString()),
         msgbox::vbYes,
         {{QStringLiteral("Please select Reference No !"), msgbox::vbCritical, msgbox::kCaution}},
         false},
        {"no report",
         choice(0),
         msgbox::vbYes,
         {{QStringLiteral("Please select a report to print !"), msgbox::vbCritical, msgbox::kCaution}},
         false},
        {"declined", choice(5), msgbox::vbNo, {confirm}, false},
        {"no one to ask", choice(5), std::nullopt, {}, false},
        {"no record",
         choice(5, kResident, QStringLiteral("2001")),
         msgbox::vbYes,
         {confirm, {QStringLiteral("No Record found !"), msgbox::vbCritical, msgbox::kCaution}},
         false},
        {"agreed", choice(5), msgbox::vbYes, {confirm}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main().execute(QStringLiteral("DELETE FROM PROFIT_LOSS_TEMP"));
        shown->shown.clear();
        std::vector<msgbox::Box> asked;
        reports::PrintRights rights{QStringLiteral("705")};
        if (c.answer)
            rights.ask = [&](const msgbox::Box& box) {
                asked.push_back(box);
                return msgbox::buttonsOf(box.style) == msgbox::vbYesNo ? *c.answer : msgbox::vbOK;
            };
        reports::ReportsMenuRun run(rights);
        EXPECT_EQ(run.Print(c.choice), c.printed);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(shown->shown.size(), c.printed ? 1u : 0u);
        if (!c.printed && c.asked.size() < 2) {
            EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM PROFIT_LOSS_TEMP")), QStringList{"0"});
        }
    }

    // Two ticked reports: one question names both; one that finds nothing is said at the end.
    std::vector<msgbox::Box> asked;
    reports::PrintRights rights{QStringLiteral("705")};
    rights.ask = [&](const msgbox::Box& box) {
        asked.push_back(box);
        return msgbox::buttonsOf(box.style) == msgbox::vbYesNo ? msgbox::vbYes : msgbox::vbOK;
    };
    reports::ReportsMenuRun run(rights);
    shown->shown.clear();
    const QString bs = list.rows[1].text.trimmed() + QStringLiteral(": ") + list.rows[1].field(2).trimmed();
    EXPECT_EQ(run.PrintTicked({choice(2), choice(5, kResident, QStringLiteral("2001"))}), 1);
    EXPECT_EQ(asked, (std::vector<msgbox::Box>{
                         {QStringLiteral("Confirm print of the 2 ticked reports ?\r\r") + bs + QLatin1Char('\r') + pl,
                          msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kReportPrinting},
                         {QStringLiteral("No Record found for: ") + list.rows[4].text.trimmed() + QStringLiteral(" !"),
                          msgbox::vbInformation, msgbox::kCaution}}));
    EXPECT_TRUE(boxes->shown.empty()) << "the core showed a box itself";
}

TEST_F(ReportRuns, ParametersOfThePositions)
{
    reports::ReportsMenuRun run(kRights);
    for (int p : {2, 5, 6, 8, 9, 11, 13}) {
        boxes->queue(msgbox::vbYes);
        ASSERT_TRUE(run.Print(choice(p))) << p;
    }
    ASSERT_EQ(shown->shown.size(), 7u);
    const auto params = [&](int i) { return shown->shown[static_cast<size_t>(i)].request.parameterFields.mid(0, 4); };
    EXPECT_THAT(params(0),
                ElementsAre("Search_ReferenceNo;12345678901;TRUE", "SearchYA;2008;TRUE", "Resident_Type;0;TRUE", ""));
    EXPECT_EQ(params(1)[0], QStringLiteral("PrintDetails;1;TRUE"));
    EXPECT_THAT(params(2), ElementsAre("PrintYear;2008;TRUE", "Company;TAN AH KOW;TRUE", "SourceType;Retail;TRUE",
                                       "BusinessEntity;TAN TRADING;TRUE"));
    EXPECT_THAT(params(3), ElementsAre("Search_CAAdd_RefNo;12345678901;TRUE", "Search_CAAdd_toRefNo;12345678901;TRUE",
                                       "Search_CAAdd_YA;2008;TRUE", "Search_CAAdd_toYA;2008;TRUE"));
    EXPECT_EQ(column(QStringLiteral("SELECT CA_CATEGORY FROM CA_CATEGORY_TEMP")), QStringList{"Plant and Machinery"});
    EXPECT_EQ(params(5)[0], QStringLiteral("PrintDetails; 1;TRUE"));
    // The last position prints everything, without a formula or a title.
    EXPECT_TRUE(shown->shown[6].request.selection.isEmpty());
    EXPECT_TRUE(shown->shown[6].request.title.isEmpty());
}

TEST_F(ReportRuns, MissingReportFileAndRefusedRight)
{
    reports::ReportsMenuRun run(kRights);
    QFile::remove(report::reportPath(QStringLiteral("rptReliefs.rpt")));
    EXPECT_FALSE(run.Print(choice(1)));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_THAT(boxes->shown[0].text.toStdString(), HasSubstr("rptReliefs.rpt not found !"));

    boxes->shown.clear();
    deny(suite(), QStringLiteral("Y"), QVariant(), QStringLiteral("2008"), QString());
    EXPECT_FALSE(run.Print(choice(5)));
    ASSERT_EQ(boxes->shown.size(), 1u);
    // What refuses it follows: here the rights table's year.
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("You have no right to print this report !\r\rNot allowed: your "
                                                   "rights in Y/A 2008 do not allow Print."));
}

TEST_F(ReportRuns, TableOfContentsShowsEveryNameAndLabelWhole)
{
    std::vector<reports::ContentsEntry> entries;
    for (const reports::ReportsListRow& r : list.rows)
        entries.push_back({r.text, r.field(2), 100});
    const report::Document doc =
        reports::ContentsDocument({QStringLiteral("TAN AH KOW"), QStringLiteral("SG"), kResident,
                                   QStringLiteral("2008"), QStringLiteral("F-1234")},
                                  entries);
    ASSERT_EQ(doc.pages.size(), 1u);
    double lastBottom = 0;
    for (const report::TextBox& t : doc.pages[0].texts) {
        // What does not fit its box on one line is broken over the lines the box has room for.
        const int lines = report::linesFor(t.text, t.rect.width(), t.size, t.bold);
        if (lines == 1)
            EXPECT_LE(report::textWidth(t.text, t.size, t.bold), t.rect.width()) << t.text.toStdString();
        else
            EXPECT_TRUE(t.wrap) << t.text.toStdString();
        EXPECT_GE(t.rect.height(), lines * 5.0) << t.text.toStdString();
        EXPECT_LE(t.rect.bottom(), 287.0);
        lastBottom = std::max(lastBottom, t.rect.bottom());
    }
    EXPECT_GT(lastBottom, 150.0);  // the thirteen reports are all there
}

TEST(ReportRanges, BoundsFromTheBoxes)
{
    struct Case {
        const char *from, *to;
        bool ticked;
        const char *wantFrom, *wantTo;
        bool tick;
    };
    const std::vector<Case> cases = {
        {"", "", false, "", "ZZZ", true},         // both empty: "Print All"
        {"123", "", false, "123", "123", false},  // one bound stands for both
        {"", " 456 ", false, "456", "456", false},
        {"123", "456", true, "", "ZZZ", false},      // "Print All" ignores the boxes
        {"  ", "  ", false, "", "", false},          // blanks are not empty for the tick
        {"900", "100", false, "900", "100", false},  // no reordering: an empty range
    };
    for (const Case& c : cases) {
        const reports::Bounds b =
            reports::RangeBounds(QLatin1String(c.from), QLatin1String(c.to), c.ticked, QStringLiteral("ZZZ"));
        EXPECT_EQ(b.range.from, QLatin1String(c.wantFrom)) << c.from << "|" << c.to;
        EXPECT_EQ(b.range.to, QLatin1String(c.wantTo)) << c.from << "|" << c.to;
        EXPECT_EQ(b.tickPrintAll, c.tick) << c.from << "|" << c.to;
    }
}

TEST(WorkingSheets, ReportFileByLanguageAndYear)
{
    const std::vector<std::tuple<const char*, bool, const char*, const char*>> cases = {
        {"rptHK13", false, "", "rptHK13.rpt"},
        {"rptHK13", false, "2006", "rptHK13_2006.rpt"},
        {"rptHK13", true, "2007", "rptHK13_MAL_2006.rpt"},
        {"rptHK14", true, "2005", "rptHK14_MAL.rpt"},
        {"rptHK6", true, "2008", "rptHK6.rpt"},
        {"rptHK1-3", true, "", "rptHK1-3.rpt"},
        {"rptHK1", true, "2009", "rptHK1_MAL.rpt"},
        {"rptHK2", false, "2009", "rptHK2.rpt"},
    };
    for (const auto& [base, malay, year, want] : cases)
        EXPECT_TRUE(
            reports::WorkingSheetFile(QLatin1String(base), malay, QLatin1String(year)).endsWith(QLatin1String(want)))
            << base << " " << year;
}

TEST_F(ReportRuns, WorkingSheetsCheckTheirData)
{
    const reports::Range ref{kResident, kResident};
    const reports::Range ya{QStringLiteral("2008"), QStringLiteral("2008")};
    const std::optional<QString> hk8 = reports::CheckWorkingSheetData(QStringLiteral("HK-8"), ref, ya, msgbox::Show);
    ASSERT_TRUE(hk8);
    EXPECT_EQ(*hk8,
              QStringLiteral(
                  "{TAX_COMPUTATION.TC_REF_NO} >= \"12345678901\" and {TAX_COMPUTATION.TC_REF_NO} <= "
                  "\"12345678901\" and {TAX_COMPUTATION.TC_YA} >= \"2008\" and {TAX_COMPUTATION.TC_YA} <= \"2008\""));
    EXPECT_TRUE(reports::CheckWorkingSheetData(QStringLiteral("HK-6"), ref, ya, msgbox::Show));
    // The set-off sheet needs income that carries a set-off: without any there is nothing.
    main().execute(QStringLiteral("UPDATE INCOME_OTHERSOURCE SET OS_INT_GROSS_RECEIVED = '0'"));
    EXPECT_FALSE(reports::CheckWorkingSheetData(QStringLiteral("HK-6"), ref, ya, msgbox::Show));
    EXPECT_FALSE(
        reports::CheckWorkingSheetData(QStringLiteral("HK-13"), {kNonResident, kNonResident}, ya, msgbox::Show));
    EXPECT_EQ(boxes->texts(),
              (std::vector<QString>{QStringLiteral("No Record found !"), QStringLiteral("No Record found !")}));
    // Appendix H has no data check of its own (it is printed another way).
    boxes->shown.clear();
    EXPECT_FALSE(reports::CheckWorkingSheetData(QStringLiteral("Lampiran H"), ref, ya, msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty());

    ASSERT_TRUE(reports::PrintWorkingSheet(
        reports::WorkingSheets()[3], true, reports::ReportFile(QStringLiteral("rptHK1_MAL.rpt")),
        *reports::CheckWorkingSheetData(QStringLiteral("HK-1D"), ref, ya, msgbox::Show), ref, ya, kRights));
    EXPECT_THAT(shown->shown.back().request.parameterFields, ElementsAre("PrintSCH7A;2;TRUE"));
    EXPECT_EQ(
        shown->shown.back().request.title,
        QStringLiteral("HK-1D: Computation of Statutory Business Income (Exports Allowance for Qualifying Services)"));
    EXPECT_NE(column(QStringLiteral("SELECT COUNT(*) FROM REPORT_TEMP")), QStringList{"0"});
}

TEST_F(ReportRuns, AppendixHOfACompliantTaxpayerKeepsTheStoredAnswers)
{
    insert(main(), QStringLiteral("TAXP_PUBLIC_RULINGS"),
           {{"TP_REF_NO", kNonResident}, {"PR_KEY", 3}, {"TP_PR_YES", ""}, {"TP_PR_NO", "X"}});
    ASSERT_EQ(reports::TaxpayerKup(kNonResident), std::optional<QString>(QStringLiteral("1")));
    ASSERT_TRUE(
        reports::PrintAppendixH(kNonResident, reports::ReportFile(QStringLiteral("rptLampiranH.rpt")), true, kRights));
    EXPECT_EQ(
        column(QStringLiteral("SELECT PR_KEY, TP_PR_NO FROM TAXP_PUBLIC_RULINGS WHERE TP_REF_NO = ?"), {kNonResident}),
        QStringList{"3|X"});
    const QString page = shown->shown.back().document.plainText();
    EXPECT_THAT(page.toStdString(), HasSubstr("PR 3/2006  Public ruling number 3  3 March 2006  X"));
    EXPECT_FALSE(reports::TaxpayerKup(QStringLiteral("000")));
}

TEST_F(ReportRuns, EmploymentRecordsMustBeUpToDate)
{
    insert(main(), QStringLiteral("INCOME_EMPLOYMENT"),
           {{"EI_KEY", 2}, {"EI_YA", "2008"}, {"EI_REF_NO", kNonResident}, {"EI_SOURCE", "X"}});
    const reports::Range all{QString(), reports::kAllReferences};
    const reports::Range year{QStringLiteral("2008"), QStringLiteral("2008")};
    reports::HK2Choice hk2{
        all, year, reports::ReportFile(QStringLiteral("rptHK2.rpt")), {true, true, true, true, true, true, true}};
    EXPECT_FALSE(reports::PrintHK2(hk2, kRights));
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Please update the Employment Income record before proceed."));
    // Without the cash-receipt sub-sheet the record need not be up to date.
    hk2.ticked[0] = false;
    ASSERT_TRUE(reports::PrintHK2(hk2, kRights));
    EXPECT_EQ(shown->shown.back().request.parameterFields.first(), QStringLiteral("PrintDetail1; 0;TRUE"));
    EXPECT_EQ(shown->shown.back().request.parameterFields.last(), QStringLiteral("PrintDetail7; 1;TRUE"));

    const reports::IncomeReport employment = reports::IncomeReportFor(QStringLiteral("frmEmploymentIncome"));
    EXPECT_FALSE(reports::PrintIncomeReport(employment, all, year, true, kRights));
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Employment income record not up to date!"));
    ASSERT_TRUE(reports::PrintIncomeReport(employment, all, year, false, kRights));
    EXPECT_THAT(shown->shown.back().request.parameterFields, ElementsAre("PrintDetails;0;TRUE"));
    EXPECT_EQ(shown->shown.back().request.title, QStringLiteral("Report : Employment Income"));
}

TEST_F(ReportRuns, OtherSourceReportsSkipWhatHasNoData)
{
    reports::OtherSourceChoice c;
    c.ref = {kNonResident, kNonResident};
    c.ya = {QStringLiteral("2008"), QStringLiteral("2008")};
    EXPECT_EQ(reports::PrintOtherSource(c, kRights), 1);
    EXPECT_EQ(boxes->texts(), (std::vector<QString>{QStringLiteral("No dividend report for this record."),
                                                    QStringLiteral("No rental report for this record.")}));
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::None);
    EXPECT_EQ(boxes->shown[1].icon, msgbox::Icon::Critical);
    EXPECT_THAT(titles(), ElementsAre("Other Source Income - Other Income"));

    // "Print All" references: the dividend report runs without its check.
    shown->shown.clear();
    c.allReferences = true;
    c.ref = {QString(), reports::kAllReferences};
    c.rental = c.otherIncome = false;
    EXPECT_EQ(reports::PrintOtherSource(c, kRights), 1);
    EXPECT_THAT(shown->shown[0].request.selection.toStdString(),
                HasSubstr("{INCOME_OTHERSOURCE.OS_DV_INTEREST} <> \"0\""));
}

TEST_F(ReportRuns, CapitalAllowanceListsOverRanges)
{
    const reports::CAListReport additions =
        reports::CAListReportFor(QStringLiteral("Capital Allowances - Addition during the year"));
    ASSERT_EQ(additions.kind, reports::CAListKind::Addition);
    EXPECT_EQ(reports::CAListReportFor(QStringLiteral("Capital allowances - Opening")).kind, reports::CAListKind::None);
    reports::CAListChoice c{kResident, QString(),     QStringLiteral("2009"), QStringLiteral("2009"),
                            false,     additions.file};
    // The reference range alone is not enough: the year range must hold the rows too.
    EXPECT_FALSE(reports::PrintCAList(additions, c, kRights));
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No Record Found !"));
    c.allRecords = true;
    ASSERT_TRUE(reports::PrintCAList(additions, c, kRights));
    EXPECT_THAT(shown->shown.back().request.parameterFields,
                ElementsAre("Search_CAAdd_RefNo;All Records;TRUE", "Search_CAAdd_toRefNo;All Records;TRUE",
                            "Search_CAAdd_YA;All Records;TRUE", "Search_CAAdd_toYA;All Records;TRUE"));
    EXPECT_THAT(shown->shown.back().document.plainText().toStdString(), HasSubstr("Delivery van"));
    // One bound of a range means that one value, as in the other range dialogs; a range left
    // blank takes every value.
    c.allRecords = false;
    c.yaFrom = QStringLiteral("2008");
    c.yaTo.clear();
    ASSERT_TRUE(reports::PrintCAList(additions, c, kRights));
    EXPECT_THAT(shown->shown.back().request.parameterFields,
                ElementsAre(QStringLiteral("Search_CAAdd_RefNo;") + kResident + QStringLiteral(";TRUE"),
                            QStringLiteral("Search_CAAdd_toRefNo;") + kResident + QStringLiteral(";TRUE"),
                            "Search_CAAdd_YA;2008;TRUE", "Search_CAAdd_toYA;2008;TRUE"));
    EXPECT_THAT(shown->shown.back().document.plainText().toStdString(), HasSubstr("Delivery van"));
    c.refFrom.clear();
    c.yaFrom.clear();
    c.yaTo = QStringLiteral("2008");
    EXPECT_EQ(reports::CAListParameters(additions, c)[1],
              QStringLiteral("Search_CAAdd_toRefNo;") + reports::kAllReferences + QStringLiteral(";TRUE"));
    EXPECT_EQ(reports::CAListParameters(additions, c)[2], QStringLiteral("Search_CAAdd_YA;2008;TRUE"));
}

TEST_F(ReportRuns, TaxpayerRecords)
{
    const reports::TaxpayerRecordsReport client =
        reports::TaxpayerRecordsReportFor(QStringLiteral("Profile - Client File Info"));
    reports::TaxpayerRecordsChoice c{{kResident, kResident}, {QString(), reports::kAllYears}, QString()};
    EXPECT_EQ(reports::TaxpayerRecordsFormula(client, c),
              QStringLiteral("{TAXP_PROFILE.TP_REF_NO1}+{TAXP_PROFILE.TP_REF_NO2}+{TAXP_PROFILE.TP_REF_NO3} >= "
                             "\"12345678901\" and {TAXP_PROFILE.TP_REF_NO1}+{TAXP_PROFILE.TP_REF_NO2}+"
                             "{TAXP_PROFILE.TP_REF_NO3} <= \"12345678901\""));
    ASSERT_TRUE(reports::PrintTaxpayerRecords(client, c, kRights));
    EXPECT_THAT(shown->shown.back().request.parameterFields, ElementsAre("pmYA;;TRUE"));
    EXPECT_THAT(shown->shown.back().document.plainText().toStdString(), HasSubstr("TAN AH KOW"));
    EXPECT_THAT(shown->shown.back().document.plainText().toStdString(), testing::Not(HasSubstr("SITI")));

    // Balance sheets print over a range that holds none, without a message.
    const reports::TaxpayerRecordsReport sheets = reports::TaxpayerRecordsReportFor(QStringLiteral("Balance Sheet"));
    ASSERT_TRUE(reports::PrintTaxpayerRecords(
        sheets, {{kNonResident, kNonResident}, {QString(), reports::kAllYears}, {}}, kRights));
    EXPECT_THAT(shown->shown.back().document.plainText().toStdString(), HasSubstr("No Record found !"));
    const reports::TaxpayerRecordsReport partnership =
        reports::TaxpayerRecordsReportFor(QStringLiteral("Tax Computation - Partnership Income"));
    EXPECT_FALSE(reports::PrintTaxpayerRecords(
        partnership, {{kNonResident, kNonResident}, {QString(), reports::kAllYears}, {}}, kRights));
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No Record found !"));
}

TEST_F(ReportRuns, IncomeCalculationDialogsChoice)
{
    reports::IncomeCalculationChoice c;
    c.ref = {QString(), reports::kAllReferences};
    c.ya = {QString(), reports::kAllYears};
    EXPECT_THAT(
        reports::IncomeCalculationParameters(c),
        ElementsAre("PrintBusinessIncome; 0;TRUE", "PrintPartnershipIncome; 0;TRUE", "PrintEmploymentIncome; 0;TRUE",
                    "PrintDonationAndGift; 1;TRUE", "PrintOtherDeduction; 0;TRUE", "PrintRelief;0;TRUE",
                    "PrintRebate; 1;TRUE", "PrintSummary; 0;TRUE", "PrintTaxRelief; 0;TRUE"));
    c.reliefs = true;
    ASSERT_TRUE(reports::PrintIncomeCalculation(c, kRights));
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation", "Report : Income Calculation - Reliefs"));
    // Over a range of both kinds each report prints its own kind of taxpayer only: the reliefs
    // and the resident's computation leave out the non-resident, and the reverse.
    for (const auto& s : shown->shown) {
        EXPECT_THAT(s.document.plainText().toStdString(), HasSubstr("TAN AH KOW")) << s.request.title.toStdString();
        EXPECT_THAT(s.document.plainText().toStdString(), testing::Not(HasSubstr("SITI BINTI ALI")))
            << s.request.title.toStdString();
    }
    shown->shown.clear();
    c.nonResident = true;
    ASSERT_TRUE(reports::PrintIncomeCalculation(c, kRights));
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation for Non-Resident"));
    EXPECT_THAT(shown->shown[0].document.plainText().toStdString(), HasSubstr("SITI BINTI ALI"));
    EXPECT_THAT(shown->shown[0].document.plainText().toStdString(), testing::Not(HasSubstr("TAN AH KOW")));
}

// The computation and its reliefs come to the preview as one series, each proposed under the
// taxpayer's number and year; a range that holds only the other residence's computations says
// which choice prints them.
TEST_F(ReportRuns, ClerkRoundTheComputationAndItsReliefsComeTogetherUnderTheTaxpayersName)
{
    reports::IncomeCalculationChoice c;
    c.ref = {kResident, kResident};
    c.ya = {QStringLiteral("2008"), QStringLiteral("2008")};
    c.reliefs = true;
    ASSERT_TRUE(reports::PrintIncomeCalculation(c, kRights));
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation", "Report : Income Calculation - Reliefs"));
    EXPECT_THAT(shown->series, ElementsAre(2u));
    for (const auto& s : shown->shown)
        EXPECT_EQ(s.document.subject, kResident + QStringLiteral(" 2008")) << s.request.title.toStdString();

    const struct {
        const char* what;
        QString ref;
        bool nonResident;
        const char* hint;
    } cases[] = {
        {"a non-resident printed as a resident", kNonResident, false, "choose \"Non-Resident\""},
        {"a resident printed as a non-resident", kResident, true, "choose \"Resident\""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        shown->shown.clear();
        boxes->shown.clear();
        c.ref = {k.ref, k.ref};
        c.nonResident = k.nonResident;
        EXPECT_FALSE(reports::PrintIncomeCalculation(c, kRights));
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.startsWith(QStringLiteral("No Record found !")));
        EXPECT_THAT(boxes->shown[0].text.toStdString(), HasSubstr(k.hint));
        EXPECT_TRUE(shown->shown.empty());
    }
    // A range of neither says nothing more.
    boxes->shown.clear();
    c.ref = {QStringLiteral("999"), QStringLiteral("999")};
    EXPECT_FALSE(reports::PrintIncomeCalculation(c, kRights));
    EXPECT_EQ(boxes->texts(), std::vector<QString>{QStringLiteral("No Record found !")});
}

TEST_F(ReportRuns, TickedReportsPrintOneAfterAnother)
{
    reports::ReportsMenuRun run(kRights);
    // A schedule among them without its source stops everything before a question is asked.
    auto schedule = choice(7);
    schedule.sourceNo.clear();
    EXPECT_EQ(run.PrintTicked({choice(1), schedule}), 0);
    EXPECT_EQ(boxes->texts(), std::vector<QString>{QStringLiteral("Please select Source No !")});
    EXPECT_TRUE(shown->shown.empty());

    // One question for all; each report found prints; those that find nothing are named at the
    // end, once.
    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    EXPECT_EQ(run.PrintTicked({choice(1, kNonResident), choice(3, kNonResident), choice(8, kNonResident)}), 1);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("Confirm print of the 3 ticked reports ?\r\r"
                                                   "Income Calculation: Computation of income tax of the year\r"
                                                   "Adjusted Loss: Adjusted loss for business and partnership\r"
                                                   "Capital Allowances Addition: Assets acquired during the year"));
    EXPECT_EQ(boxes->shown[1].text,
              QStringLiteral("No Record found for: Adjusted Loss, Capital Allowances Addition !"));
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation for Non-Resident"));

    // Answering No prints nothing; one report alone asks its own question.
    shown->shown.clear();
    boxes->queue(msgbox::vbNo);
    EXPECT_EQ(run.PrintTicked({choice(5), choice(12)}), 0);
    EXPECT_TRUE(shown->shown.empty());
    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    EXPECT_EQ(run.PrintTicked({choice(12)}), 1);
    EXPECT_EQ(boxes->shown[0].text,
              QStringLiteral("Confirm print Partnership Income: Share of income from partnerships ?"));
    EXPECT_THAT(titles(), ElementsAre("Partnership Income"));
}

// A partner with only partnership income, every report ticked ("Select All"): the schedules of a
// business source, which he has none of, are named with the reports that find nothing instead of
// asking for a source the list cannot offer; the table of contents gives the page on which each
// report that prints begins, the reports printing one after another.
TEST_F(ReportRuns, PartnerLinkSelectAllForAPartnerWithoutABusiness)
{
    const QString partner = QStringLiteral("55555555501");
    addTaxpayer(main(), partner, QStringLiteral("LEE AH SENG"), QStringLiteral("SG"));
    insert(main(), QStringLiteral("TAX_COMPUTATION"),
           {{"TC_KEY", 9},
            {"TC_YA", "2008"},
            {"TC_PREFIX", "SG"},
            {"TC_REF_NO", partner},
            {"TC_NAME", "LEE AH SENG"},
            {"TC_PARTNERSHIP", "8,000"},
            {"TC_STATUTORY_INCOME", "8,000"},
            {"TC_AGGREGATE_INCOME", "8,000"},
            {"TC_TOTAL_INCOME_2", "8,000"},
            {"TC_RELIEF", "8,000"},
            {"TC_CHARGEABLE_INCOME", "0"}});
    insert(main(), QStringLiteral("INCOME_PARTNERSHIP"),
           {{"PN_KEY", 9},
            {"PN_YA", "2008"},
            {"PN_PREFIX", "SG"},
            {"PN_REF_NO", partner},
            {"PN_NAME", "LEE AH SENG"},
            {"PS_SOURCE", 1},
            {"PS_PFILENO", "11223344-55"},
            {"PS_ADJ_INCOME", "8,000"},
            {"PS_TOTAL", "8,000"},
            {"PS_STAT_INCOME", "8,000"},
            {"PS_SCH_7A_STAT_INCOME", "8,000"}});
    std::vector<reports::ReportsChoice> all;
    for (int position = 1; position <= 13; ++position) {
        reports::ReportsChoice c = choice(position, partner);
        c.sourceNo.clear();
        all.push_back(c);
    }

    reports::ReportsMenuRun run(kRights);
    boxes->queue(msgbox::vbYes);
    const int printed = run.PrintTicked(all);
    ASSERT_GE(boxes->shown.size(), 2u);
    EXPECT_THAT(boxes->shown.front().text.toStdString(), HasSubstr("Confirm print of the 13 ticked reports ?"));
    const std::string nothing = boxes->shown.back().text.toStdString();
    for (const char* schedule :
         {"Capital Allowances Summary", "Capital Allowances Detail", "Fixed Assets Reconciliation"})
        EXPECT_THAT(nothing, HasSubstr(schedule));
    EXPECT_THAT(titles(), testing::Contains("Partnership Income"));

    // The contents, worked out without a question or a preview.
    boxes->shown.clear();
    shown->shown.clear();
    const std::vector<std::optional<int>> pages = run.StartingPages(all);
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(shown->shown.empty());
    ASSERT_EQ(pages.size(), 13u);
    // The income calculation and its reliefs report take pages 1 and 2.
    EXPECT_EQ(pages[0], 1);
    EXPECT_EQ(pages[1], 3);
    for (int schedule : {6, 7, 10})
        EXPECT_FALSE(pages[static_cast<size_t>(schedule - 1)].has_value()) << schedule;
    int starts = 0;
    int last = 0;
    for (const std::optional<int>& p : pages) {
        if (!p)
            continue;
        ++starts;
        EXPECT_GT(*p, last);
        last = *p;
    }
    EXPECT_EQ(starts, printed);
    ASSERT_TRUE(pages[11].has_value());

    std::vector<reports::ContentsEntry> entries;
    for (size_t i = 0; i < all.size(); ++i)
        entries.push_back({all[i].row.text, all[i].row.field(2), pages[i]});
    const report::Document doc = reports::ContentsDocument({QStringLiteral("LEE AH SENG"), QStringLiteral("SG"),
                                                            partner, QStringLiteral("2008"), QStringLiteral("F-5555")},
                                                           entries);
    const QString text = doc.plainText().simplified();
    EXPECT_THAT(text.toStdString(), HasSubstr("Income Calculation Computation of income tax of the year 1"));
    EXPECT_THAT(
        text.toStdString(),
        HasSubstr(
            QStringLiteral("Partnership Income Share of income from partnerships %1").arg(*pages[11]).toStdString()));
    EXPECT_THAT(text.toStdString(), HasSubstr("Capital Allowances Detail Capital allowances asset by asset -"));
}

// The dividend working sheet HK-3 of a partner whose only dividends are his share of his
// partnership's: the sheet finds his computation and prints his share, the tax deducted from it
// and what the computation sets off.
TEST_F(ReportRuns, PartnerLinkDividendSheetOfAPartnerWithoutOtherSourceIncome)
{
    const QString partner = QStringLiteral("55555555502");
    addTaxpayer(main(), partner, QStringLiteral("WONG SIEW LING"), QStringLiteral("SG"));
    insert(main(), QStringLiteral("TAX_COMPUTATION"),
           {{"TC_KEY", 10},
            {"TC_YA", "2006"},
            {"TC_PREFIX", "SG"},
            {"TC_REF_NO", partner},
            {"TC_NAME", "WONG SIEW LING"},
            {"TC_PARTNERSHIP", "99,324"},
            {"TC_DIVIDEND", "1,000"},
            {"TC_SEC110_DIVIDEND", "280.07"}});
    insert(main(), QStringLiteral("INCOME_PARTNERSHIP"),
           {{"PN_KEY", 10},
            {"PN_YA", "2006"},
            {"PN_PREFIX", "SG"},
            {"PN_REF_NO", partner},
            {"PS_SOURCE", 1},
            {"PS_PFILENO", "12345678-09"},
            {"PS_DIVIDEND", "1,000"},
            {"PS_DIVIDEND_TAX", "280.07"}});
    const reports::Range ref{partner, partner};
    const reports::Range ya{QStringLiteral("2006"), QStringLiteral("2006")};
    const std::optional<QString> formula =
        reports::CheckWorkingSheetData(QStringLiteral("HK-3"), ref, ya, msgbox::Show);
    ASSERT_TRUE(formula) << (boxes->shown.empty() ? std::string() : boxes->shown.back().text.toStdString());
    const auto& sheets = reports::WorkingSheets();
    const auto hk3 = std::find_if(sheets.begin(), sheets.end(), [](const reports::WorkingSheet& s) {
        return QLatin1String(s.code) == QLatin1String("HK-3");
    });
    ASSERT_NE(hk3, sheets.end());
    ASSERT_TRUE(reports::PrintWorkingSheet(*hk3, false, reports::ReportFile(QStringLiteral("rptHK3.rpt")), *formula,
                                           ref, ya, kRights));
    const QString text = report::build(shown->shown.back().request).plainText().simplified();
    EXPECT_THAT(text.toStdString(), HasSubstr("12345678-09 1,000.00 280.07 719.93"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Tax deducted under section 110 set off in the computation 280.07"));
}

}  // namespace reports_test
