#pragma once
// The check of a window's amount boxes at the moment of saving. A box's own check runs when the
// box loses the focus; a save started while the focus is still in the box (a mnemonic such as
// Alt+S, Enter on a default button, the question on closing) runs before that, so each save
// looks at every amount box again, with the same reading of an amount.
//
// An amount box is a box that InstallAmountFilter set up, or one that MarkAmountBox marked (a
// box with a key rule of its own). A box the user cannot type into (read-only) is not looked at.

#include <QString>

class QLineEdit;
class QWidget;

// Marks a box as an amount box for the check at saving.
void MarkAmountBox(QLineEdit* box);
bool IsAmountBox(const QLineEdit* box);

// Whether a box's text reads as an amount: empty (zero) or a number as amount boxes take it.
bool IsAmountText(const QString& text);

// The first amount box of `window`, in tab order, whose text is not an amount; nullptr when
// every one holds an amount.
QLineEdit* FirstUnreadableAmountBox(QWidget* window);

// The caption a user knows a box by: its label (the label whose buddy it is, else the label
// beside it on its row), else its name.
QString BoxCaption(const QLineEdit* box);

// The check at saving: when an amount box holds what is not an amount, says so naming the box
// ("Not a valid number !" and the box's caption with its text), shows the box (its tab comes to
// the front) with the focus in it, and returns false. The save then stores nothing.
bool AmountBoxesReadable(QWidget* window);
