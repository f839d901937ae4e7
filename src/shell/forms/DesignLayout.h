#pragma once
// Lays out the controls of a window or frame that stand at fixed places: at the design size
// each stands where it was placed; the room gained beyond it goes to the growing controls, and
// the others keep their places beside them (see growWithWindow).

#include <QLayout>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace forms {

class DesignLayout : public QLayout {
public:
    explicit DesignLayout(QWidget* container);

    // A control added after the layout was made (a Close placed beside the window's buttons)
    // keeps its place beside them as the window grows. The container's design takes the room the
    // control was given.
    void adopt(QWidget* child);

    void setGrowing(QWidget* child, Qt::Orientations directions);

    void addItem(QLayoutItem* item) override { delete item; }
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    QSize sizeHint() const override { return minimumSize(); }

    Qt::Orientations expandingDirections() const override;

    QSize minimumSize() const override;

    void setGeometry(const QRect& r) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRect design;
        QRect placed;  // where the last layout put it
        Qt::Orientations grow;
        QRect offset;  // the move (top left) and growth (size) of the last layout
    };

    // Per control, the part of the gain it moves by and the part it grows by.
    struct Plan {
        std::vector<double> shareX, shareY, moveX, moveY, growX, growY;
    };

    static constexpr int kTolerance = 6;  // pixels within which two edges count as lined up

    bool growing(size_t i, Qt::Orientation o) const { return entries_[i].widget && (entries_[i].grow & o); }

    Plan makePlan() const;

    // Growing controls side by side share the width gained; stacked ones the height.
    void shareGains(Plan& p) const;

    // Where each edge of a growing control ends up: it moves with the growing controls to
    // its left (above it) and grows by its share; the others follow the edges they stand by.
    void placeEdges(Qt::Orientation o, const std::vector<double>& share, std::vector<double>& move,
                    std::vector<double>& grow) const;

    // A row of buttons moves as one: controls of one height side by side, close together,
    // follow the one of them that moves furthest (and a column of them likewise).
    void keepRowsTogether(Plan& p) const;

    QSize design_;
    std::vector<Entry> entries_;
};

// Whether the controls of `w` stand where the program placed them, so that a design layout
// can take them over: plain windows, frames and tab pages without a layout of their own.
bool placedByHand(QWidget* w);

// The design layout of `w`, made when it has none yet.
DesignLayout* designLayoutOf(QWidget* w);

}  // namespace forms
