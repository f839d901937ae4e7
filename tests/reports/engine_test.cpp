// The report layer on a program folder: what it reads (the selection, the rights on the
// records, the session's rows of a work table) and how it lays the records out on pages.

#include "ReportsFixture.h"

#include "platform/files.h"
#include "platform/report/report.h"
#include "reports/report_support.h"
#include "session/MainModule.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace reports_test {

namespace {

class ReportEngine : public ReportsTest {
protected:
    void writeDefinition(const QString& name, const QString& text)
    {
        files::writeText(report::reportPath(name), text);
    }

    report::Request request(const QString& file, const QString& selection = {})
    {
        report::Request r = reports::NewRequest(file, QStringLiteral("Preview"), reports::PrintRights{QStringLiteral("705")});
        r.selection = selection;
        r.printDate = QDate(2025, 1, 15);
        return r;
    }

    QString text(const report::Request& r) { return report::build(r).plainText(); }
};

}  // namespace

TEST_F(ReportEngine, TableWithGroupsTotalsAndPageNumbers)
{
    // Enough lines to run over a page, in two groups.
    for (int k = 4; k <= 80; ++k)
        insert(main(), QStringLiteral("PUBLIC_RULINGS"),
               {{"PR_KEY", k}, {"PR_NO", QStringLiteral("PR %1").arg(k, 3, 10, QLatin1Char('0'))},
                {"PR_DESC", k % 2 ? QStringLiteral("Odd") : QStringLiteral("Even")}, {"PR_RELEASE_DATE", "1,000"}});
    writeDefinition(QStringLiteral("t.rpt"),
                    QStringLiteral("title \"Rulings\"\nfrom PUBLIC_RULINGS\nwhere {PR_KEY} > 3\ngroup {PR_DESC} \"Kind\"\n"
                                   "order {PR_KEY}\ncolumns\ncol \"No\" {PR_NO} w=30\ncol \"Amount\" {PR_RELEASE_DATE} amount total\n"));
    const report::Document doc = report::build(request(QStringLiteral("t.rpt")));
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString t = doc.plainText();
    EXPECT_THAT(t.toStdString(), HasSubstr("LIM & ASSOCIATES TAX CONSULTANTS"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Page 1 of 2"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Page 2 of 2"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Printed on 15 Jan 2025"));
    // Even keys 4..80: 39 lines; odd keys 5..79: 38 lines; the header repeats on the second page.
    EXPECT_THAT(t.toStdString(), HasSubstr("Kind : Even"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Total Kind Even  39,000"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Total Kind Odd  38,000"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Total  77,000"));
    EXPECT_EQ(t.count(QStringLiteral("No  Amount")), 2);
}

// A report of every taxpayer of a large office reads his records and lays them out a batch of
// taxpayers at a time, and keeps all but its last pages out of memory: each taxpayer's records
// come under one head of his own, also those that two batches of rows would split, and every
// page reads back as it was laid out, numbered.
TEST_F(ReportEngine, AReportOfEveryTaxpayerIsReadAndLaidOutABatchAtATime)
{
    main().execute(QStringLiteral("DELETE FROM TAX_COMPUTATION"));
    std::vector<db::Params> rows;
    for (int t = 1; t <= 700; ++t)
        for (int line = 0; line < 2; ++line)
            rows.push_back({2 * t + line, QStringLiteral("T%1").arg(t, 4, 10, QLatin1Char('0')), QStringLiteral("2009"),
                            QStringLiteral("%1,00%2").arg(t).arg(line)});
    {
        db::Transaction tx(main());
        main().insertRows(QStringLiteral("TAX_COMPUTATION"),
                          {QStringLiteral("TC_KEY"), QStringLiteral("TC_REF_NO"), QStringLiteral("TC_YA"),
                           QStringLiteral("TC_CHARGEABLE_INCOME")},
                          rows);
        tx.commit();
    }
    writeDefinition(QStringLiteral("c.rpt"),
                    QStringLiteral("title \"Computations\"\nfrom TAX_COMPUTATION\ntaxpayer {TC_REF_NO} {TC_YA}\n"
                                   "order {TC_KEY}\nline \"Chargeable income\" {TC_CHARGEABLE_INCOME} amount\n"));
    const report::Document doc = report::build(request(QStringLiteral("c.rpt")));
    ASSERT_EQ(doc.pages.size(), 700u);
    // The taxpayer whose two records the first batch of rows splits, and the last one.
    for (const int t : {500, 501, 700}) {
        QStringList texts;
        for (const report::TextBox& box : doc.pages[static_cast<size_t>(t - 1)].texts)
            texts << box.text;
        const std::string onPage = texts.join(QLatin1Char('|')).toStdString();
        EXPECT_THAT(onPage, HasSubstr(QStringLiteral("T%1").arg(t, 4, 10, QLatin1Char('0')).toStdString()));
        EXPECT_THAT(onPage, HasSubstr(QStringLiteral("%1,000").arg(t).toStdString()));
        EXPECT_THAT(onPage, HasSubstr(QStringLiteral("%1,001").arg(t).toStdString()));
        EXPECT_THAT(onPage, HasSubstr(QStringLiteral("Page %1 of 700").arg(t).toStdString()));
    }
    // Read in turn, every page holds its own taxpayer alone.
    int page = 0;
    for (const report::Page& p : doc.pages) {
        ++page;
        int heads = 0;
        for (const report::TextBox& box : p.texts)
            heads += box.text.startsWith(QLatin1Char('T')) && box.text.size() == 5 ? 1 : 0;
        EXPECT_EQ(heads, 1) << "page " << page;
    }
    EXPECT_EQ(page, 700);
}

// A table of every row of a large office (no head for each taxpayer) is read and laid out a batch
// of rows at a time as one table: each row once, the groups that two batches split summed whole,
// the total of the whole table at its end.
TEST_F(ReportEngine, ATableOfEveryRowIsLaidOutABatchAtATimeAsOneTable)
{
    std::vector<db::Params> rows;
    for (int k = 4; k <= 2503; ++k)
        rows.push_back({k, QStringLiteral("PR %1").arg(k, 4, 10, QLatin1Char('0')),
                        k % 2 ? QStringLiteral("Odd") : QStringLiteral("Even"), QStringLiteral("1,000")});
    {
        db::Transaction tx(main());
        main().insertRows(QStringLiteral("PUBLIC_RULINGS"),
                          {QStringLiteral("PR_KEY"), QStringLiteral("PR_NO"), QStringLiteral("PR_DESC"),
                           QStringLiteral("PR_RELEASE_DATE")},
                          rows);
        tx.commit();
    }
    writeDefinition(
        QStringLiteral("t.rpt"),
        QStringLiteral(
            "title \"Rulings\"\nfrom PUBLIC_RULINGS\nwhere {PR_KEY} > 3\ngroup {PR_DESC} \"Kind\"\n"
            "order {PR_KEY}\ncolumns\ncol \"No\" {PR_NO} w=30\ncol \"Amount\" {PR_RELEASE_DATE} amount total\n"));
    const QString t = text(request(QStringLiteral("t.rpt")));
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("PR \\d{4}  1,000"))), 2500);
    EXPECT_EQ(t.count(QStringLiteral("Kind : Even")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Kind : Odd")), 1);
    // 1,250 even keys from 4 to 2502 and 1,250 odd ones from 5 to 2503, at 1,000 each.
    EXPECT_THAT(t.toStdString(), HasSubstr("Total Kind Even  1,250,000"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Total Kind Odd  1,250,000"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Total  2,500,000"));
    EXPECT_EQ(t.count(QStringLiteral("Total ")), 3);
}

TEST_F(ReportEngine, SelectionRightsAndEmptyResult)
{
    writeDefinition(QStringLiteral("c.rpt"),
                    QStringLiteral("title \"Computations\"\nfrom TAX_COMPUTATION\ntaxpayer {TC_REF_NO} {TC_YA}\n"
                                   "line \"Chargeable income\" {TC_CHARGEABLE_INCOME} amount\n"));
    const QString all = QStringLiteral(" {TAX_COMPUTATION.TC_REF_NO} >= \"\" and {TAX_COMPUTATION.TC_REF_NO} <= \"ZZZZ\"");
    QString t = text(request(QStringLiteral("c.rpt"), all));
    EXPECT_THAT(t.toStdString(), HasSubstr("TAN AH KOW"));
    EXPECT_THAT(t.toStdString(), HasSubstr("SITI BINTI ALI"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Reference No  :  SG 12345678901"));

    // A taxpayer the user may not print is left out, and the report says so.
    deny(suite(), QStringLiteral("P"), QVariant(), QString(), kNonResident);
    t = text(request(QStringLiteral("c.rpt"), all));
    EXPECT_THAT(t.toStdString(), HasSubstr("TAN AH KOW"));
    EXPECT_THAT(t.toStdString(), Not(HasSubstr("SITI BINTI ALI")));
    EXPECT_THAT(t.toStdString(), HasSubstr("Records of 1 taxpayer(s) that you may not print are left out."));

    t = text(request(QStringLiteral("c.rpt"), QStringLiteral("{TAX_COMPUTATION.TC_YA} = \"1999\"")));
    EXPECT_THAT(t.toStdString(), HasSubstr("No Record found !"));
}

TEST_F(ReportEngine, WorkTablesShowOnlyThisSessionsRows)
{
    for (const auto& [session, source] : {std::pair{db::sessionId(), "1-1"}, std::pair{QStringLiteral("other"), "9-9"}})
        insert(main(), QStringLiteral("TAXSUMRPT_BI_TEMP"),
               {{"TEMP_KEY", 1}, {"TCSR_REF_NO", kResident}, {"TCSR_YA", "2008"}, {"TCSR_SOURCEKEY", QLatin1String(source)},
                {"TOT_DISA_EXP", "10"}, {"SESSION_ID", session}});
    writeDefinition(QStringLiteral("w.rpt"), QStringLiteral("from TAXSUMRPT_BI_TEMP\ntaxpayer {TCSR_REF_NO} {TCSR_YA}\nhead none\ncolumns\ncol \"Source\" {TCSR_SOURCEKEY}\n"));
    const QString t = text(request(QStringLiteral("w.rpt")));
    EXPECT_THAT(t.toStdString(), HasSubstr("1-1"));
    EXPECT_THAT(t.toStdString(), Not(HasSubstr("9-9")));
}

// The failure is the window's to show: Print gives it back as the box, showing nothing.
TEST_F(ReportEngine, FailuresAreGivenBackNotSwallowedHouseFour)
{
    writeDefinition(QStringLiteral("bad.rpt"), QStringLiteral("from TAX_COMPUTATION\ntaxpayer {TC_REF_NO} {TC_YA}\n"
                                                       "line \"x\" {NO_SUCH_COLUMN}\n"));
    const std::vector<std::pair<report::Request, const char*>> cases = {
        {request(QStringLiteral("missing.rpt")), "missing.rpt does not exist"},
        {request(QStringLiteral("bad.rpt")), "{TAX_COMPUTATION.NO_SUCH_COLUMN}"},
        {request(QStringLiteral("rptClientList.rpt"), QStringLiteral("{INCOME_EMPLOYMENT.EI_YA} = \"2008\"")),
         "does not read the table INCOME_EMPLOYMENT"},
        {request(QStringLiteral("rptClientList.rpt"), QStringLiteral("{TAXP_PROFILE.TP_NAME} = ")), "cannot be read"},
    };
    for (const auto& [r, want] : cases) {
        const report::Printed printed = report::Print(r);
        EXPECT_FALSE(printed);
        ASSERT_TRUE(printed.failure) << want;
        EXPECT_THAT(printed.failure->text.toStdString(), HasSubstr(want));
        EXPECT_EQ(printed.failure->title, QStringLiteral("Caution"));
        EXPECT_EQ(printed.failure->style, msgbox::vbExclamation);
    }
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(shown->shown.empty());
}

TEST_F(ReportEngine, ParametersReachConditionsAndTheLanguage)
{
    writeDefinition(QStringLiteral("p.rpt"),
                    QStringLiteral("title \"Sheet\"\nfrom TAX_COMPUTATION\ntaxpayer {TC_REF_NO} {TC_YA}\n"
                                   "where {TC_REF_NO} = {?RefNo}\nparameter Show \"0\"\ntranslateif {?LANG} = \"true\"\n"
                                   "translate \"Sheet\" \"Helaian\"\nif {?Show} = 1\nline \"Shown\" {TC_YA} text\nendif\n"));
    report::Request r = request(QStringLiteral("p.rpt"));
    r.parameterFields = {QStringLiteral("RefNo;") + kResident + QStringLiteral(";TRUE"), QStringLiteral("Show; 1;TRUE"),
                         QStringLiteral("LANG;true;true")};
    QString t = text(r);
    EXPECT_THAT(t.toStdString(), HasSubstr("Helaian"));
    EXPECT_THAT(t.toStdString(), HasSubstr("Shown  2008"));
    EXPECT_THAT(t.toStdString(), Not(HasSubstr("SITI")));
    r.parameterFields = {QStringLiteral("RefNo;") + kResident + QStringLiteral(";TRUE"), QStringLiteral("LANG;false;true")};
    t = text(r);
    EXPECT_THAT(t.toStdString(), HasSubstr("Sheet"));
    EXPECT_THAT(t.toStdString(), Not(HasSubstr("Shown")));
}

TEST_F(ReportEngine, AHeadingStaysWithTheFirstLineItHeads)
{
    // However many lines come before it, a heading and the first line of its list share a page:
    // lead lines enough to bring the heading near the foot of the first page, one at a time.
    for (int lead = 40; lead <= 50; ++lead) {
        QString text = QStringLiteral("from TAX_COMPUTATION\ntaxpayer {TC_REF_NO} {TC_YA}\nwhere {TC_REF_NO} = \"") +
                       kResident + QStringLiteral("\"\n");
        for (int i = 0; i < lead; ++i)
            text += QStringLiteral("line \"Lead %1\" {TC_YA} text\n").arg(i);
        text += QStringLiteral("heading \"The gifts\"\nlist TAX_GIFTS\n  link {TAX_GIFTS.TC_KEY} = {TAX_COMPUTATION.TC_KEY}\n"
                               "  col \"Gift\" {TCG_TYPE}\n  col \"Amount\" {TCG_AMOUNT} amount\nend\n");
        writeDefinition(QStringLiteral("h.rpt"), text);
        const report::Document doc = report::build(request(QStringLiteral("h.rpt")));
        const auto pageOf = [&](const QString& what) {
            for (size_t p = 0; p < doc.pages.size(); ++p)
                for (const report::TextBox& t : doc.pages[p].texts)
                    if (t.text == what)
                        return static_cast<int>(p);
            return -1;
        };
        ASSERT_NE(pageOf(QStringLiteral("The gifts")), -1) << lead;
        EXPECT_EQ(pageOf(QStringLiteral("The gifts")), pageOf(QStringLiteral("Gift of money to the Government"))) << lead;
    }
}

TEST_F(ReportEngine, LongTextsTakeTheLinesTheyNeedAndListsLeaveOutZeroLines)
{
    const QString name = QStringLiteral("MUHAMMAD HAFIZ BIN AHMAD ZULKIFLI");
    main().execute(QStringLiteral("UPDATE TAX_RELIEF_CHILD SET TCC_NAME = ?"), {name});
    insert(main(), QStringLiteral("TAX_GIFTS"), {{"TC_KEY", 1}, {"TCG_KEY", 2}, {"TCG_LINENO", 2}, {"TCG_TYPE", "Nothing"}, {"TCG_AMOUNT", "0"}});
    const QString title = QStringLiteral("Life Insurance Premiums, Contributions to Approved Provident or Pension Funds, "
                                         "Education and Medical Insurance");
    writeDefinition(QStringLiteral("l.rpt"),
                    QStringLiteral("title \"") + title +
                        QStringLiteral("\"\nfrom TAX_COMPUTATION\ntaxpayer {TC_REF_NO} {TC_YA}\nwhere {TC_KEY} = 1\n"
                                       "list TAX_RELIEF_CHILD\n  link {TAX_RELIEF_CHILD.TC_KEY} = {TAX_COMPUTATION.TC_KEY}\n"
                                       "  col \"Child\" {TCC_NAME} w=40\n  col \"Relief\" {TCC_RELIEF} amount\nend\n"
                                       "list TAX_GIFTS\n  link {TAX_GIFTS.TC_KEY} = {TAX_COMPUTATION.TC_KEY}\n  nonzero\n"
                                       "  col \"Gift\" {TCG_TYPE}\n  col \"Amount\" {TCG_AMOUNT} amount\nend\n"
                                       "line \"After\" {TC_YA} text\n"));
    const report::Document doc = report::build(request(QStringLiteral("l.rpt")));
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto box = [&](const QString& text) -> const report::TextBox* {
        for (const report::TextBox& t : doc.pages[0].texts)
            if (t.text == text)
                return &t;
        return nullptr;
    };
    // The title and the child's name are broken over lines, and what follows starts below them.
    const report::TextBox* t = box(title);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->wrap);
    EXPECT_LE(box(QStringLiteral("Tax Payer"))->rect.top(), t->rect.bottom() + 3);
    EXPECT_GE(box(QStringLiteral("Tax Payer"))->rect.top(), t->rect.bottom());
    const report::TextBox* child = box(name);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->wrap);
    EXPECT_GE(child->rect.height(), 8.0);
    EXPECT_GE(box(QStringLiteral("Gift"))->rect.top(), child->rect.bottom());
    // A gift of 0 is no line of the list.
    EXPECT_EQ(box(QStringLiteral("Nothing")), nullptr);
    EXPECT_NE(box(QStringLiteral("Gift of money to the Government")), nullptr);
}

}  // namespace reports_test
