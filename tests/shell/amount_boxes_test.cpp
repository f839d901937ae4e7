// The check of a window's amount boxes at saving: which boxes it looks at, the first bad one in
// tab order, the caption it names, and the tab it brings to the front.

#include "TestEnvironment.h"

#include "shell/AmountBox.h"
#include "shell/ComboFillers.h"
#include "shell/MduOmbri.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class AmountBoxesTest : public testing_support::IsolatedTest {};

}  // namespace

TEST(AmountBoxes, TextsThatReadAsAmounts)
{
    const struct {
        const char* text;
        bool amount;
    } cases[] = {{"", true},       {"  ", true},    {"0", true},      {"1,234", true}, {"1234.50", true},
                 {"-1,234", true}, {"(1,234)", true}, {"1.2.3", false}, {"12abc", false}, {"1e5", false},
                 {"-", false},     {"1,", false},     {"nan", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAmountText(S(c.text)), c.amount) << c.text;
}

TEST_F(AmountBoxesTest, TheFirstBadBoxInTabOrderIsNamedShownAndFocused)
{
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* v = new QVBoxLayout(&window);
    v->addWidget(tabs);

    // First page: a grid of captions and boxes; a locked box and a plain text box are not amounts.
    auto* first = new QWidget;
    auto* grid = new QGridLayout(first);
    auto* land = new QLineEdit(first);
    auto* locked = new QLineEdit(first);
    auto* note = new QLineEdit(first);
    grid->addWidget(new QLabel(S("Land & Building"), first), 0, 0);
    grid->addWidget(land, 0, 1);
    grid->addWidget(new QLabel(S("Total"), first), 1, 0);
    grid->addWidget(locked, 1, 1);
    grid->addWidget(new QLabel(S("Note"), first), 2, 0);
    grid->addWidget(note, 2, 1);
    for (QLineEdit* b : {land, locked})
        InstallAmountFilter(b, UnsignedAmountKeyAllowed);
    locked->setReadOnly(true);
    locked->setText(S("not written by the user"));
    note->setText(S("free text"));
    tabs->addTab(first, S("One"));

    // Second page: a caption beside its box in a row, a box named by its buddy, a box placed by
    // position, and one with a key rule of its own, marked.
    auto* second = new QWidget;
    auto* rows = new QVBoxLayout(second);
    auto* row = new QHBoxLayout;
    auto* stock = new QLineEdit(second);
    row->addWidget(new QLabel(S("Stock:"), second));
    row->addWidget(stock);
    rows->addLayout(row);
    // A box with its unit in a row of a grid goes by the grid row's caption.
    auto* unitGrid = new QGridLayout;
    auto* unitRow = new QHBoxLayout;
    auto* sales = new QLineEdit(second);
    unitRow->addWidget(new QLabel(S("RM"), second));
    unitRow->addWidget(sales);
    unitGrid->addWidget(new QLabel(S("Amount"), second), 0, 0);
    unitGrid->addLayout(unitRow, 0, 1);
    rows->addLayout(unitGrid);
    auto* cash = new QLineEdit(second);
    auto* buddy = new QLabel(S("Cash"), second);
    buddy->setBuddy(cash);
    rows->addWidget(cash);
    rows->addWidget(buddy);
    tabs->addTab(second, S("Two"));
    auto* placed = new QWidget;
    auto* bank = new QLineEdit(placed);
    bank->setGeometry(120, 40, 100, 20);
    (new QLabel(S("Bank"), placed))->setGeometry(10, 42, 80, 16);
    (new QLabel(S("Far left"), placed))->setGeometry(0, 200, 80, 16);
    auto* own = new QLineEdit(placed);
    own->setGeometry(120, 80, 100, 20);
    MarkAmountBox(own);
    tabs->addTab(placed, S("Three"));
    for (QLineEdit* b : {stock, sales, cash, bank})
        InstallAmountFilter(b, UnsignedAmountKeyAllowed);

    EXPECT_EQ(FirstUnreadableAmountBox(&window), nullptr);
    EXPECT_TRUE(AmountBoxesReadable(&window));
    EXPECT_TRUE(boxes->shown.empty());

    struct Case {
        QLineEdit* box;
        const char* caption;
        int tab;
    } cases[] = {{land, "Land & Building", 0}, {stock, "Stock", 1}, {sales, "Amount", 1}, {cash, "Cash", 1},
                 {bank, "Bank", 2},            {own, "", 2}};
    own->setObjectName(S("txtOwn"));
    for (const Case& c : cases) {
        const QString caption = *c.caption ? S(c.caption) : S("txtOwn");
        SCOPED_TRACE(caption.toStdString());
        c.box->setText(S("1.2.3"));
        tabs->setCurrentIndex(c.tab == 0 ? 1 : 0);
        EXPECT_EQ(FirstUnreadableAmountBox(&window), c.box);
        EXPECT_EQ(BoxCaption(c.box), caption);
        EXPECT_FALSE(AmountBoxesReadable(&window));
        EXPECT_EQ(boxes->shown.back().text, S("Not a valid number !\r%1: 1.2.3").arg(caption));
        EXPECT_EQ(tabs->currentIndex(), c.tab);
        c.box->setText(S("0"));
    }
    // Two bad boxes: the one first in tab order is named.
    cash->setText(S("x1"));
    land->setText(S("12abc"));
    EXPECT_EQ(FirstUnreadableAmountBox(&window), land);
}
