// Form M on the form-fill engine: every page of two non-residents per layout year against golden
// placement dumps (a married one under joint assessment with an extension row, a state abroad,
// three partnerships, payments under every withholding section and income taxed at other rates,
// who makes the return; a single one with four partnerships, none of those, whose return is made
// on their behalf), both with a profit and loss account and a balance sheet; and the rules
// where this form differs from Forms B and BE.

#include "TestText.h"
#include "FormBFixture.h"
#include "golden.h"

#include "platform/document.h"

#include <QPointF>

#include <gtest/gtest.h>

namespace {

// The text of the box at a position of a page ("<none>" when there is none).
QString textAt(const formfill::FormFill& f, int page, double left, double top)
{
    for (const document::TextBox& b : f.document().boxes())
        if (b.page == page && b.rect.left() == left && b.rect.top() == top)
            return b.text;
    return S("<none>");
}

class FormMTest : public FormBFixture {
protected:
    // A non-resident working in Malaysia, living abroad, married under joint assessment.
    void seedNonResident(const QString& ya, bool married)
    {
        seedReturn(ya);
        db.execute(S("UPDATE TAXP_PROFILE SET TP_RESIDENCE = '2', TP_COUNTRY = 'SG', TP_NONRESIDENT = 'Yes', "
                     "TP_PASSPORT_NO = 'E1234567P', TP_PASSWPORTDUEDATE = '2009-03-05', "
                     "TP_IC_NEW_1 = NULL, TP_IC_NEW_2 = NULL, TP_IC_NEW_3 = NULL, TP_IC_OLD = NULL, "
                     "TP_CURR_STATE = 'Johor', TP_EMPLOYERNAME = 'Syarikat Pembinaan Jaya Sdn Bhd'"));
        add("COUNTRY", {{"CT_CODE", "MY"}, {"CT_DESC", "Malaysia"}});
        add("COUNTRY", {{"CT_CODE", "SG"}, {"CT_DESC", "Singapore"}});
        add("STATES", {{"CT_CODE", "MY"}, {"ST_DESC", "Johor"}});
        add("STATES", {{"CT_CODE", "SG"}, {"ST_DESC", "Singapore Central"}});
        if (married) {
            add("TAXP_PROFILE2", {{"TP_REF_NO", kRef},
                                  {"TP_DOB", QDate(1965, 1, 1)},
                                  {"TP_HW_DOB", QDate(1967, 2, 2)},
                                  {"TP_LAST_PASSPORT_NO", "E7654321"},
                                  {"TP_HW_LAST_PASSPORT_NO", "K1112223"}});
            db.execute(S("UPDATE TAXP_PROFILE SET TP_PASSWPORTDUEDATE2 = '2010-07-31', TP_HW_PASSPORT_NO = 'K5556667'"));
        } else {
            db.execute(S("UPDATE TAXP_PROFILE SET TP_STATUS = '1', TP_DATE_MARRIAGE = NULL, TP_HW_NAME = NULL, "
                         "TP_HW_REF_NO_PREFIX = NULL, TP_HW_REF_NO1 = NULL, TP_HW_REF_NO2 = NULL, "
                         "TP_HW_IC_NEW1 = NULL, TP_HW_IC_NEW2 = NULL, TP_HW_IC_NEW3 = NULL, "
                         "TP_HW_TYPEOFINCOME = NULL, TP_TYPE_ASSESSMENT = NULL, TP_ASSESSMENTON = NULL"));
        }
    }

    formfill::ExportRequest mRequest(const QString& ya) const
    {
        formfill::ExportRequest r = request(ya);
        r.form = formfill::FormKind::M;
        return r;
    }
};

struct MCase {
    const char* ya;
    bool married;
};

class FormMYearTest : public FormMTest, public ::testing::WithParamInterface<MCase> {};

std::string caseName(const ::testing::TestParamInfo<MCase>& info)
{
    return std::string(info.param.ya) + (info.param.married ? "_married" : "_single");
}

}  // namespace

TEST_P(FormMYearTest, ReturnMatchesItsGoldenPlacements)
{
    const MCase c = GetParam();
    seedNonResident(S(c.ya), c.married);
    formfill::ExportRequest request = mRequest(S(c.ya));
    if (c.married) {
        // Three partnerships, payments under every withholding section 1 to 6 and income taxed
        // at other rates; the return made by the taxpayer.
        remove("INCOME_PARTNERSHIP", "PN_KEY", 4);
        for (const int section : {2, 4, 6})
            add("NON_RESIDENT", {{"NR_KEY", 2 + section}, {"NR_REF_NO", kRef}, {"NR_YA", c.ya},
                                 {"NR_SECTION", QString::number(section)},
                                 {"NR_GROSS_TOTAL", QString::number(section * 1000)},
                                 {"NR_WITHHOLD", QString::number(section * 100)}});
        add("CHARGEABLE_INCOME", {{"TC_KEY", 7}, {"CHARGEABLE0", "20,000.00"}, {"CHARGEABLE1", "0.00"},
                                  {"CHARGEABLE2", "12,345.67"}, {"CHARGEABLE3", "0.00"}, {"CHARGEABLE4", "0.00"},
                                  {"CHARGEABLE5", "0.00"}, {"CHARGEABLE6", "5,000.00"}, {"INCOME0", "2,000.00"},
                                  {"INCOME1", "0.00"}, {"INCOME2", "1,234.56"}, {"INCOME3", "0.00"},
                                  {"INCOME4", "0.00"}, {"INCOME5", "0.00"}, {"INCOME6", "750.00"},
                                  {"RATE1", "15"}, {"TOTALAMOUNT", "3,984.56"}, {"INTEREST", "20,000.00"},
                                  {"ROYALTIES", "12,345.67"}, {"SECTION4A", QVariant()}, {"OTHERINCOME", "5,000.50"}});
    } else {
        // Four partnerships and no income at other rates; the return made on the taxpayer's
        // behalf.
        request.declarationKind = 2;
        request.declarerName = S("Ahmad bin Ali");
        request.declarerIdentity = S("A1234567");
    }
    const auto f = fill(request);
    ExpectGolden(QStringLiteral("form_m_%1_%2_placements.txt").arg(S(c.ya), c.married ? "married" : "single"),
                 f->document().dump());
    // The seeded businesses claim five further deductions; the form has lines for four.
    EXPECT_EQ(f->notFit().text(), S("Further Deductions"));
}

INSTANTIATE_TEST_SUITE_P(Years, FormMYearTest,
                         ::testing::Values(MCase{"2005", true}, MCase{"2005", false}, MCase{"2006", true},
                                           MCase{"2006", false}, MCase{"2007", true}, MCase{"2007", false}),
                         caseName);

// An employer's name the rows cannot hold is named in the not-fit list: three rows of 26 in 2005,
// two of 26 from 2006.
TEST_F(FormMTest, EmployerNameBeyondItsRowsIsReported)
{
    struct Case {
        const char* ya;
        int length;
        bool fits;
    };
    seedNonResident(S("2006"), true);
    for (const Case c : {Case{"2005", 40, true}, Case{"2005", 90, false}, Case{"2006", 40, true},
                         Case{"2006", 70, false}, Case{"2007", 70, false}}) {
        SCOPED_TRACE(c.ya);
        QString name;
        while (name.size() < c.length)
            name += S("PERUSAHAAN ");
        name = name.left(c.length).trimmed();
        db.execute(QStringLiteral("UPDATE TAXP_PROFILE SET TP_EMPLOYERNAME = '%1'").arg(name));
        const auto f = fill(mRequest(S(c.ya)));
        EXPECT_EQ(f->notFit().captions().contains(S("Employer Name")), !c.fits) << c.length;
    }
}

TEST_F(FormMTest, SpouseTheAssessmentIsRaisedOnOnlyUnderJointAssessment)
{
    seedNonResident(S("2005"), true);
    EXPECT_EQ(textAt(*fill(mRequest(S("2005"))), 1, 425, 398), S("1"));
    db.execute(S("UPDATE TAXP_PROFILE SET TP_TYPE_ASSESSMENT = '2'"));
    EXPECT_EQ(textAt(*fill(mRequest(S("2005"))), 1, 425, 398), S("<none>"));
}

TEST_F(FormMTest, StateShowsItsCountryWhenBothFit)
{
    seedNonResident(S("2007"), true);
    db.execute(S("UPDATE TAXP_PROFILE SET TP_REG_STATE = NULL, TP_COM_STATE = 'Wilayah Persekutuan Labuan'"));
    add("STATES", {{"CT_CODE", "MY"}, {"ST_DESC", "Wilayah Persekutuan Labuan"}});
    const auto f = fill(mRequest(S("2007")));
    EXPECT_EQ(textAt(*f, 3, 160, 597), S("JOHOR,MALAYSIA"));
    EXPECT_EQ(textAt(*f, 4, 160, 181), S(" "));  // no state: a blank row
    EXPECT_EQ(textAt(*f, 4, 160, 309), S("WILAYAH PERSEKUTUAN LABUAN"));
}

// The income page of 2006: three partnerships whose figures carry sen are listed row by row;
// their rounding leaves no rest to be written over the statutory income below them. Four
// partnerships list two and add up the others on the third row.
TEST_F(FormMTest, PartnershipRowsOf2006)
{
    seedNonResident(S("2006"), true);
    auto f = fill(mRequest(S("2006")));
    EXPECT_EQ(textAt(*f, 5, 350, 240), S("1501"));
    EXPECT_EQ(textAt(*f, 5, 350, 268), S("2000"));
    EXPECT_EQ(textAt(*f, 5, 350, 296), S("200"));  // 300 and -100 together
    remove("INCOME_PARTNERSHIP", "PN_KEY", 4);
    set("INCOME_PARTNERSHIP", {{"PS_SCH_7A_STAT_INCOME", "300.49"}}, "PN_KEY", 3);  // rounding leaves 0.09
    f = fill(mRequest(S("2006")));
    EXPECT_EQ(textAt(*f, 5, 158, 296).trimmed(), S("876543330"));
    EXPECT_EQ(textAt(*f, 5, 350, 296), S("300"));
    // One box on the third row, and at the row below it only the statutory income.
    for (const double top : {296.0, 324.0}) {
        int found = 0;
        for (const document::TextBox& b : f->document().boxes())
            found += b.page == 5 && b.rect.left() == 350 && b.rect.top() == top ? 1 : 0;
        EXPECT_EQ(found, 1) << top;
    }
}

// Payments to non-residents in 2006: sections 1 to 4 each have their row; a payment under a
// section the form has no row for (5, 6) is passed over, and the rows without one show 0.
TEST_F(FormMTest, NonResidentPaymentsBySection)
{
    seedNonResident(S("2006"), true);
    add("NON_RESIDENT", {{"NR_KEY", 4}, {"NR_REF_NO", kRef}, {"NR_YA", "2006"}, {"NR_SECTION", "6"},
                         {"NR_GROSS_TOTAL", "600"}, {"NR_WITHHOLD", "60"}});
    const auto f = fill(mRequest(S("2006")));
    struct Row {
        double top;
        const char* gross;
        const char* withheld;
    };
    for (const Row& row : {Row{375, "10000", "1000"}, Row{404, "0", "0"}, Row{464, "0", "0"}}) {
        EXPECT_EQ(textAt(*f, 9, 165, row.top), S(row.gross)) << row.top;
        EXPECT_EQ(textAt(*f, 9, 349, row.top), S(row.withheld)) << row.top;
    }
    for (const document::TextBox& b : f->document().boxes())
        EXPECT_FALSE(b.page == 9 && (b.text == QLatin1String("600") || b.text == QLatin1String("900"))) << b.text.toStdString();
}

// The printed account adds up: the gross result, the income and the expenses give the net result
// as printed, though another account of the year has a business of another company with a gross
// profit of 7,000 (it is that account's, not this one's); the balance sheet's totals are the
// stored ones.
struct AccountPositions {
    const char* ya;
    int page;  // of the account; the balance sheet is on the next
    QPointF grossMark, gross, income, expenses, netMark, net, assets, liabilities;
};

class FormMAccountTest : public FormMTest, public ::testing::WithParamInterface<AccountPositions> {};

std::string yearName(const ::testing::TestParamInfo<AccountPositions>& param)
{
    return param.param.ya;
}

TEST_P(FormMAccountTest, PrintedAccountAddsUp)
{
    const AccountPositions& c = GetParam();
    seedNonResident(S(c.ya), true);
    const auto f = fill(mRequest(S(c.ya)));
    auto at = [&](int page, QPointF p) { return textAt(*f, page, p.x(), p.y()); };
    auto withMark = [&](QPointF mark, QPointF amount) {
        const double v = at(c.page, amount).toDouble();
        return at(c.page, mark) == S("X") ? -v : v;
    };
    const double gross = withMark(c.grossMark, c.gross);
    const double income = at(c.page, c.income).toDouble();
    const double expenses = at(c.page, c.expenses).toDouble();
    const double net = withMark(c.netMark, c.net);
    EXPECT_EQ(gross, 15000);
    EXPECT_EQ(income, 4950);  // 500 + 1,200.40 + 3,000 + 250: the account's own income only
    EXPECT_EQ(expenses, 28700);
    EXPECT_EQ(net, -8750);
    EXPECT_EQ(gross + income - expenses, net);
    EXPECT_EQ(at(c.page + 1, c.assets), S("188500"));
    EXPECT_EQ(at(c.page + 1, c.liabilities), S("57600"));
}

INSTANTIATE_TEST_SUITE_P(
    Years, FormMAccountTest,
    ::testing::Values(AccountPositions{"2005", 8, {350, 254}, {336, 254}, {336, 411}, {336, 642}, {350, 669},
                                       {336, 669}, {339, 423}, {339, 535}},
                      AccountPositions{"2006", 10, {342, 259}, {349, 260}, {349, 422}, {348, 702}, {341, 727},
                                       {348, 727}, {351, 459}, {351, 583}},
                      AccountPositions{"2007", 10, {342, 255}, {356, 255}, {356, 424}, {356, 717}, {340, 740},
                                       {356, 740}, {358, 463}, {358, 592}}),
    yearName);

// The gifts follow one another, every line of a kind in its own row: a second line of the first
// kind takes the second row; a line with an amount beyond the rows (the sixth kind's, here) is
// named in the not-fit list.
TEST_F(FormMTest, GiftLinesFollowOneAnother)
{
    seedNonResident(S("2005"), true);
    add("TAX_GIFTS", {{"TC_KEY", 7}, {"TCG_KEY", 1}, {"TCG_LINENO", 2}, {"TCG_AMOUNT", "250"}});
    set("TAX_GIFTS", {{"TCG_AMOUNT", "300"}}, "TCG_KEY", 6);
    const auto f = fill(mRequest(S("2005")));
    EXPECT_EQ(textAt(*f, 4, 337, 237), S("500"));
    EXPECT_EQ(textAt(*f, 4, 337, 262), S("250"));
    EXPECT_EQ(textAt(*f, 4, 337, 287), S("0"));
    EXPECT_EQ(textAt(*f, 4, 337, 312), S("1000"));
    EXPECT_TRUE(f->notFit().captions().contains(S("Gifts"))) << f->notFit().text().toStdString();
}
