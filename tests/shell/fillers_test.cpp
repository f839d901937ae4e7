// The shared combo fillers, look-ups, key filters and text procedures.

#include "ShellFixture.h"

#include "shell/ComboFillers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "shell/PartnershipConnection.h"

#include "platform/amount.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace shelltest;

namespace {

QStringList items(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

class FillersTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        openShared();
        addTaxpayer(QStringLiteral("3"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("C"),
                    QStringLiteral("No"));
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("A"),
                    QStringLiteral("Yes"), QStringLiteral("SG"));
        addTaxpayer(QStringLiteral("2"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("B"),
                    QStringLiteral("No"));
        addTaxpayer(QStringLiteral("4"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("D"),
                    QStringLiteral("Unknown"));
        Denial hidden;
        hidden.mode = QStringLiteral("P");
        hidden.ref = QStringLiteral("2001");
        hidden.marks = {{1, QStringLiteral("x")}};
        deny(hidden);
    }
};

TEST_F(FillersTest, TaxpayerCombosLeaveOutWhatTheUserMayNotSee)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    FillRefNoCombo(&combo);
    EXPECT_EQ(items(&combo), (QStringList{"1001", "3001", "4001"}));
    FillResidentRefNoCombo(&combo);
    EXPECT_EQ(items(&combo), (QStringList{"3001"}));
    QListWidget list;
    FillNonResidentRefNoCombo(&list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("1001"));

    QLabel prefix(QStringLiteral("??"));
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("1001"));
    ShowRefPrefix(&prefix, &combo);
    EXPECT_EQ(prefix.text(), QStringLiteral("SG"));
    combo.setEditText(QStringLiteral("9999"));
    ShowRefPrefix(&prefix, &combo);
    EXPECT_EQ(prefix.text(), QStringLiteral("SG"));
}

TEST_F(FillersTest, YearsComeNewestFirstAndSourcesInTextOrder)
{
    mainDb().execute(QStringLiteral("DELETE FROM YEAR_ASSESSMENT"));
    for (const char* ya : {"2007", "2009", "2008"})
        mainDb().insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), QString::fromLatin1(ya)}});
    Denial closed;
    closed.mode = QStringLiteral("Y");
    closed.year = QStringLiteral("2008");
    closed.marks = {{1, QStringLiteral("x")}};
    deny(closed);
    QComboBox years;
    FillYearCombo(&years);
    EXPECT_EQ(items(&years), (QStringList{"2009", "2007"}));

    for (const auto& [company, no] : std::vector<std::pair<const char*, int>>{{"1", 2}, {"1", 10}, {"2", 1}, {"1", 1}})
        mainDb().insertRow(QStringLiteral("BUSINESS_SOURCE"),
                           {{QStringLiteral("BC_KEY"), QStringLiteral("2001")},
                            {QStringLiteral("BC_YA"), QStringLiteral("2015")},
                            {QStringLiteral("BC_COMPANY"), QString::fromLatin1(company)},
                            {QStringLiteral("BC_SOURCENO"), no}});
    QComboBox sources;
    // The sources of a hidden taxpayer are still listed: these fillers check no rights.
    FillBusinessSourceCombo(QStringLiteral(" 2015"), QStringLiteral("2001 "), &sources, QString());
    EXPECT_EQ(items(&sources), (QStringList{"1-1", "1-10", "1-2", "2-1"}));
    FillBusinessSourceCombo(QStringLiteral("2015"), QStringLiteral("2001"), &sources, QStringLiteral("2"));
    EXPECT_EQ(items(&sources), (QStringList{"2-1"}));
    FillBusinessCompanyCombo(QStringLiteral("2015"), QStringLiteral("2001"), &sources);
    EXPECT_EQ(items(&sources), (QStringList{"1", "2"}));

    mainDb().insertRow(QStringLiteral("TAXP_EMPLOYMENT"), {{QStringLiteral("EM_KEY"), QStringLiteral("2001")},
                                                           {QStringLiteral("EM_YA"), QStringLiteral("2015")},
                                                           {QStringLiteral("EM_EMP_NO1"), QStringLiteral("E")},
                                                           {QStringLiteral("EM_EMP_NO2"), QStringLiteral(" 123 ")},
                                                           {QStringLiteral("EM_EMP_NO3"), QStringLiteral("45 ")}});
    FillEmployerNoCombo(QStringLiteral("2001"), QStringLiteral("2015"), &sources);
    EXPECT_EQ(items(&sources), (QStringList{"12345"}));
}

TEST_F(FillersTest, StatesAreCompletedAndCheckedByName)
{
    for (const auto& [code, state] : std::vector<std::pair<const char*, const char*>>{
             {"MY", "Selangor"}, {"my ", "Sabah"}, {"SG", "Singapore Central"}, {"MY", "Sarawak"}})
        mainDb().insertRow(QStringLiteral("STATES"), {{QStringLiteral("CT_CODE"), QString::fromLatin1(code)},
                                                      {QStringLiteral("ST_DESC"), QString::fromLatin1(state)}});
    mainDb().insertRow(QStringLiteral("COUNTRY"), {{QStringLiteral("CT_CODE"), QStringLiteral("SG")},
                                                   {QStringLiteral("CT_DESC"), QStringLiteral(" Singapore ")}});
    QComboBox combo;
    combo.setEditable(true);
    const struct {
        const char* typed;
        const char* completed;
    } cases[] = {{"sa", "Sabah"},
                 {"SEL", "Selangor"},
                 {"   ", "Sabah"},
                 {"Kedah", ""},
                 // Typed wildcards are the characters themselves.
                 {"%", ""},
                 {"S_", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes->shown.clear();
        combo.setEditText(QString::fromLatin1(c.typed));
        ValidateStateCombo(&combo);
        EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.completed));
        EXPECT_EQ(boxes->shown.size(), QByteArray(c.completed).isEmpty() ? 1u : 0u);
    }
    EXPECT_TRUE(IsMalaysianState(QStringLiteral(" Sabah ")));
    EXPECT_FALSE(IsMalaysianState(QStringLiteral("Singapore Central")));
    EXPECT_FALSE(IsMalaysianState(QStringLiteral("Atlantis")));
    EXPECT_EQ(GetCountryOfState(QStringLiteral("Singapore Central")), QStringLiteral("SINGAPORE"));
    EXPECT_EQ(GetCountryOfState(QStringLiteral("Atlantis")), QString());
}

TEST_F(FillersTest, PartnershipKeysAndReferenceNumbers)
{
    OpenPartnershipConnections(QStringLiteral("LOGIN"));
    ensurePartnershipTables(partnershipDb());
    partnershipDb().execute(QStringLiteral("DELETE FROM TAXP_PROFILE"));
    EXPECT_EQ(NextPartnershipKey(QStringLiteral("TAXP_PROFILE"), QStringLiteral("PT_KEY")), 1);
    for (int key : {1, 7, 2})
        partnershipDb().insertRow(
            QStringLiteral("TAXP_PROFILE"),
            {{QStringLiteral("PT_KEY"), key}, {QStringLiteral("PT_REF_NO"), QStringLiteral("D%1").arg(key)}});
    EXPECT_EQ(NextPartnershipKey(QStringLiteral("TAXP_PROFILE"), QStringLiteral("PT_KEY")), 8);
    EXPECT_THROW(NextPartnershipKey(QStringLiteral("TAXP_PROFILE; --"), QStringLiteral("PT_KEY")), db::DbError);
    QComboBox combo;
    FillPartnershipRefNoCombo2(&combo);
    EXPECT_EQ(items(&combo), (QStringList{"D1", "D2", "D7"}));
}

TEST(KeyFilters, AmountAndTextBoxes)
{
    const struct {
        int key;
        bool numeric, text;
    } cases[] = {
        {'5', true, true},  {',', true, false}, {'-', true, true}, {'.', true, true},    {8, true, true},
        {'a', false, true}, {' ', false, true}, {13, false, true}, {'\'', false, true}, {'"', false, false},
    };
    for (const auto& c : cases) {
        int numeric = c.key;
        FilterNumericKey(numeric);
        EXPECT_EQ(numeric == c.key, c.numeric) << c.key;
        EXPECT_TRUE(numeric == c.key || numeric == kRefusedKey);
        int text = c.key;
        FilterTextKey(text);
        EXPECT_EQ(text == c.key, c.text) << c.key;
    }
}

TEST_F(FillersTest, AFilteredBoxTypesOnlyWhatPassesAndBeeps)
{
    QLineEdit box;
    InstallKeyFilter(&box, [](int& key) { FilterNumericKey(key); });
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("2")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QCoreApplication::sendEvent(&box, &press);
    }
    EXPECT_EQ(box.text(), QStringLiteral("1-2"));
    EXPECT_EQ(boxes->beeps, 1);
}

// An amount box reads what an office types or pastes as the office writes it; anything else
// is refused: the box keeps what it held and a message names the box.
TEST_F(FillersTest, AnAmountBoxReadsAnAmountAsAnOfficeWritesItAndRefusesTheRestByName)
{
    QWidget window;
    window.resize(400, 120);
    auto* salaryLabel = new QLabel(QStringLiteral("Gross Salary:"), &window);
    salaryLabel->setGeometry(10, 10, 100, 22);
    auto* salary = new QLineEdit(&window);  // takes no sign
    salary->setGeometry(120, 10, 160, 22);
    InstallAmountFilter(salary, UnsignedAmountKeyAllowed);
    auto* adjustmentLabel = new QLabel(QStringLiteral("&Adjustment"), &window);
    adjustmentLabel->setGeometry(10, 50, 100, 22);
    auto* adjustment = new QLineEdit(&window);  // takes the minus sign
    adjustment->setGeometry(120, 50, 160, 22);
    InstallAmountFilter(adjustment, NumericKeyAllowed);
    window.show();
    QApplication::setActiveWindow(&window);

    enum How { Typed, Pasted };
    const struct {
        bool minus;
        How how;
        const char* given;
        const char* kept;     // what the box holds afterwards ("100" before)
        double value;         // what it reads as
        const char* message;  // the start of the message, or none
    } cases[] = {
        {false, Pasted, "RM 5,000.00", "5,000.00", 5000, nullptr},
        {false, Pasted, "rm5000", "5000", 5000, nullptr},
        {false, Pasted, " 1,234.50 ", "1,234.50", 1234.5, nullptr},
        {false, Pasted, "999,999,999,999", "999,999,999,999", 999999999999, nullptr},
        {false, Pasted, "12abc34", "100", 100, "Gross Salary: \"12abc34\" is not an amount."},
        {false, Pasted, "1e9", "100", 100, "Gross Salary: \"1e9\" is not an amount."},
        {false, Pasted, "RM", "100", 100, "Gross Salary: \"RM\" is not an amount."},
        {false, Pasted, "-500", "100", 100, "Gross Salary takes no negative amount: \"-500\" was not taken."},
        {false, Pasted, "(500)", "100", 100, "Gross Salary takes no negative amount"},
        {false, Pasted, "12345678901234567890", "100", 100,
         "Gross Salary: \"12345678901234567890\" has more than 12 whole digits"},
        {true, Pasted, "-500", "-500", -500, nullptr},
        {true, Pasted, "(1,200)", "-1,200", -1200, nullptr},
        {true, Pasted, "RM -500", "-500", -500, nullptr},
        {true, Pasted, "5 000", "100", 100, "Adjustment: \"5 000\" is not an amount."},
        {false, Typed, "12a", "12", 12, "Gross Salary: \"12a\" is not an amount."},
        {false, Typed, "1e", "1", 1, "Gross Salary: \"1e\" is not an amount."},
        {false, Typed, "-", "100", 100, "Gross Salary takes no negative amount"},
        {false, Typed, "9999999999999", "999999999999", 999999999999, "Gross Salary: \"9999999999999\" has more"},
        {true, Typed, "-5", "-5", -5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        QLineEdit* box = c.minus ? adjustment : salary;
        box->setText(QStringLiteral("100"));
        box->setFocus();
        box->selectAll();
        boxes->shown.clear();
        const QString given = QString::fromLatin1(c.given);
        if (c.how == Pasted) {
            QApplication::clipboard()->setText(given);
            box->paste();
        } else {
            for (const QChar ch : given) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(box, &press);
            }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
        bool ok = false;
        EXPECT_DOUBLE_EQ(amount::parse(box->text(), &ok), c.value);
        EXPECT_TRUE(ok);
        if (c.message) {
            ASSERT_EQ(boxes->shown.size(), 1u);
            EXPECT_TRUE(boxes->shown[0].text.startsWith(QString::fromLatin1(c.message))) << boxes->shown[0].text.toStdString();
            EXPECT_TRUE(boxes->shown[0].text.endsWith(QStringLiteral("The box keeps what it held.")));
        } else {
            EXPECT_TRUE(boxes->shown.empty()) << boxes->shown[0].text.toStdString();
        }
    }
    // The program's own text is written as it stands, and Enter types nothing without a word.
    salary->setText(QStringLiteral("(1,234)"));
    EXPECT_EQ(salary->text(), QStringLiteral("(1,234)"));
    boxes->shown.clear();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(salary, &enter);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(FillersTest, AnAmountBoxLeftIsValidated)
{
    QLineEdit box;
    const struct {
        const char* text;
        int decimals;
        const char* result;
        bool message;
    } cases[] = {
        {"1234.5", 2, "1,234.50", false}, {" 1234.5 ", 0, "1,235", false}, {"-12", 2, "-12.00", false},
        {"1-2,3", 0, "0", true},          {"letters", 2, "0", true},       {"", 0, "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        boxes->shown.clear();
        box.setText(QString::fromLatin1(c.text));
        ValidateNumericText(&box, c.decimals);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.result));
        ASSERT_EQ(boxes->shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes->shown[0].text, QStringLiteral("Invalid value !"));
        }
    }
}

TEST(TextProcedures, FirstWordsDashesAndPrefixes)
{
    EXPECT_EQ(GetFirstWord(QStringLiteral("Lock module now")), QStringLiteral("Lock"));
    EXPECT_EQ(GetFirstWord(QStringLiteral("Single")), QStringLiteral("Single"));
    EXPECT_EQ(GetFirstWord(QStringLiteral(" leading")), QString());
    EXPECT_EQ(TextBeforeDash(QStringLiteral("12-3")), QStringLiteral("12"));
    EXPECT_EQ(TextBeforeDash(QStringLiteral(" 12 -3")), QStringLiteral("12 "));
    EXPECT_EQ(TextBeforeDash(QStringLiteral(" 7")), QStringLiteral("7"));
    EXPECT_TRUE(IsRefPrefix(QStringLiteral("OG")));
    EXPECT_FALSE(IsRefPrefix(QStringLiteral("og")));
    EXPECT_FALSE(IsRefPrefix(QStringLiteral("SG ")));
    EXPECT_EQ(VersionText(3, 1, 0), QStringLiteral("3 SU1"));
    EXPECT_EQ(VersionText(3, 1, 2), QStringLiteral("3 SU1.2"));
    EXPECT_EQ(VersionText(3, 0, 0), QStringLiteral("3"));
}

}  // namespace
