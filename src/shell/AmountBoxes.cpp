#include "shell/AmountBoxes.h"

#include "platform/amount.h"
#include "platform/msgbox.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

namespace {

const char* const kAmountBoxProperty = "movrelAmountBox";

// The layout (of any depth under `layout`) that holds `w` directly, and the item's index there.
QLayout* layoutHolding(QLayout* layout, const QWidget* w, int* index)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            *index = i;
            return layout;
        }
        if (QLayout* inner = layoutHolding(item->layout(), w, index))
            return inner;
    }
    return nullptr;
}

QString labelText(const QLabel* l)
{
    QString t = l->text().trimmed();
    if (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

// The grid (of any depth under `layout`) that holds the layout `inner` directly, and its index.
QGridLayout* gridHolding(QLayout* layout, const QLayout* inner, int* index)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayout* child = layout->itemAt(i)->layout();
        if (!child)
            continue;
        if (child == inner) {
            *index = i;
            return qobject_cast<QGridLayout*>(layout);
        }
        if (QGridLayout* g = gridHolding(child, inner, index))
            return g;
    }
    return nullptr;
}

// The caption on the left of the grid cell at `index`.
const QLabel* rowCaption(QGridLayout* grid, int index)
{
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    for (int c = column - 1; c >= 0; --c)
        if (QLayoutItem* item = grid->itemAtPosition(row, c))
            if (auto* l = qobject_cast<const QLabel*>(item->widget()); l && !labelText(l).isEmpty())
                return l;
    return nullptr;
}

// The label to the left of the box in the layout that places it. A box in a row of its own
// within a grid (a unit such as "RM" before it) goes by the grid row's caption.
const QLabel* labelInLayout(const QLineEdit* box)
{
    const QWidget* parent = box->parentWidget();
    if (!parent)
        return nullptr;
    int index = -1;
    QLayout* holder = layoutHolding(parent->layout(), box, &index);
    if (auto* grid = qobject_cast<QGridLayout*>(holder))
        return rowCaption(grid, index);
    int rowIndex = -1;
    if (QGridLayout* outer = holder ? gridHolding(parent->layout(), holder, &rowIndex) : nullptr)
        if (const QLabel* l = rowCaption(outer, rowIndex))
            return l;
    if (auto* line = qobject_cast<QBoxLayout*>(holder))
        for (int i = index - 1; i >= 0; --i)
            if (auto* l = qobject_cast<const QLabel*>(line->itemAt(i)->widget()); l && !labelText(l).isEmpty())
                return l;
    return nullptr;
}

// A label placed by position on the same line as the box and to its left, the nearest.
const QLabel* labelBeside(const QLineEdit* box)
{
    const QWidget* parent = box->parentWidget();
    if (!parent)
        return nullptr;
    const QRect b = box->geometry();
    const QLabel* best = nullptr;
    for (const QLabel* l : parent->findChildren<const QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect g = l->geometry();
        const int middle = g.center().y();
        if (labelText(l).isEmpty() || middle < b.top() || middle > b.bottom() || g.left() >= b.left())
            continue;
        if (!best || g.left() > best->geometry().left())
            best = l;
    }
    return best;
}

// Brings the tabs and scroll areas that hold `w` to show it.
void bringIntoView(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w))
                    tabs->setCurrentIndex(i);
        }
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            scroll->ensureWidgetVisible(w);
    }
}

}  // namespace

void MarkAmountBox(QLineEdit* box)
{
    box->setProperty(kAmountBoxProperty, true);
}

bool IsAmountBox(const QLineEdit* box)
{
    return box->property(kAmountBoxProperty).toBool();
}

bool IsAmountText(const QString& text)
{
    // The reading the boxes apply as the user types, so that a save never takes what a box
    // would refuse; whether a negative amount is allowed is the box's own check.
    return text.trimmed().isEmpty() ||
           amount::readBoxAmount(text, true).verdict == amount::BoxReading::Amount;
}

QLineEdit* FirstUnreadableAmountBox(QWidget* window)
{
    const QList<QLineEdit*> boxes = window->findChildren<QLineEdit*>();
    const auto unreadable = [](const QLineEdit* b) {
        return IsAmountBox(b) && !b->isReadOnly() && !IsAmountText(b->text());
    };
    // Tab order first, then the boxes outside it in the order they were made.
    QList<QLineEdit*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (auto* b = qobject_cast<QLineEdit*>(w); b && boxes.contains(b) && !chain.contains(b))
            chain << b;
    for (QLineEdit* b : boxes)
        if (!chain.contains(b))
            chain << b;
    for (QLineEdit* b : chain)
        if (unreadable(b))
            return b;
    return nullptr;
}

QString BoxCaption(const QLineEdit* box)
{
    if (const QWidget* top = box->window())
        for (const QLabel* l : top->findChildren<const QLabel*>())
            if (l->buddy() == box && !labelText(l).isEmpty())
                return labelText(l);
    if (const QLabel* l = labelInLayout(box))
        return labelText(l);
    if (const QLabel* l = labelBeside(box))
        return labelText(l);
    return box->objectName();
}

bool AmountBoxesReadable(QWidget* window)
{
    QLineEdit* bad = FirstUnreadableAmountBox(window);
    if (!bad)
        return true;
    msgbox::MsgBox(QStringLiteral("Not a valid number !\r%1: %2").arg(BoxCaption(bad), bad->text().trimmed()),
                   msgbox::vbCritical);
    bringIntoView(bad);
    bad->setFocus();
    bad->selectAll();
    return false;
}
