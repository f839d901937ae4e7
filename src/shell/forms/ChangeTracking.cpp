#include "shell/forms/ChangeTracking.h"

#include "platform/amount.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "session/MainModule.h"

#include <QAbstractButton>
#include <QEvent>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

namespace {

constexpr const char* kTag = "movrelSnapshot";
constexpr const char* kTracked = "movrelTracked";
constexpr const char* kMarked = "movrelChanged";
constexpr int kTagRole = Qt::UserRole + 0x7a6;

// The text without leading and trailing blanks (line breaks and tabs stay, as they are part of
// what the user typed).
QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Visits the controls of a window in the order they were created, without entering the inner
// parts of composite controls or other windows.
void forEachControl(QWidget* parent, const std::function<bool(QWidget*)>& f)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (!f(w))
            return;
        const bool composite = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                               qobject_cast<QTreeWidget*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                               qobject_cast<QTextEdit*>(w) || qobject_cast<QLineEdit*>(w);
        if (!composite)
            forEachControl(w, f);
    }
}

enum class Kind { None, Text, Option, Check, Date, List };

Kind kindOf(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QTextEdit*>(w))
        return Kind::Text;
    if (qobject_cast<QRadioButton*>(w))
        return Kind::Option;
    if (qobject_cast<QCheckBox*>(w))
        return Kind::Check;
    if (qobject_cast<QDateTimeEdit*>(w))
        return Kind::Date;
    if (qobject_cast<QTreeWidget*>(w))
        return Kind::List;
    return Kind::None;
}

QString textOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    return {};
}

QString stateOf(QWidget* w, Kind k)
{
    switch (k) {
        case Kind::Text: {
            // An amount box that only tidied its figure ("12345" to "12,345" when left) holds
            // what it held: its state is the amount it reads as.
            const QString text = trimBlanks(textOf(w));
            bool ok = false;
            const double value = qobject_cast<AmountBox*>(w) && !text.isEmpty() ? amount::parse(text, &ok) : 0.0;
            return ok ? QStringLiteral("amount:") + amount::general(value) : text;
        }
        case Kind::Option:
            return qobject_cast<QRadioButton*>(w)->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Check:
            return qobject_cast<QCheckBox*>(w)->checkState() == Qt::Checked ? QStringLiteral("True")
                                                                            : QStringLiteral("False");
        case Kind::Date:
            return qobject_cast<QDateTimeEdit*>(w)->date().toString(QStringLiteral("ddMMyy"));
        default:
            return {};
    }
}

bool changed(QWidget* w, Kind k)
{
    const QString snapshot = w->property(kTag).toString();
    switch (k) {
        case Kind::Text:
        case Kind::Date:
            return stateOf(w, k) != snapshot;
        case Kind::Option: {
            // Only a snapshot that says the opposite counts: a control never recorded is clean.
            const QString now = stateOf(w, k);
            return (now == QLatin1String("False") && snapshot == QLatin1String("True")) ||
                   (now == QLatin1String("True") && snapshot == QLatin1String("False"));
        }
        case Kind::Check: {
            // Cleared where the snapshot was ticked, or ticked where it was not; a grey box
            // (neither) is never a change, whatever the snapshot holds.
            const Qt::CheckState now = qobject_cast<QCheckBox*>(w)->checkState();
            return (now == Qt::Unchecked && snapshot == QLatin1String("True")) ||
                   (now == Qt::Checked && snapshot == QLatin1String("False"));
        }
        case Kind::List: {
            auto* list = qobject_cast<QTreeWidget*>(w);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = list->topLevelItem(i);
                for (int j = 0; j < row->columnCount(); ++j)
                    if (row->text(j) != row->data(j, kTagRole).toString())
                        return true;
            }
            return false;
        }
        case Kind::None:
            break;
    }
    return false;
}

bool confirm(QWidget* window, const QString& button)
{
    if (!IsFormDirty(window))
        return false;
    const msgbox::Answer a = msgbox::MsgBox(QStringLiteral("Do you want to save changes?"),
                                            msgbox::vbYesNoCancel | msgbox::vbQuestion, QStringLiteral("Save Changes"));
    if (a == msgbox::vbCancel)
        return true;
    if (a == msgbox::vbNo)
        return false;
    gSaveOK = false;
    if (auto* b = window->findChild<QAbstractButton*>(button))
        b->click();
    return !gSaveOK;
}

}  // namespace

void SnapshotFormValues(QWidget* window)
{
    window->setProperty(kTracked, true);
    window->setProperty(kMarked, false);
    forEachControl(window, [](QWidget* w) {
        const Kind k = kindOf(w);
        if (k == Kind::List) {
            auto* list = qobject_cast<QTreeWidget*>(w);
            const int rows = list->topLevelItemCount();
            for (int i = 0; i < rows; ++i) {
                QTreeWidgetItem* row = list->topLevelItem(i);
                for (int j = 0; j < row->columnCount(); ++j)
                    row->setData(j, kTagRole, row->text(j));
            }
        } else if (k != Kind::None) {
            w->setProperty(kTag, stateOf(w, k));
        }
        return true;
    });
}

bool IsFormDirty(QWidget* window)
{
    bool dirty = window->property(kMarked).toBool();
    forEachControl(window, [&](QWidget* w) {
        const Kind k = kindOf(w);
        if (k != Kind::None && changed(w, k))
            dirty = true;
        return !dirty;
    });
    return dirty;
}

void MarkFormChanged(QWidget* window)
{
    window->setProperty(kMarked, true);
}

bool IsTracked(QWidget* window)
{
    return window && window->property(kTracked).toBool();
}

namespace {

// Asks before a window with unsaved changes closes; its own close code runs only when the
// close goes on.
class CloseQuestion : public QObject {
public:
    explicit CloseQuestion(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != window_ || e->type() != QEvent::Close || !IsTracked(window_) || asking_)
            return false;
        asking_ = true;
        const bool keep = ConfirmSaveChanges(window_);
        asking_ = false;
        if (keep) {
            e->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
    bool asking_ = false;
};

}  // namespace

void AskBeforeClosing(QWidget* window)
{
    constexpr const char* asks = "movrelAsksBeforeClosing";
    if (!window || window->property(asks).toBool())
        return;
    window->setProperty(asks, true);
    new CloseQuestion(window);
}

void MarkFormSaved(QWidget* window)
{
    gSaveOK = true;
    SnapshotFormValues(window);
}

bool ConfirmSaveChanges(QWidget* window)
{
    return confirm(window, QStringLiteral("cmdSave"));
}

bool ConfirmSaveChangesDetail(QWidget* window, const QString& mode)
{
    return confirm(window, mode == QLatin1String("DETAIL") ? QStringLiteral("cmdSaveD") : QStringLiteral("cmdSave"));
}

bool ConfirmSaveChangesConfirm(QWidget* window)
{
    return confirm(window, QStringLiteral("cmdConfirm"));
}
