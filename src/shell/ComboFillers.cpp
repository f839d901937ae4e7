#include "shell/ComboFillers.h"

#include "platform/amount.h"
#include "platform/msgbox.h"
#include "shell/AmountBoxes.h"
#include "shell/FormHelpers.h"
#include "shell/MduOmbri.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace {

AddItem clearAndAdd(QWidget* list)
{
    if (auto* c = qobject_cast<QComboBox*>(list)) {
        c->clear();
        return [c](const QString& s) { c->addItem(s); };
    }
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        l->clear();
        return [l](const QString& s) { l->addItem(s); };
    }
    return [](const QString&) {};
}

class KeyFilter : public QObject {
public:
    KeyFilter(QWidget* box, std::function<void(int&)> f) : QObject(box), f_(std::move(f))
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->text().isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        switch (k->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
            case Qt::Key_Delete:
                return false;
            default:
                break;
        }
        int code = k->text().at(0).unicode();
        if (k->key() == Qt::Key_Backspace)
            code = 8;
        else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            code = 13;
        const int before = code;
        f_(code);
        return code != before && code == kRefusedKey;
    }

private:
    std::function<void(int&)> f_;
};

// Checks the whole text a box would hold, so that a paste cannot bring in what the keys refuse.
// An amount pasted as an office writes it ("RM 5,000.00", "(1,200)" in a box that takes a
// minus) is kept as the amount alone; anything else is refused, and the box says so once the
// edit has been undone.
class AmountValidator : public QValidator {
public:
    AmountValidator(QLineEdit* box, std::function<bool(int)> keyAllowed)
        : QValidator(box), box_(box), keyAllowed_(std::move(keyAllowed))
    {
        connect(box, &QLineEdit::inputRejected, this, [this] {
            // Only what the user typed or pasted is answered; the program's own texts are set
            // without the focus. The message waits until the box holds its earlier text again.
            if (!box_->hasFocus() || refusedText_.isNull())
                return;
            QTimer::singleShot(0, box_, [box = box_, text = refusedText_, why = refusal_] {
                SayAmountRefused(box, text, why);
            });
            refusedText_ = QString();
        });
    }

    State validate(QString& input, int& pos) const override
    {
        // Typing starts from nothing: a box emptied is no amount yet, not the amount 0.
        if (input.trimmed().isEmpty())
            return Intermediate;
        const bool takesNegative = keyAllowed_('-');
        const amount::BoxReading reading = amount::readBoxAmount(input, takesNegative);
        // A box may take fewer characters than amounts have (a whole-number rate, no point).
        for (const QChar c : reading.text)
            if (!keyAllowed_(c.unicode()))
                return refused(input,
                               c == QLatin1Char('-') ? AmountRefusal::Negative : AmountRefusal::NotAnAmount);
        switch (reading.verdict) {
            case amount::BoxReading::Amount:
                if (reading.text != input) {
                    input = reading.text;
                    pos = static_cast<int>(input.size());
                }
                return Acceptable;
            case amount::BoxReading::Negative:
                return refused(input, AmountRefusal::Negative);
            case amount::BoxReading::TooLarge:
                return refused(input, AmountRefusal::TooLarge);
            case amount::BoxReading::NotAnAmount:
                break;
        }
        // Not an amount yet, but typing can make it one ("1,", "12.", "-").
        if (amount::checkEntry(input) == amount::Entry::Incomplete)
            return Intermediate;
        return refused(input, AmountRefusal::NotAnAmount);
    }

private:
    State refused(const QString& input, AmountRefusal why) const
    {
        refusedText_ = input;
        refusal_ = why;
        return Invalid;
    }

    QLineEdit* box_;
    std::function<bool(int)> keyAllowed_;
    mutable QString refusedText_;
    mutable AmountRefusal refusal_ = AmountRefusal::NotAnAmount;
};

class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* box, QEvent::Type type, std::function<void()> f) : QObject(box), type_(type), f_(std::move(f))
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != type_)
            return false;
        // Switching to another program or opening a popup is not leaving the box.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        f_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> f_;
};

// Keeps what is typed or pasted within the limit. A line edit reports an edit by the user
// (textEdited) before it reports the change (textChanged), so `before_` still holds the text
// the edit started from. After a refused edit the box still reports the refused text as a
// change: `before_` follows what the box holds, not what the signal says.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* box, int maxChars) : QObject(box), box_(box), max_(maxChars), before_(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this] { before_ = box_->text(); });
        connect(box, &QLineEdit::textEdited, this, [this](const QString& t) { edited(t); });
    }

private:
    void edited(const QString& now)
    {
        if (now.size() <= max_ || now.size() <= before_.size())
            return;
        const int cursor = box_->cursorPosition() - static_cast<int>(now.size() - before_.size());
        box_->setText(before_);
        box_->setCursorPosition(std::max(0, cursor));
    }

    QLineEdit* box_;
    int max_;
    QString before_;
};

// A double-click anywhere on the list, on a row or below the last one.
class DoubleClickWatch : public QObject {
public:
    DoubleClickWatch(QAbstractItemView* list, std::function<void()> f) : QObject(list), f_(std::move(f))
    {
        list->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            f_();
        return false;
    }

private:
    std::function<void()> f_;
};

}  // namespace

void FillRefNoCombo(QWidget* list)
{
    RefNoItems(clearAndAdd(list));
}

void FillResidentRefNoCombo(QWidget* list)
{
    ResidentRefNoItems(clearAndAdd(list));
}

void FillNonResidentRefNoCombo(QWidget* list)
{
    NonResidentRefNoItems(clearAndAdd(list));
}

void FillYearCombo(QComboBox* combo)
{
    YearItems(clearAndAdd(combo));
}

void FillRefPrefixCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItems(RefPrefixItems());
}

void FillBusinessSourceCombo(const QString& ya, const QString& refNo, QComboBox* combo, const QString& company)
{
    BusinessSourceItems(ya, refNo, company, clearAndAdd(combo));
}

void FillBusinessCompanyCombo(const QString& ya, const QString& refNo, QComboBox* combo)
{
    BusinessCompanyItems(ya, refNo, clearAndAdd(combo));
}

void FillEmployerNoCombo(const QString& refNo, const QString& ya, QComboBox* combo)
{
    EmployerNoItems(refNo, ya, clearAndAdd(combo));
}

void FillPartnershipRefNoCombo2(QWidget* list)
{
    PartnershipRefNoItems(clearAndAdd(list));
}

void ShowRefPrefix(QLabel* label, QComboBox* combo)
{
    if (const auto prefix = RefPrefixOf(combo->currentText()))
        label->setText(*prefix);
}

void ValidateStateCombo(QComboBox* combo)
{
    if (combo->currentText().isEmpty())
        return;
    if (const auto state = FirstStateStartingWith(combo->currentText())) {
        combo->setCurrentText(*state);
        return;
    }
    msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, QStringLiteral("Caution"));
    combo->setCurrentText(QString());
    combo->setFocus();
}

void ValidateNumericText(QLineEdit* box, int decimals)
{
    if (const auto text = NumericTextFormatted(box->text(), decimals)) {
        box->setText(*text);
        return;
    }
    msgbox::MsgBox(QStringLiteral("Invalid value !"), msgbox::vbCritical);
    box->setText(QStringLiteral("0"));
    box->setFocus();
}

void InstallKeyFilter(QWidget* box, std::function<void(int&)> filter)
{
    new KeyFilter(box, std::move(filter));
}

void SayAmountRefused(QLineEdit* box, const QString& text, AmountRefusal why)
{
    const QString caption = forms::captionOf(box);
    QString message;
    switch (why) {
        case AmountRefusal::NotAnAmount:
            message = QStringLiteral("%1: \"%2\" is not an amount. An amount is written in digits, with thousands "
                                     "separators and a decimal point where needed, as 5,000.00 or RM 5,000.00.")
                          .arg(caption, text.trimmed());
            break;
        case AmountRefusal::Negative:
            message = QStringLiteral("%1 takes no negative amount: \"%2\" was not taken.").arg(caption, text.trimmed());
            break;
        case AmountRefusal::TooLarge:
            message = QStringLiteral("%1: \"%2\" has more than %3 whole digits, more than any amount of a return.")
                          .arg(caption, text.trimmed())
                          .arg(amount::kEntryWholeDigits);
            break;
    }
    msgbox::MsgBox(message + QStringLiteral(" The box keeps what it held."), msgbox::vbExclamation,
                   QStringLiteral("Caution"));
    box->setFocus();
}

void InstallAmountFilter(QLineEdit* box, std::function<bool(int)> keyAllowed)
{
    InstallKeyFilter(box, [box, keyAllowed](int& key) {
        if (keyAllowed(key))
            return;
        const int typed = key;
        key = kRefusedKey;
        // Enter and the other control keys type nothing in an amount box; a character that no
        // amount of this box has is answered with the reason.
        if (typed < 32) {
            msgbox::Beep();
            return;
        }
        QString text = box->text();
        const int from = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        text.replace(from, static_cast<int>(box->selectedText().size()), QChar(typed));
        SayAmountRefused(box, text, typed == '-' ? AmountRefusal::Negative : AmountRefusal::NotAnAmount);
    });
    box->setValidator(new AmountValidator(box, std::move(keyAllowed)));
    MarkAmountBox(box);  // read by the save-time check, compared by its amount when changes are tracked
}

void SelectAllOnFocus(QLineEdit* box)
{
    // Deferred: a mouse click that gave the focus would otherwise place the caret afterwards.
    OnGotFocus(box, [box] { QTimer::singleShot(0, box, [box] { box->selectAll(); }); });
}

void OnLostFocus(QWidget* box, std::function<void()> handler)
{
    new FocusWatch(box, QEvent::FocusOut, std::move(handler));
}

void OnGotFocus(QWidget* box, std::function<void()> handler)
{
    new FocusWatch(box, QEvent::FocusIn, std::move(handler));
}

void LimitTyping(QLineEdit* box, int maxChars)
{
    new TypingLimit(box, maxChars);
}

void OnDoubleClick(QAbstractItemView* list, std::function<void()> handler)
{
    new DoubleClickWatch(list, std::move(handler));
}

void DropDownCombo::showPopup()
{
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}
