#pragma once
// The shared fillers and input helpers as the windows call them: each filler clears its
// control (a combo box or a list box) and fills it from the database (see MduOmbri.h for what
// each lists). They throw db::DbError, leaving the items added before the error.

#include "shell/forms/WidgetsFwd.h"

#include <QComboBox>
#include <QString>

#include <functional>

void FillRefNoCombo(QWidget* list);
void FillResidentRefNoCombo(QWidget* list);
void FillNonResidentRefNoCombo(QWidget* list);
void FillYearCombo(QComboBox* combo);
void FillRefPrefixCombo(QComboBox* combo);
void FillBusinessSourceCombo(const QString& ya, const QString& refNo, QComboBox* combo, const QString& company);
void FillBusinessCompanyCombo(const QString& ya, const QString& refNo, QComboBox* combo);
void FillEmployerNoCombo(const QString& refNo, const QString& ya, QComboBox* combo);
void FillPartnershipRefNoCombo2(QWidget* list);

// Refills an editable combo's list with `fill` (one of the fillers above) while it keeps showing
// what it showed: opening a list never changes the box's text, and no change of it is reported.
// The item of that text, when the list holds one, is the current one. Throws as `fill` does.
void RefillKeepingText(QComboBox* combo, const std::function<void(QComboBox*)>& fill);

// The label shows the prefix of the taxpayer chosen in the combo (unchanged when none).
void ShowRefPrefix(QLabel* label, QComboBox* combo);
// Completes a typed beginning to the first state name; "Record not found !" and an empty combo
// when none begins so.
void ValidateStateCombo(QComboBox* combo);
// Runs `filter` on the character of every key typed into the box (the window system's key
// code, changed in place); a key changed to 3 types nothing. Navigation and shortcut keys pass.
void InstallKeyFilter(QWidget* box, std::function<void(int&)> filter);
// A date box whose month shows by its name ("dd MMM yyyy") also takes the month typed as its
// number (1 to 12, "01" to "12"), so that a date is typed in digits ("15012007" or "15/1/2007");
// "/", "-", "." and a blank move on to the next part (one typed after a part that its last digit
// filled and left is spent). The month is also taken by the letters of its name
// ("Jan", "jan", "S" for Sep): the first month whose name begins with them. The first digit typed into a part replaces
// it, also where a click left the caret among its digits.
void TypeDatesInDigits(QDateTimeEdit* box);
// The whole text is selected when the box gets the focus.
void SelectAllOnFocus(QLineEdit* box);
// Calls `handler` when the box loses the focus to another control of the program; for an
// amount box, once it took the amount it holds (AmountBox::left), not when it refused it.
void OnLostFocus(QWidget* box, std::function<void()> handler);
// Calls `handler` when the box gets the focus.
void OnGotFocus(QWidget* box, std::function<void()> handler);
// What the user types or pastes into the box stays within `maxChars` characters: an edit that
// makes the text longer than that, and longer than it was, is refused. Unlike a line edit's
// own maximum length, a text that the program writes is never cut.
void LimitTyping(QLineEdit* box, int maxChars);
// Calls `handler` on every double-click on the list, also on an empty list or below its last
// row (a list's own item signal fires only on a row).
void OnDoubleClick(QAbstractItemView* list, std::function<void()> handler);

// A combo box that reports the opening of its list before it shows it.
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override;
};

// An editable drop-down box named `name`, at least `minWidthTwips` wide (0: as wide as its items
// need).
DropDownCombo* NewDropDownCombo(QWidget* parent, const QString& name, int minWidthTwips = 0);
// Refills the combo's list with `fill` each time it drops down, a failure reported, and gives the
// box back the text it showed before.
void FillOnDropDown(DropDownCombo* combo, std::function<void()> fill);
