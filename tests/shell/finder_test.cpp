// The lookup dialog and its set-ups, and the business-code lookup.

#include "ShellFixture.h"

#include "platform/files.h"
#include "shell/lookups/BusinessCodeFinder.h"
#include "shell/lookups/Finder.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmFinderB.h"
#include "shell/dialogs/frmFinderBusinessCode.h"
#include "shell/dialogs/mduFinderB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <vector>

using namespace shelltest;

namespace {

class FinderTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("O'Brien, Pat"));
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("2"), QStringLiteral("Smith \"Jr\""));
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("3"), QStringLiteral("o'brien, paul"));
        addTaxpayer(QStringLiteral("2"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("Hidden Person"));
        Denial hidden;
        hidden.mode = QStringLiteral("P");
        hidden.ref = QStringLiteral("2001");
        hidden.marks = {{1, QStringLiteral("x")}};
        deny(hidden);
    }

    static QStringList column(frmFinderB* f, int c)
    {
        QStringList out;
        for (int i = 0; i < f->lstView->topLevelItemCount(); ++i)
            out << f->lstView->topLevelItem(i)->text(c);
        return out;
    }
};

TEST(FinderStatements, ValuesAreBoundAndNamesChecked)
{
    finder::Settings s = finder::Taxpayer(QStringLiteral(" 2015 "), QStringLiteral("Instalment"));
    const finder::Statement st =
        finder::SearchStatement(s, 4, QStringLiteral("  O'Brien, P "), finder::DefaultOrder(1, false));
    EXPECT_FALSE(st.sql.contains(QStringLiteral("O'Brien")));
    EXPECT_FALSE(st.sql.contains(QStringLiteral("2015")));
    EXPECT_EQ(st.params, (db::Params{QStringLiteral("2015"), QStringLiteral("O'Brien, P%")}));
    EXPECT_TRUE(st.sql.endsWith(QStringLiteral(" ORDER BY 2")));

    s.table = QStringLiteral("TAXP_PROFILE; DROP TABLE X");
    EXPECT_THROW(finder::BaseStatement(s), db::DbError);
    EXPECT_THROW(finder::col(QStringLiteral("TP_NAME)")), db::DbError);

    // "-ALL-" and no fixed condition: no WHERE at all.
    EXPECT_FALSE(finder::SearchStatement(finder::Bank(), 0, QStringLiteral("x"), QString())
                     .sql.contains(QStringLiteral("WHERE")));
    EXPECT_EQ(finder::ColumnOrder(3, 1, true), QStringLiteral(" ORDER BY 3 DESC, 2"));
}

TEST(FinderStatements, ColumnWidthsAndAlignments)
{
    auto widths = [](const QString& w, int n) {
        QList<int> out;
        for (const auto& c : finder::ColumnLayouts(w, QString(), n))
            out << c.width;
        return out;
    };
    EXPECT_EQ(widths(QStringLiteral("5000 "), 1), (QList<int>{3000}));
    EXPECT_EQ(widths(QStringLiteral("2000, 8000, 8000, 0"), 4), (QList<int>{2000, 3000, 3000, 0}));
    EXPECT_EQ(widths(QStringLiteral("800"), 3), (QList<int>{800, 1500, 1500}));
    EXPECT_EQ(widths(QStringLiteral("wide, 900"), 2), (QList<int>{1500, 900}));
    EXPECT_EQ(widths(QString(), 2), (QList<int>{1500, 1500}));
    QList<int> align;
    for (const auto& c : finder::ColumnLayouts(QString(), QStringLiteral("-1, 3, 2"), 4))
        align << c.alignment;
    EXPECT_EQ(align, (QList<int>{1, 0, 2, 0}));
}

TEST_F(FinderTest, ASearchedNameWithAQuoteAndACommaFindsItsRow)
{
    openShared();
    QWidget caller;
    auto* target = new QLineEdit(&caller);
    caller.show();
    int changed = 0;
    QObject::connect(target, &QLineEdit::textChanged, target, [&] { ++changed; });
    gFinderTarget = target;
    FindTaxpayer(QString(), QStringLiteral("Tax Payer Information"));
    frmFinderB* f = forms::loaded<frmFinderB>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(boxes->shown.empty()) << boxes->texts().front().toStdString();
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_EQ(f->cboSearchBy->currentText(), QStringLiteral("Reference No"));
    EXPECT_EQ(f->lstView->columnCount(), 26);
    EXPECT_EQ(f->lstView->headerItem()->text(1), QStringLiteral("Reference No"));
    // The first search lists every taxpayer the user may see.
    EXPECT_EQ(column(f, 1), (QStringList{"1001", "1002", "1003"}));

    f->cboSearchBy->setCurrentIndex(4);  // Name
    f->cboSearchBy_Click();
    f->txtSearch->setText(QStringLiteral(" o'brien, pa "));  // typed past the key filter, as a paste does
    f->cmdSearch_Click();
    EXPECT_EQ(column(f, 3), (QStringList{"O'Brien, Pat", "o'brien, paul"}));
    f->txtSearch->setText(QStringLiteral("Smith \"J"));
    f->cmdSearch_Click();
    EXPECT_EQ(column(f, 1), QStringList{"1002"});

    f->cmdSelect_Click();
    processEvents();
    EXPECT_EQ(target->text(), QStringLiteral("1002"));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(forms::loaded<frmFinderB>(), nullptr);
}

TEST_F(FinderTest, YearsComeNewestFirstWithoutTheClosedOnes)
{
    openShared();
    mainDb().execute(QStringLiteral("DELETE FROM YEAR_ASSESSMENT"));
    for (const char* ya : {"2008", "2010", "2009", "2009"})
        mainDb().insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), QString::fromLatin1(ya)}});
    Denial closed;
    closed.mode = QStringLiteral("Y");
    closed.year = QStringLiteral("2008");
    closed.marks = {{1, QStringLiteral("X")}};
    deny(closed);
    QWidget caller;
    auto* target = new QComboBox(&caller);
    target->addItems({QStringLiteral("a"), QStringLiteral("b")});
    caller.show();
    int activated = 0;
    QObject::connect(target, &QComboBox::activated, target, [&] { ++activated; });
    gFinderTarget = target;
    FindYearOfAssessment(QStringLiteral("Employment Income"));
    frmFinderB* f = forms::loaded<frmFinderB>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->optOrder->isChecked());
    EXPECT_EQ(column(f, 0), (QStringList{"2010", "2009"}));

    // Header clicks: another column sorts by it then by the return column; the return
    // column's own header goes back to the default order.
    f->optOrder->setChecked(false);
    f->lstView_ColumnClick(1);
    EXPECT_EQ(column(f, 0), (QStringList{"2009", "2010"}));

    f->lstView->setCurrentItem(f->lstView->topLevelItem(1));
    f->cmdSelect_Click();
    EXPECT_EQ(target->count(), 1);
    EXPECT_EQ(target->currentText(), QStringLiteral("2010"));
    EXPECT_EQ(activated, 1);
}

TEST_F(FinderTest, FailuresAreReported)
{
    openShared();
    QWidget caller;
    auto* target = new QLineEdit(QStringLiteral("kept"), &caller);
    caller.show();
    gFinderTarget = target;
    mainDb().execute(QStringLiteral("DROP TABLE IF EXISTS BANK"));
    FindBank();  // the table is not in this database
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(QStringLiteral("-2147467259: ")));
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::None);
    processEvents();
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(forms::loaded<frmFinderB>(), nullptr);
    EXPECT_EQ(target->text(), QStringLiteral("kept"));

    ensureTable(mainDb(), QStringLiteral("CREATE TABLE BANK (BK_KEY INTEGER, BK_NAME VARCHAR(100))"));
    mainDb().execute(QStringLiteral("DELETE FROM BANK"));
    FindBank();
    frmFinderB* f = forms::loaded<frmFinderB>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cboSearchBy->count(), 2);  // "-ALL-" and "Name"
    f->cmdSelect_Click();
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No record is listed !"));
    EXPECT_NE(forms::loaded<frmFinderB>(), nullptr);
}

TEST_F(FinderTest, BusinessSourcesOfOneCompanyOrAll)
{
    openShared();
    for (const auto& [company, no] : std::vector<std::pair<const char*, int>>{{"1", 1}, {"1", 2}, {"2", 1}})
        mainDb().insertRow(QStringLiteral("BUSINESS_SOURCE"),
                           {{QStringLiteral("BC_KEY"), QStringLiteral("1001")},
                            {QStringLiteral("BC_YA"), QStringLiteral("2015")},
                            {QStringLiteral("BC_COMPANY"), QString::fromLatin1(company)},
                            {QStringLiteral("BC_SOURCENO"), no}});
    QWidget caller;
    auto* target = new QLineEdit(&caller);
    caller.show();
    for (const auto& [company, expected] : std::vector<std::pair<QString, QStringList>>{
             {QString(), {"1-1", "1-2", "2-1"}}, {QStringLiteral("2"), {"2-1"}}}) {
        gFinderTarget = target;
        FindBusinessSource(QStringLiteral("Profit and Loss"), QStringLiteral("2015"), QStringLiteral("1001"), company);
        frmFinderB* f = forms::loaded<frmFinderB>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(column(f, 2), expected);
        f->close();
        processEvents();
    }
}

TEST_F(FinderTest, StatementsRunOnPostgreSQL)
{
    MOVREL_REQUIRE_PG(server);
    testing_support::PgScratchDatabase scratch(server);
    db::Connection pg;
    pg.open(scratch.connectionText());
    ensureReadTables(pg);
    for (const auto& [ref3, name] :
         std::vector<std::pair<const char*, const char*>>{{"1", "O'Brien, Pat"}, {"2", "Smith \"Jr\""}})
        pg.insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO1"), QStringLiteral("1")},
                                                      {QStringLiteral("TP_REF_NO2"), QStringLiteral("00")},
                                                      {QStringLiteral("TP_REF_NO3"), QString::fromLatin1(ref3)},
                                                      {QStringLiteral("TP_NAME"), QString::fromUtf8(name)},
                                                      {QStringLiteral("TP_GENDER"), QStringLiteral("1")}});
    ensureTable(pg, QStringLiteral("CREATE TABLE INCOME_OTHERSOURCE (OS_REF_NO VARCHAR(30), OS_YA VARCHAR(4))"));
    pg.insertRow(QStringLiteral("INCOME_OTHERSOURCE"), {{QStringLiteral("OS_REF_NO"), QStringLiteral("1002")},
                                                        {QStringLiteral("OS_YA"), QStringLiteral("2015")}});
    const finder::Settings s = finder::Taxpayer(QStringLiteral("2015"), QStringLiteral("Other Source Income"));
    const finder::Statement st =
        finder::SearchStatement(s, 4, QStringLiteral("o'brien, p"), finder::ColumnOrder(4, 1, true));
    db::Recordset rs = pg.query(st.sql, st.params);
    ASSERT_EQ(rs.recordCount(), 1);
    rs.next();
    EXPECT_EQ(rs.text(1), QStringLiteral("1001"));
    EXPECT_EQ(rs.text(11), QStringLiteral("Male"));
    EXPECT_EQ(rs.columnNames().value(4), QStringLiteral("IC (New)"));
    const finder::Statement all =
        finder::SearchStatement(finder::Taxpayer(QString(), QString()), 0, QString(), QString());
    EXPECT_EQ(pg.query(all.sql, all.params).recordCount(), 2);
}

// "Begins with" finds what was typed, on both engines: "%" and "_" were wildcards ("%MAN" found
// "... TAN TAI MAN" on the embedded files, "50%" found "5000 CORP" on the server), and the
// server's backslash escaped the next character ("A\B" found "AB" but not "A\B").
class HostileRoundFinder : public testing_support::FreshMainDatabaseTest {
protected:
    struct Typed {
        const char* typed;
        QStringList found;  // in the order of the names' column
    };

    // Stores a taxpayer of each name, then looks each typed text up by "Name" and expects the
    // names it finds.
    void expectFound(const QStringList& names, const std::vector<Typed>& cases)
    {
        for (int i = 0; i < names.size(); ++i)
            conn_.insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO1"), QStringLiteral("1")},
                                                             {QStringLiteral("TP_REF_NO2"), QString::number(i + 10)},
                                                             {QStringLiteral("TP_REF_NO3"), QStringLiteral("1")},
                                                             {QStringLiteral("TP_NAME"), names[i]}});
        const finder::Settings s = finder::Taxpayer(QString(), QString());
        int nameField = 0;
        for (size_t f = 0; f < s.Finder_SearchBy.size(); ++f)
            if (s.Finder_SearchBy[f].caption == QLatin1String("Name"))
                nameField = static_cast<int>(f) + 1;
        ASSERT_GT(nameField, 0);
        for (const Typed& c : cases) {
            const finder::Statement st =
                finder::SearchStatement(s, nameField, QString::fromUtf8(c.typed), finder::DefaultOrder(3, false));
            db::Recordset rs = conn_.query(st.sql, st.params);
            QStringList found;
            while (rs.next())
                found << rs.text(3);
            EXPECT_EQ(found, c.found) << c.typed;
        }
    }
};

TEST_P(HostileRoundFinder, BeginsWithFindsWhatWasTypedAndNoMore)
{
    const QStringList names = {"TAN TAI MAN", "%MAN TRADING", "5000 CORP", "50% CORP", "AB", "A\\B",
                               "AXB",         "A_B",          "A!B",       "A!!B",     "a%b"};
    expectFound(names, {
        {"%MAN", {"%MAN TRADING"}}, {"50%", {"50% CORP"}}, {"A\\B", {"A\\B"}}, {"A_", {"A_B"}},
        {"A!", {"A!!B", "A!B"}},    {"a!!", {"A!!B"}},     {"A%", {"a%b"}},    {" tan t ", {"TAN TAI MAN"}},
    });
}

// A name that contains a word is found by the word after "*"; "%" and "_" stay what they are.
TEST_P(HostileRoundFinder, ClerkThirdAStarFindsTheNamesThatContainWhatFollowsIt)
{
    const QStringList names = {"TAN TAI MAN", "%MAN TRADING", "50% CORP", "5000 CORP", "A_B", "AXB"};
    expectFound(names, {
        {"*man", {"%MAN TRADING", "TAN TAI MAN"}}, {" * trading", {"%MAN TRADING"}}, {"*0%", {"50% CORP"}},
        {"*_", {"A_B"}},                          {"man", {}},
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileRoundFinder, MOVREL_ENGINES);

// -------------------------------------------------------------------------------------------
// Business codes by the words of their business type

TEST(BusinessCodeFinder, WordsAndScores)
{
    EXPECT_EQ(bizfinder::SearchWords(QStringLiteral("Retail sale of food")),
              (QStringList{"etail", "sale", "of", "food"}));
    EXPECT_EQ(bizfinder::SearchWords(QStringLiteral("x")), QStringList{"x"});
    EXPECT_TRUE(bizfinder::SearchWords(QString()).isEmpty());
    EXPECT_EQ(bizfinder::SearchWords(QStringLiteral("aone  two")), (QStringList{"one", "", "two"}));

    const struct {
        const char* words;
        const char* type;
        int score;
    } cases[] = {
        {"food", "Foodstuff wholesale", 1},
        {"FOOD", "retail of foodstuff", 1},
        {"etail|sale|of|food", "Retail sale of food in stores", 4},
        {"sale|sale", "Wholesale", 2},
        {"x", "Taxi service", 1},
        {"one||two", "one two", 3},
        {"", "anything", 1},
        {"", "", 0},
        {"zz", "food", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bizfinder::Score(QString::fromLatin1(c.words).split(QLatin1Char('|')), QString::fromLatin1(c.type)),
                  c.score)
            << c.words << " / " << c.type;
}

TEST(BusinessCodeFinder, OptionsListTheBestLines)
{
    const QStringList lines = {
        "01|Food shop|Retail",         // "Xfood shop" scores 2 with "food shop"
        "02|Food stall|Retail",        // 1
        "03|Shop of food|Retail",      // 2
        "04|Machinery|Manufacturing",  // 0
        "not a code line",
        "05|Food shop food|Retail",  // 2
    };
    auto codes = [&](const QString& text, bizfinder::Option o) {
        QStringList out;
        for (const auto& e : bizfinder::List(lines, text, o))
            out << e.code + QLatin1Char(':') + e.priority;
        return out;
    };
    const QString text = QStringLiteral("Xfood shop");
    EXPECT_EQ(codes(text, bizfinder::Option::Filter), (QStringList{"01:2", "03:2", "05:2"}));
    EXPECT_EQ(codes(text, bizfinder::Option::More), (QStringList{"01:2", "03:2", "05:2"}));
    // A line that beats the ones before it does not remove them.
    EXPECT_EQ(codes(QStringLiteral("Xstall food"), bizfinder::Option::More), (QStringList{"01:1", "02:2"}));
    EXPECT_EQ(codes(QString(), bizfinder::Option::Filter), QStringList{});
    EXPECT_EQ(codes(QString(), bizfinder::Option::All).size(), 5);
    EXPECT_EQ(codes(QString(), bizfinder::Option::All).first(), QStringLiteral("01:"));
}

TEST_F(FinderTest, TheBusinessCodeLookupFillsCodeCategoryAndType)
{
    files::writeLines(files::programPath(QStringLiteral("BUSINESSCODE.txt")),
                      {QStringLiteral("47111|Retail sale in provision stores|Wholesale and retail"),
                       QStringLiteral("47211|Retail sale of food in specialised stores|Wholesale and retail"),
                       QStringLiteral("10711|Manufacture of bread|Manufacturing")});
    QWidget caller;
    auto* code = new QLineEdit(&caller);
    auto* category = new QLineEdit(&caller);
    auto* type = new QLineEdit(QStringLiteral("Retail sale of food"), &caller);
    caller.show();
    gFinderTarget = code;
    gFinderCategoryBox = category;
    gFinderTypeBox = type;
    LoadBusinessCodeList(type->text());
    auto* f = forms::loaded<frmFinderBusinessCode>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->optFilter->isChecked());
    EXPECT_FALSE(caller.isEnabled());
    ASSERT_EQ(f->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(f->lstView->topLevelItem(0)->text(3), QStringLiteral("4"));

    f->optAll->setChecked(true);
    f->optAll_Click();
    EXPECT_EQ(f->lstView->topLevelItemCount(), 3);
    f->txtSearch->setText(QStringLiteral("xbread"));
    EXPECT_TRUE(f->optFilter->isChecked());
    ASSERT_EQ(f->lstView->topLevelItemCount(), 1);
    f->cmdSelect_Click();
    processEvents();
    EXPECT_EQ(code->text(), QStringLiteral("10711"));
    EXPECT_EQ(category->text(), QStringLiteral("Manufacturing"));
    EXPECT_EQ(type->text(), QStringLiteral("Manufacture of bread"));
    EXPECT_TRUE(caller.isEnabled());

    // A combo box as the target takes the code alone.
    auto* codeCombo = new QComboBox(&caller);
    codeCombo->setEditable(true);
    type->setText(QStringLiteral("Retail sale of food"));
    category->clear();
    gFinderTarget = codeCombo;
    LoadBusinessCodeList(type->text());
    forms::loaded<frmFinderBusinessCode>()->cmdSelect_Click();
    EXPECT_EQ(codeCombo->currentText(), QStringLiteral("47211"));
    EXPECT_TRUE(category->text().isEmpty());
}

TEST_F(FinderTest, AMissingCodeListIsReported)
{
    QFile::remove(files::programPath(QStringLiteral("BUSINESSCODE.txt")));
    QWidget caller;
    auto* code = new QLineEdit(&caller);
    caller.show();
    gFinderTarget = code;
    LoadBusinessCodeList(QStringLiteral("food"));
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("BUSINESSCODE.txt")));
    auto* f = forms::loaded<frmFinderBusinessCode>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstView->topLevelItemCount(), 0);
    f->cmdSelect_Click();
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No record is listed !"));
}

}  // namespace
