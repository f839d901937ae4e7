/*
 * Converts between twips and pixels, keeps track of the loaded windows and ties actions to a
 * window's closing. The registry finds a window by its type for form() and keeps the loading order
 * for closeAllForms(); its guarded pointers turn null when a window is destroyed, and the
 * delete-on-close attribute tells a loaded window from one already closed. The two watcher objects
 * are children of the window they filter, so they go with it and act in their destructors too.
 */
#include "shell/FormHelpers.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QScreen>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace forms {

namespace {

double dpi()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchX();
    // Without a screen 96 is taken, which makes a pixel 15 twips (1440 / 96).
    return 96.0;
}

struct Registry {
    std::map<std::type_index, QPointer<QWidget>> byKind;
    std::vector<QPointer<QWidget>> order;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Enables the caller again when the window it waits for is hidden or destroyed. A window the
// user minimises is hidden by the window system, not closed: that keeps the caller disabled.
class CallerRelease : public QObject {
public:
    CallerRelease(QWidget* window, QWidget* caller) : QObject(window), caller_(caller)
    {
        window->installEventFilter(this);
    }
    ~CallerRelease() override { release(); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && !e->spontaneous())
            release();
        return false;
    }

private:
    void release()
    {
        if (caller_)
            caller_->setEnabled(true);
        // Dropping the caller after the first release matters: a hidden window destroyed later
        // must not enable a caller that something else has disabled since.
        caller_ = nullptr;
    }
    QPointer<QWidget> caller_;
};

// Runs a function once when the window it watches is hidden or destroyed.
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget* window, std::function<void()> f) : QObject(window), f_(std::move(f))
    {
        window->installEventFilter(this);
    }
    ~CloseWatch() override { fire(); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && !e->spontaneous())
            fire();
        return false;
    }

private:
    void fire()
    {
        // The function is taken out before it is called, because it may itself hide or delete the
        // window and so come back here; the second time there is nothing left to run.
        if (auto f = std::exchange(f_, nullptr))
            f();
    }
    std::function<void()> f_;
};

}  // namespace

int twipsToPixels(int twips)
{
    // Rounds to the nearest pixel, so a round trip is not exact: at 96 dpi 100 twips give 7
    // pixels, and 7 pixels give 105 twips.
    return static_cast<int>(std::lround(twips * dpi() / 1440.0));
}

int pixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi()));
}

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void sizeTwips(QWidget* w, int width, int height)
{
    w->resize(twipsToPixels(width), twipsToPixels(height));
}

QWidget* detail::find(std::type_index kind)
{
    auto& r = registry();
    auto it = r.byKind.find(kind);
    if (it == r.byKind.end())
        return nullptr;
    // A closed window waits for its deletion without the attribute: it is no longer loaded, and
    // the next use loads a fresh one.
    if (!it->second || !it->second->testAttribute(Qt::WA_DeleteOnClose)) {
        r.byKind.erase(it);
        return nullptr;
    }
    return it->second.data();
}

void detail::add(std::type_index kind, QWidget* w)
{
    auto& r = registry();
    // One entry for each kind here; the load-order list may still hold a closed window of the same
    // kind until loadedForms() drops it.
    r.byKind[kind] = w;
    r.order.emplace_back(w);
}

QList<QWidget*> loadedForms()
{
    QList<QWidget*> out;
    auto& r = registry();
    std::erase_if(r.order,
                  [](const QPointer<QWidget>& p) { return p.isNull() || !p->testAttribute(Qt::WA_DeleteOnClose); });
    for (const auto& p : r.order)
        out << p.data();
    return out;
}

bool closeAllForms(QWidget* except)
{
    bool all = true;
    QList<QWidget*> list = loadedForms();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        QPointer<QWidget> w = *it;
        if (!w || w == except)
            continue;
        if (!w->close())
            all = false;
    }
    return all;
}

void disableCallerWhileOpen(QWidget* window, QWidget* caller)
{
    if (!window || !caller || window == caller)
        return;
    caller->setEnabled(false);
    new CallerRelease(window, caller);
}

void whenClosed(QWidget* window, std::function<void()> f)
{
    if (window)
        new CloseWatch(window, std::move(f));
}

void ShowMenuForm(QWidget* w)
{
    showModeless(w);
}

void ShowListForm(QWidget* w)
{
    showModeless(w);
}

void fitColumnsToHeaders(QWidget* window)
{
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (h->orientation() != Qt::Horizontal || !h->model())
            continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const int mark = h->isSortIndicatorShown()
                             ? h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margin
                             : 0;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            // A caption 70 pixels wide with margins of 4 and no sort mark needs 78: a column of 60
            // grows to 78, one of 90 keeps its width.
            const int needed = h->fontMetrics().horizontalAdvance(text) + 2 * margin + mark;
            if (!text.isEmpty() && h->sectionSize(i) < needed)
                h->resizeSection(i, needed);
        }
    }
}

void showModeless(QWidget* w)
{
    fitColumnsToHeaders(w);
    // Set before show(), since Qt applies a changed modality only when the window is next shown.
    w->setWindowModality(Qt::NonModal);
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace forms
