/*
 * Gives each child widget of a container a design rectangle and, when the container is larger than
 * its design, adds a fraction of the gain to the child's position and size. setGeometry() first
 * takes outside moves into the design rectangles, then applies the Plan that makePlan() derives
 * from them. minimumSize() uses the same plan backwards, from a control's need to the container's
 * gain. The Plan's vectors run parallel to entries_, so one index means one control in both.
 */
#include "shell/forms/DesignLayout.h"

#include <QAbstractScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace forms {

DesignLayout::DesignLayout(QWidget* container) : QLayout(container)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    QRect bounds;
    int left = INT_MAX;
    int top = INT_MAX;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        // The invalid placed rectangle marks a control that no layout pass has touched;
        // setGeometry() then takes its current geometry as the design.
        entries_.push_back({w, w->geometry(), QRect(), {}, QRect()});
        bounds |= w->geometry();
        // A leftmost control at 10 and bounds whose right() is 209 make a design 209 + 1 + 10 =
        // 220 wide.
        left = std::min(left, w->x());
        top = std::min(top, w->y());
    }
    // A window or frame was given its size; a tab page is sized by its tab control, so its
    // design is what its controls take, with the margins they keep at the top left.
    if (container->isWindow() || container->testAttribute(Qt::WA_Resized) || entries_.empty())
        design_ = container->size();
    else
        design_ = QSize(bounds.right() + 1 + std::max(0, left), bounds.bottom() + 1 + std::max(0, top));
}

void DesignLayout::adopt(QWidget* child)
{
    entries_.push_back({child, child->geometry(), QRect(), {}, QRect()});
    // Width follows the child's right edge, height the container's: a 300x200 design with right()
    // 349 in a container 240 high becomes 350x240.
    if (QWidget* container = parentWidget())
        design_ = design_.expandedTo(QSize(child->geometry().right() + 1, container->height()));
    invalidate();
}

// Directions add up over calls and are not taken back; a widget without an entry changes nothing.
void DesignLayout::setGrowing(QWidget* child, Qt::Orientations directions)
{
    for (Entry& e : entries_)
        if (e.widget == child)
            e.grow |= directions;
    invalidate();
}

Qt::Orientations DesignLayout::expandingDirections() const
{
    Qt::Orientations o;
    for (const Entry& e : entries_)
        o |= e.grow;
    return o;
}

QSize DesignLayout::minimumSize() const
{
    // What the growing controls need beyond their design, for the share of the gain each gets.
    const Plan plan = makePlan();
    int extraX = 0;
    int extraY = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.widget || !e.grow)
            continue;
        const QSize need = e.widget->minimumSizeHint().expandedTo(e.widget->minimumSize());
        // Only a share of the gain reaches the control: 30 pixels short at a share of 0.5 asks for
        // 60. Controls gain at the same time, so the largest demand covers the others. A growing
        // control's share is above zero, which the division needs.
        if ((e.grow & Qt::Horizontal) && need.width() > e.design.width())
            extraX =
                std::max(extraX, static_cast<int>(std::ceil((need.width() - e.design.width()) / plan.shareX[i])));
        if ((e.grow & Qt::Vertical) && need.height() > e.design.height())
            extraY =
                std::max(extraY, static_cast<int>(std::ceil((need.height() - e.design.height()) / plan.shareY[i])));
    }
    // The layout system adds the container's own margins (a frame's title): the design
    // holds them already.
    const QMargins m = parentWidget() ? parentWidget()->contentsMargins() : QMargins();
    return design_ + QSize(extraX, extraY) - QSize(m.left() + m.right(), m.top() + m.bottom());
}

void DesignLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    // A control the program moved or sized since the last layout keeps that as its design.
    for (Entry& e : entries_) {
        if (!e.widget)
            continue;
        // The last offset comes off before this pass adds a new one, or the gain would count
        // twice: a control shifted by 40 and now found at 150 gets design position 110.
        if (!e.placed.isValid())
            e.design = e.widget->geometry();  // moved before the window was first laid out
        else if (e.widget->geometry() != e.placed)
            e.design = QRect(e.widget->pos() - e.offset.topLeft(),
                             e.widget->size() - QSize(e.offset.width(), e.offset.height()));
    }
    // Positions are the container's own (a frame's title is part of its design), so the
    // gain is that of the container's whole size.
    const QSize whole = parentWidget() ? parentWidget()->size() : r.size();
    const int dx = std::max(0, whole.width() - design_.width());
    const int dy = std::max(0, whole.height() - design_.height());
    const Plan plan = makePlan();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.widget)
            continue;
        // Offsets start from the design each time, so rounding doesn't build up over resizes. A
        // gain of 100 with move 0.5 and grow 0.5 shifts by 50 and widens by 50.
        const QRect o(
            static_cast<int>(std::lround(plan.moveX[i] * dx)), static_cast<int>(std::lround(plan.moveY[i] * dy)),
            static_cast<int>(std::lround(plan.growX[i] * dx)), static_cast<int>(std::lround(plan.growY[i] * dy)));
        e.widget->setGeometry(
            QRect(e.design.topLeft() + o.topLeft(), e.design.size() + QSize(o.width(), o.height())));
        e.offset = o;
        // Read back because the widget's own size limits may have cut the request; otherwise the
        // next pass would take the difference for a move by the program.
        e.placed = e.widget->geometry();
    }
}

DesignLayout::Plan DesignLayout::makePlan() const
{
    const size_t n = entries_.size();
    Plan p{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
           std::vector<double>(n, 0.0), std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    // The order matters: placeEdges() adds shares to moves, and keepRowsTogether() copies finished
    // moves.
    shareGains(p);
    placeEdges(Qt::Horizontal, p.shareX, p.moveX, p.growX);
    placeEdges(Qt::Vertical, p.shareY, p.moveY, p.growY);
    keepRowsTogether(p);
    return p;
}

void DesignLayout::shareGains(Plan& p) const
{
    auto overlap = [](int a0, int a1, int b0, int b1) { return std::min(a1, b1) > std::max(a0, b0); };
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const QRect& a = entries_[i].design;
        int sideBySide = 0;
        int stacked = 0;
        for (size_t j = 0; j < n; ++j) {
            const QRect& b = entries_[j].design;
            // The count includes the control itself and is taken per control: a growing list
            // beside two others that stand one above the other gets 1/3, and each of those gets
            // 1/2.
            if (growing(j, Qt::Horizontal) && overlap(a.top(), a.bottom(), b.top(), b.bottom()))
                ++sideBySide;
            if (growing(j, Qt::Vertical) && overlap(a.left(), a.right(), b.left(), b.right()))
                ++stacked;
        }
        p.shareX[i] = growing(i, Qt::Horizontal) ? 1.0 / std::max(1, sideBySide) : 0.0;
        p.shareY[i] = growing(i, Qt::Vertical) ? 1.0 / std::max(1, stacked) : 0.0;
    }
}

void DesignLayout::placeEdges(Qt::Orientation o, const std::vector<double>& share, std::vector<double>& move,
                              std::vector<double>& grow) const
{
    constexpr int tol = kTolerance;
    const size_t n = entries_.size();
    const bool h = o == Qt::Horizontal;
    auto lo = [h](const QRect& r) { return h ? r.left() : r.top(); };
    auto hi = [h](const QRect& r) { return h ? r.right() : r.bottom(); };
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
        if (growing(i, o))
            order.push_back(i);
    // Sorted by leading edge so that move[j] is settled before a later control builds on it: three
    // lists in a row with shares of 1/3 move by 0, 1/3 and 2/3.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return lo(entries_[a].design) < lo(entries_[b].design); });
    for (size_t i : order) {
        for (size_t j : order)
            if (j != i && lo(entries_[i].design) >= hi(entries_[j].design) - tol)
                move[i] = std::max(move[i], move[j] + share[j]);
        grow[i] = share[i];
    }
    for (size_t i = 0; i < n; ++i) {
        if (growing(i, o))
            continue;
        const QRect& c = entries_[i].design;
        for (size_t j : order) {
            const QRect& g = entries_[j].design;
            // Tested first, as a control of the same span would also pass the trailing-edge test
            // below and move instead of growing. With one growing list over 10 to 209 at share 1,
            // a label over 10 to 209 grows by 1, a button over 130 to 207 moves by 1, and a label
            // over 10 to 80 stays.
            if (std::abs(lo(c) - lo(g)) <= tol && std::abs(hi(c) - hi(g)) <= tol) {
                move[i] = std::max(move[i], move[j]);  // spans the same width: grows with it
                grow[i] = std::max(grow[i], share[j]);
            } else if (lo(c) >= hi(g) - tol || std::abs(hi(c) - hi(g)) <= tol) {
                move[i] = std::max(move[i], move[j] + share[j]);
            }
        }
    }
}

void DesignLayout::keepRowsTogether(Plan& p) const
{
    constexpr int tol = kTolerance;
    constexpr int gap = 16;
    // Whether `b` stands beside `a`, close to it, in one row (horizontal) or one column.
    auto lined = [](const QRect& a, const QRect& b, Qt::Orientation o) {
        // Facing edges may be up to gap apart: buttons with right() 179 and left() 190 are 11
        // apart and count as one row.
        if (o == Qt::Horizontal)
            return std::abs(a.top() - b.top()) <= tol && std::abs(a.height() - b.height()) <= tol &&
                   (std::abs(b.left() - a.right()) <= gap || std::abs(a.left() - b.right()) <= gap);
        return std::abs(a.left() - b.left()) <= tol && std::abs(a.width() - b.width()) <= tol &&
               (std::abs(b.top() - a.bottom()) <= gap || std::abs(a.top() - b.bottom()) <= gap);
    };
    const size_t n = entries_.size();
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        std::vector<double>& move = o == Qt::Horizontal ? p.moveX : p.moveY;
        bool changed = true;
        // Moves pass along a row from neighbour to neighbour, so passes repeat until nothing
        // changes: 0, 0, 1 becomes 0, 1, 1 and then 1, 1, 1. This ends because a move only rises,
        // and only to a value already present.
        while (changed) {
            changed = false;
            for (size_t i = 0; i < n; ++i) {
                for (size_t j = 0; j < n; ++j) {
                    // A control that grows in either direction stays out on both axes.
                    if (i == j || entries_[i].grow || entries_[j].grow)
                        continue;
                    if (lined(entries_[i].design, entries_[j].design, o) && move[j] > move[i]) {
                        move[i] = move[j];
                        changed = true;
                    }
                }
            }
        }
    }
}

bool placedByHand(QWidget* w)
{
    if (qobject_cast<QTabWidget*>(w) || qobject_cast<QStackedWidget*>(w) || qobject_cast<QAbstractScrollArea*>(w) ||
        qobject_cast<QSplitter*>(w))
        return false;
    return !w->layout() || dynamic_cast<DesignLayout*>(w->layout());
}

// A new layout records the children's geometry at once, so place them first and adopt() later
// ones. Call this where placedByHand() holds, since Qt installs no second layout on a widget.
DesignLayout* designLayoutOf(QWidget* w)
{
    if (auto* l = dynamic_cast<DesignLayout*>(w->layout()))
        return l;
    return new DesignLayout(w);
}

}  // namespace forms
