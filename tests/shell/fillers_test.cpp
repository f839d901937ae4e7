// The shared combo fillers, look-ups, key filters and text procedures.

#include "ShellFixture.h"
#include "TypeKeys.h"

#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"
#include "shell/lookups/MduOmbri.h"

#include "platform/amount.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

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
                    QStringLiteral("Maybe"));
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
    // The employer's number as A.7 shows it beside its "E": the two parts joined by "-".
    FillEmployerNoCombo(QStringLiteral("2001"), QStringLiteral("2015"), &sources);
    EXPECT_EQ(items(&sources), (QStringList{"123-45"}));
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
    EXPECT_FALSE(OpenPartnershipConnections(QStringLiteral("LOGIN")).has_value());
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

TEST(KeyFilters, DigitAndTextBoxes)
{
    const struct {
        int key;
        bool digit, text;
    } cases[] = {
        {'5', true, true},  {',', false, false}, {'-', false, true}, {'.', true, true},   {8, true, true},
        {'a', false, true}, {' ', false, true},  {13, false, true},  {'\'', false, true}, {'"', false, false},
    };
    for (const auto& c : cases) {
        int digit = c.key;
        FilterDigitKey(digit);
        EXPECT_EQ(digit == c.key, c.digit) << c.key;
        EXPECT_TRUE(digit == c.key || digit == kRefusedKey);
        int text = c.key;
        FilterTextKey(text);
        EXPECT_EQ(text == c.key, c.text) << c.key;
    }
}

TEST_F(FillersTest, AFilteredBoxTypesOnlyWhatPassesAndBeeps)
{
    QLineEdit box;
    InstallKeyFilter(&box, [](int& key) { FilterDigitKey(key); });
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("2")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QCoreApplication::sendEvent(&box, &press);
    }
    EXPECT_EQ(box.text(), QStringLiteral("12"));
    EXPECT_EQ(boxes->beeps, 2);
}

// A date typed in digits, the month too, into a box entered by Tab or by a click that leaves the
// caret among the digits of a part: each part takes what is typed from its first digit on.
TEST(DateDigits, ADateIsTypedInDigitsWhereverTheCaretStands)
{
    const struct {
        const char* entered;  // "tab", or the part clicked into
        const char* keys;
        QDate date;
    } cases[] = {
        {"tab", "15032007", QDate(2007, 3, 15)}, {"tab", "1/3/2007", QDate(2007, 3, 1)},
        {"tab", "0112", QDate(2026, 12, 1)},  // a "1" in the month may still become 10 to 12
        {"day", "15032007", QDate(2007, 3, 15)}, {"day", "7", QDate(2026, 12, 7)},
        {"month", "3", QDate(2026, 3, 19)},      {"year", "2008", QDate(2008, 12, 19)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + " " + c.keys);
        QDateEdit box(QDate(2026, 12, 19));
        box.setDisplayFormat(QStringLiteral("dd MMM yyyy"));
        box.setLocale(QLocale::c());
        TypeDatesInDigits(&box);
        box.resize(200, 30);
        box.show();
        const QString entered = QString::fromLatin1(c.entered);
        if (entered == QLatin1String("tab")) {
            testing_support::typeDate(&box, QString::fromLatin1(c.keys));
        } else {
            // A click between the first and second character of the part ("19 Dec 2026").
            box.setFocus(Qt::TabFocusReason);
            auto* text = box.findChild<QLineEdit*>();
            ASSERT_TRUE(text);
            const int at = entered == QLatin1String("day") ? 1 : entered == QLatin1String("month") ? 4 : 8;
            text->setCursorPosition(at);
            const QPoint p(text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), text->height() / 2);
            text->setCursorPosition(0);
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent click(type, p, text->mapToGlobal(p), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(text, &click);
            }
            ASSERT_FALSE(text->hasSelectedText());
            for (const QChar k : QString::fromLatin1(c.keys))
                testing_support::typeKey(&box, k);
        }
        EXPECT_EQ(box.date(), c.date) << box.text().toStdString();
    }
}

// A clerk types a date as he reads it from a document: the month by its letters, in either case,
// whichever separator he uses; a letter that begins no month is refused with a beep.
TEST_F(FillersTest, ClerkDayAMonthIsTypedByTheLettersOfItsName)
{
    const struct {
        const char* format;
        const char* keys;
        QDate date;
        int beeps;
    } cases[] = {
        {"dd MMM yyyy", "01 Jan 2012", QDate(2012, 1, 1), 0},  {"dd-MMM-yyyy", "01-Jan-2012", QDate(2012, 1, 1), 0},
        {"dd MMM yyyy", "15jun2007", QDate(2007, 6, 15), 0},   {"dd MMM yyyy", "3/s/2008", QDate(2008, 9, 3), 0},
        {"dd MMM yyyy", "28 FEB 2011", QDate(2011, 2, 28), 0}, {"dd MMM yyyy", "31 Ap 2010", QDate(2010, 4, 30), 0},
        {"dd MMM yyyy", "05 Xyz", QDate(2026, 12, 5), 3},      {"dd MMM yyyy", "05 03 2009", QDate(2009, 3, 5), 0},
        {"dd MMM yyyy", "01/03/2007", QDate(2007, 3, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.keys);
        QDateEdit box(QDate(2026, 12, 19));
        box.setDisplayFormat(QString::fromLatin1(c.format));
        box.setLocale(QLocale::c());
        TypeDatesInDigits(&box);
        box.resize(200, 30);
        box.show();
        const int beeps = boxes->beeps;
        testing_support::typeDate(&box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box.date(), c.date) << box.text().toStdString();
        EXPECT_EQ(boxes->beeps - beeps, c.beeps);
    }
}

// A box's leaving handler runs when the user leaves the box, not when the window, closed with
// the focus still in the box, is deleted: the handler may read other boxes of the window, some of
// them gone by then (closing the other-source record after its save ended the program).
TEST_F(FillersTest, AClosedWindowDeletedWithTheFocusInABoxRunsNoLeavingHandler)
{
    auto* window = new QWidget;
    auto* g = new QGridLayout(window);
    auto* year = NewDropDownCombo(window, QStringLiteral("cboYA"));
    year->setEditable(true);
    auto* reference = new QLineEdit(window);
    g->addWidget(year, 0, 0);
    g->addWidget(reference, 1, 0);
    QStringList left;
    OnLostFocus(year, [&] { left << reference->text(); });
    reference->setText(QStringLiteral("7661"));
    window->show();
    QApplication::setActiveWindow(window);
    year->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), year);
    reference->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(left, QStringList{QStringLiteral("7661")});

    // Closed with the focus in the box, the window may be deleted before the window system
    // says that it lost the focus: the box then loses it as it goes, as here.
    year->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    window->close();
    QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(year, &lost);
    delete window;
    EXPECT_EQ(left, QStringList{QStringLiteral("7661")});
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
