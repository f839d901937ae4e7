#pragma once
// The keyboard and the clipboard as a user drives a box: typing key by key, pasting, pressing
// Enter and leaving the box with the Tab key. For tests of windows (the ui test programs).

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

#include <functional>

namespace testing_support {

// Sends one key press and release carrying `c`, as the keyboard does.
inline void typeKey(QWidget* w, QChar c)
{
    // For the printable ASCII characters the key code is the upper-case character itself.
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
}

// Types `text` into the box key by key over its whole text (as after entering it, when the whole
// text is selected); an empty text empties the box with Backspace. `afterKey`, when given, is
// called after each key with the text typed so far.
inline void typeInto(QLineEdit* box, const QString& text,
                     const std::function<void(const QString& typedSoFar)>& afterKey = {})
{
    box->selectAll();
    if (text.isEmpty()) {
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(box, &backspace);
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        typeKey(box, text.at(i));
        if (afterKey)
            afterKey(text.left(i + 1));
    }
}

// Types a date key by key into a date box from its first part (as after entering it by Tab).
inline void typeDate(QDateTimeEdit* box, const QString& keys)
{
    box->setFocus(Qt::TabFocusReason);
    box->setCurrentSectionIndex(0);
    box->setSelectedSection(box->sectionAt(0));
    for (const QChar c : keys)
        typeKey(box, c);
}

// Pastes `text` over the box's whole text.
inline void pasteInto(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QApplication::clipboard()->setText(text);
    box->paste();
}

inline void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
}

// The focus leaves the box by the Tab key.
inline void leaveBox(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

}  // namespace testing_support
