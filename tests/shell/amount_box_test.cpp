// The amount box as the user drives it: what he types key by key or pastes stays as he typed it
// until he leaves the box, presses Enter or saves; then it is taken as the amount he wrote, or
// refused by the box's caption, and a bound box shows the model's figure again. The check at
// saving finds the first box in tab order that holds no amount.

#include "TestText.h"
#include "TestEnvironment.h"
#include "TypeKeys.h"

#include "shell/forms/AmountBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using testing_support::leaveBox;
using testing_support::pasteInto;
using testing_support::pressEnter;
using testing_support::typeInto;

namespace {

class AmountInputBoxTest : public testing_support::IsolatedTest {};

// A grid as the windows lay their boxes out: a caption, and in the second row the currency unit
// between the caption and the box.
struct Form {
    QWidget window;
    AmountBox* salary = nullptr;      // takes no negative amount
    AmountBox* adjustment = nullptr;  // may be negative
    QStringList entered;              // the figures the boxes handed on

    Form()
    {
        auto* g = new QGridLayout(&window);
        salary = new AmountBox(&window, S("txtSalary"));
        adjustment = new AmountBox(&window, S("txtAdjustment"), {true, false});
        g->addWidget(new QLabel(S("Gross Salary :"), &window), 0, 0);
        g->addWidget(salary, 0, 2);
        g->addWidget(new QLabel(S("Adjustment"), &window), 1, 0);
        g->addWidget(new QLabel(S("RM"), &window), 1, 1);
        g->addWidget(adjustment, 1, 2);
        for (AmountBox* b : {salary, adjustment})
            QObject::connect(b, &AmountBox::figureEntered, &window, [this](const QString& t) { entered << t; });
    }
};

}  // namespace

// Every input, typed key by key and pasted, in a box with and without a sign: the box never
// changes the text while it is typed; on leaving it takes the amount as written or refuses the
// text by the box's caption, hands nothing on, and keeps the text for the user to correct.
TEST_F(AmountInputBoxTest, WhatIsTypedOrPastedIsTakenAsWrittenOrRefusedByName)
{
    const struct {
        const char* given;
        bool signedBox;
        const char* shown;    // after leaving, when taken
        const char* refusal;  // the start of the message, when refused
    } cases[] = {
        {"5,000", false, "5,000", nullptr},
        {"25,000.50", false, "25,000.50", nullptr},
        {"1234.56", false, "1234.56", nullptr},
        {"RM 5,000.00", false, "5,000.00", nullptr},
        {"-0", false, "0", nullptr},
        {"(1,200)", true, "-1,200", nullptr},
        {"RM -500", true, "-500", nullptr},
        {"12,34", false, nullptr, "Gross Salary: \"12,34\" is not an amount"},
        {"5,00", false, nullptr, "Gross Salary: \"5,00\" is not an amount"},
        {"1,2", true, nullptr, "Adjustment: \"1,2\" is not an amount"},
        {"1.2.3", false, nullptr, "Gross Salary: \"1.2.3\" is not an amount"},
        {"1e9", true, nullptr, "Adjustment: \"1e9\" is not an amount"},
        {"-500", false, nullptr, "Gross Salary takes no negative amount: \"-500\""},
        {"12345678901234567890", false, nullptr, "Gross Salary: \"12345678901234567890\" has more than 12 whole"},
    };
    Form f;
    for (const auto& c : cases) {
        for (const bool pasted : {false, true}) {
            const QString given = S(c.given);
            SCOPED_TRACE(given.toStdString() + (pasted ? " pasted" : " typed"));
            AmountBox* box = c.signedBox ? f.adjustment : f.salary;
            box->setText(S("100"));
            f.entered.clear();
            boxes->shown.clear();
            if (pasted) {
                pasteInto(box, given);
            } else {
                typeInto(box, given, [box](const QString& soFar) { EXPECT_EQ(box->text(), soFar); });
            }
            EXPECT_EQ(box->text(), given);
            EXPECT_TRUE(boxes->shown.empty());
            leaveBox(box);
            if (c.shown) {
                EXPECT_EQ(box->text(), S(c.shown));
                EXPECT_EQ(f.entered, QStringList{S(c.shown)});
                EXPECT_TRUE(boxes->shown.empty());
            } else {
                EXPECT_EQ(box->text(), given);
                EXPECT_TRUE(f.entered.isEmpty());
                ASSERT_EQ(boxes->shown.size(), 1u);
                EXPECT_TRUE(boxes->shown[0].text.startsWith(S(c.refusal))) << boxes->shown[0].text.toStdString();
                EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::red));
            }
        }
    }
}

// Enter takes the figure where the user stands; a box with a format shows the amount in it once
// taken, an emptied one as 0; the program's own texts are written as they stand.
TEST_F(AmountInputBoxTest, EnterTakesTheFigureAndTheBoxShowsItInItsFormat)
{
    Form f;
    f.salary->setShownDecimals(2);
    int left = 0;
    QObject::connect(f.salary, &AmountBox::left, &f.window, [&left] { ++left; });
    typeInto(f.salary, S("1234.5"));
    pressEnter(f.salary);
    EXPECT_EQ(f.salary->text(), S("1,234.50"));
    EXPECT_EQ(f.entered.back(), S("1,234.50"));
    EXPECT_EQ(left, 1);
    // The user empties the box.
    f.salary->selectAll();
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(f.salary, &backspace);
    EXPECT_EQ(f.salary->text(), QString());
    leaveBox(f.salary);
    EXPECT_EQ(f.salary->text(), S("0.00"));
    f.salary->setText(S("(1,234)"));
    EXPECT_EQ(f.salary->text(), S("(1,234)"));
    EXPECT_EQ(f.entered.back(), S("(1,234)"));
    EXPECT_TRUE(boxes->shown.empty());
}

// A box bound to a model whose figure runs a rule at every key: the model may follow the keys
// that leave a whole amount, but its figures never overwrite what the user is typing; once he
// leaves the box, it shows the model's figure.
TEST_F(AmountInputBoxTest, ABoundBoxShowsTheModelsFigureOnlyOnceTheUserLeavesIt)
{
    Form f;
    AmountBox* box = f.salary;
    box->setFollowsKeys(true);
    QString model = S("0.00");
    QObject::connect(box, &AmountBox::figureEntered, &f.window, [box, &model](const QString& t) {
        bool ok = false;
        const double v = amount::parse(t, &ok);
        model = amount::formatTwo(ok ? v : 0);
        box->showFigure(model);  // the model writes its figure back into the box at once
    });
    f.entered.clear();
    typeInto(box, S("25,000.50"), [box](const QString& soFar) { EXPECT_EQ(box->text(), soFar); });
    // Only the texts that were whole amounts went on: "2", "25", "25,000", "25,000.", ...
    EXPECT_EQ(f.entered, (QStringList{S("2"), S("25"), S("25,000"), S("25,000."), S("25,000.5"), S("25,000.50")}));
    EXPECT_EQ(model, S("25,000.50"));
    leaveBox(box);
    EXPECT_EQ(box->text(), S("25,000.50"));
    EXPECT_EQ(model, S("25,000.50"));
    // What the box refused stays for the user to correct, whatever the model writes meanwhile;
    // the model goes back to the figure it had before the typing ("1" and "12" went on).
    typeInto(box, S("12,34"));
    EXPECT_EQ(model, S("12.00"));
    leaveBox(box);
    box->showFigure(S("9.00"));
    EXPECT_EQ(box->text(), S("12,34"));
    EXPECT_EQ(model, S("25,000.50"));
    typeInto(box, S("1,234"));
    leaveBox(box);
    EXPECT_EQ(box->text(), S("1,234.00"));
}

// The check at saving: the first amount box in tab order that holds no amount is named by its
// caption, its tab comes to the front and it gets the focus; a box still being typed in hands
// its figure on first.
TEST_F(AmountInputBoxTest, TheSaveNamesTheFirstBadBoxInTabOrderAndTakesTheOthers)
{
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* v = new QVBoxLayout(&window);
    v->addWidget(tabs);

    // First page: a grid of captions and boxes; a locked box and a plain text box are not looked at.
    auto* first = new QWidget;
    auto* grid = new QGridLayout(first);
    auto* land = new AmountBox(first);
    auto* locked = new AmountBox(first);
    auto* note = new QLineEdit(first);
    grid->addWidget(new QLabel(S("Land & Building"), first), 0, 0);
    grid->addWidget(land, 0, 1);
    grid->addWidget(new QLabel(S("Total"), first), 1, 0);
    grid->addWidget(locked, 1, 1);
    grid->addWidget(new QLabel(S("Note"), first), 2, 0);
    grid->addWidget(note, 2, 1);
    locked->setReadOnly(true);
    locked->setText(S("not written by the user"));
    note->setText(S("free text"));
    tabs->addTab(first, S("One"));

    // Second page: a caption beside its box in a row, a unit in a grid row, a buddy.
    auto* second = new QWidget;
    auto* rows = new QVBoxLayout(second);
    auto* row = new QHBoxLayout;
    auto* stock = new AmountBox(second);
    row->addWidget(new QLabel(S("Stock:"), second));
    row->addWidget(stock);
    rows->addLayout(row);
    auto* unitGrid = new QGridLayout;
    auto* unitRow = new QHBoxLayout;
    auto* sales = new AmountBox(second);
    unitRow->addWidget(new QLabel(S("RM"), second));
    unitRow->addWidget(sales);
    unitGrid->addWidget(new QLabel(S("Amount"), second), 0, 0);
    unitGrid->addLayout(unitRow, 0, 1);
    rows->addLayout(unitGrid);
    auto* cash = new AmountBox(second);
    auto* buddy = new QLabel(S("Cash"), second);
    buddy->setBuddy(cash);
    rows->addWidget(cash);
    rows->addWidget(buddy);
    tabs->addTab(second, S("Two"));

    // Third page: boxes placed by position, one with a caption above, one with an accessible name,
    // and one with no caption near it.
    auto* placed = new QWidget;
    auto* bank = new AmountBox(placed);
    bank->setGeometry(120, 40, 100, 20);
    (new QLabel(S("&Bank :"), placed))->setGeometry(10, 42, 80, 16);
    (new QLabel(S("RM"), placed))->setGeometry(95, 42, 20, 16);
    (new QLabel(S("Far left"), placed))->setGeometry(0, 200, 80, 16);
    (new QLabel(S("Year of Assessment"), placed))->setGeometry(250, 60, 150, 20);
    auto* under = new AmountBox(placed);
    under->setGeometry(250, 84, 100, 24);
    auto* named = new AmountBox(placed);
    named->setGeometry(400, 160, 100, 20);
    named->setAccessibleName(S("Perquisites"));
    auto* alone = new AmountBox(placed, S("txtAlone"));
    alone->setGeometry(400, 300, 100, 20);
    tabs->addTab(placed, S("Three"));
    window.resize(600, 400);
    window.show();

    EXPECT_EQ(FirstUnreadableAmountBox(&window), nullptr);
    EXPECT_TRUE(AmountBoxesReadable(&window));
    EXPECT_TRUE(boxes->shown.empty());

    struct Case {
        AmountBox* box;
        const char* caption;
        int tab;
    } cases[] = {{land, "Land & Building", 0},
                 {stock, "Stock", 1},
                 {sales, "Amount", 1},
                 {cash, "Cash", 1},
                 {bank, "Bank", 2},
                 {under, "Year of Assessment", 2},
                 {named, "Perquisites", 2},
                 {alone, "txtAlone", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        tabs->setCurrentIndex(c.tab);
        c.box->setText(S("1.2.3"));
        tabs->setCurrentIndex(c.tab == 0 ? 1 : 0);
        EXPECT_EQ(FirstUnreadableAmountBox(&window), c.box);
        EXPECT_EQ(c.box->caption(), S(c.caption));
        boxes->shown.clear();
        EXPECT_FALSE(AmountBoxesReadable(&window));
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.startsWith(S("%1: \"1.2.3\" is not an amount").arg(S(c.caption))));
        EXPECT_EQ(tabs->currentIndex(), c.tab);
        c.box->setText(S("0"));
    }
    // Two bad boxes: the one first in tab order is named.
    cash->setText(S("x1"));
    land->setText(S("12abc"));
    EXPECT_EQ(FirstUnreadableAmountBox(&window), land);
    land->setText(S("0"));
    cash->setText(S("0"));

    // A box still being typed in, its text an amount: the save takes it as leaving it would.
    QStringList entered;
    int left = 0;
    QObject::connect(stock, &AmountBox::figureEntered, &window, [&entered](const QString& t) { entered << t; });
    QObject::connect(stock, &AmountBox::left, &window, [&left] { ++left; });
    typeInto(stock, S("RM 7,500"));
    EXPECT_TRUE(AmountBoxesReadable(&window));
    EXPECT_EQ(stock->text(), S("7,500"));
    EXPECT_EQ(entered, QStringList{S("7,500")});
    EXPECT_EQ(left, 1);
    // Not again at the next save: nothing was typed since.
    EXPECT_TRUE(AmountBoxesReadable(&window));
    EXPECT_EQ(left, 1);
}

// A text refused on leaving brings the focus back into the box, the text kept, selected and
// marked, for the user to correct where he typed it. Leaving it again unchanged lets him go (the
// save names the box again); a click on a button that left the box is spent on the refusal: the
// button neither acts nor stays pressed, and once the text is an amount the click acts.
TEST_F(AmountInputBoxTest, ARefusalOnLeavingBringsTheFocusBackIntoTheBox)
{
    QWidget window;
    auto* g = new QGridLayout(&window);
    auto* salary = new AmountBox(&window, S("txtSalary"));
    salary->setShownDecimals(0);
    auto* bonus = new AmountBox(&window, S("txtBonus"));
    auto* save = new QPushButton(S("&Save"), &window);
    g->addWidget(new QLabel(S("Gross Salary :"), &window), 0, 0);
    g->addWidget(salary, 0, 1);
    g->addWidget(new QLabel(S("Bonus"), &window), 1, 0);
    g->addWidget(bonus, 1, 1);
    g->addWidget(save, 2, 1);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, &window, [&saves] { ++saves; });
    window.show();
    QApplication::setActiveWindow(&window);
    salary->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), salary);

    // Left by Tab: refused by name, and the focus comes back with the text selected.
    typeInto(salary, S("25,000.50"));
    bonus->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("Gross Salary takes whole ringgit: \"25,000.50\"")))
        << boxes->shown[0].text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), salary);
    EXPECT_EQ(salary->text(), S("25,000.50"));
    EXPECT_EQ(salary->selectedText(), S("25,000.50"));
    EXPECT_EQ(salary->palette().color(QPalette::Text), QColor(Qt::red));

    // Left again as it was: no second message; the save names the box and brings the focus back.
    bonus->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), bonus);
    EXPECT_FALSE(AmountBoxesReadable(&window));
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_TRUE(boxes->shown[1].text.startsWith(S("Gross Salary takes whole ringgit")));
    EXPECT_EQ(QApplication::focusWidget(), salary);

    // Changed to another text that is no amount, and left with a click on Save: refused, the
    // focus back in the box, the click spent.
    typeInto(salary, S("12,34"));
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(boxes->shown.size(), 3u);
    EXPECT_TRUE(boxes->shown[2].text.startsWith(S("Gross Salary: \"12,34\" is not an amount")));
    EXPECT_EQ(QApplication::focusWidget(), salary);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(save->isDown());
    EXPECT_EQ(salary->text(), S("12,34"));

    // Corrected: the click leaves the box with the amount taken, and saves.
    typeInto(salary, S("25,000.00"));
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes->shown.size(), 3u);
    EXPECT_EQ(salary->text(), S("25,000"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(QApplication::focusWidget(), save);
}
