#pragma once
// Controls that the headers of the income entry windows share: an editable combo box that
// lists its choices when it drops down, a box with its lookup toolbar beside it, and the boxes
// that say whose record of which year a window holds, with the taxpayer they name.

#include "shell/forms/WidgetsFwd.h"

#include <QString>

namespace tpui {
class LookupBar;
}

namespace income_ui {

// Names the window of a record or line for its mode: the object name `name` followed by "Edit"
// or "Add", the title `title` followed by " - Edit" or " - Add".
void NameForMode(QWidget* window, bool edit, const QString& name, const QString& title);

// An editable combo box that never adds what is typed to its list.
DropDownCombo* NewEntryCombo(QWidget* parent, const QString& name);
// `box` with `bar` at its right, in one widget of `parent`.
QWidget* WithLookupBar(QWidget* parent, QWidget* box, QWidget* bar);

// The year and reference number of an entry window's record, and the taxpayer it names. To add
// a record they are combo boxes with look-up bars; to edit one, locked boxes. A window derives
// from this beside its window class, so that the boxes keep their names on the window.
struct RecordKeyBoxes {
    // Add mode
    DropDownCombo* cboYA = nullptr;
    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;  // the reference number's
    tpui::LookupBar* Toolbar2 = nullptr;  // the year's
    // Edit mode
    QLineEdit* txtYA = nullptr;
    QLineEdit* txtRefNo = nullptr;
    // Both
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdSave = nullptr;

    // The year and reference number as the boxes of the mode show them, trimmed.
    QString trimmedYear() const;
    QString trimmedRefNo() const;
};

// The business source of a record whose header chooses one beside the year and taxpayer.
struct SourceKeyBoxes {
    DropDownCombo* cboSourceNo = nullptr;  // add mode
    tpui::LookupBar* Toolbar3 = nullptr;   // add mode
    QLineEdit* txtSourceNo = nullptr;      // edit mode
};

// The widgets that hold the year, the reference number and the source, to be placed.
struct KeyWidgets {
    QWidget* year = nullptr;
    QWidget* ref = nullptr;
    QWidget* source = nullptr;
};

// The header of an entry window: a widget of `window` whose grid (returned) has no margins,
// with the prefix label and the locked file number and name boxes made in it, not yet placed.
QGridLayout* NewHeaderGrid(QWidget* window, RecordKeyBoxes& k);
// The year and reference-number boxes (and the source's, when `source` is given) of the mode,
// in `header`. The look-up bars of the year and reference number offer "New" only with
// `keysOfferNew`; the source's always does. Their signals are the window's to connect.
KeyWidgets NewKeyBoxes(QWidget* header, bool adding, RecordKeyBoxes& k, SourceKeyBoxes* source = nullptr,
                       bool keysOfferNew = true);
// The first three rows of a header: the year, the prefix and reference number with the file
// number, and the name.
void PlaceKeyRows(QGridLayout* g, QWidget* header, const KeyWidgets& w, const RecordKeyBoxes& k);
// Shows the prefix, name and file number (and the IC number dashed, in `ic`) of the taxpayer of
// `refNo`; all empty when there is none.
void ShowTaxpayerIdentity(const QString& refNo, const RecordKeyBoxes& k, QLineEdit* ic = nullptr);
// Add mode: false, with the message (of `icon`) and the focus on the box, while the year or the
// reference number is empty.
bool YearAndRefNoGiven(const RecordKeyBoxes& k, int icon);
// Add mode: YearAndRefNoGiven, then the business source in `source`: false while it is empty,
// with `sourceExpected` (of `icon`, under "Caution"), `tabs` back on their first page and the
// focus on the box.
bool KeyAndSourceGiven(const RecordKeyBoxes& k, QComboBox* source, const QString& sourceExpected, int icon,
                       QTabWidget* tabs);
// Before a look-up of the business source: false, with the message and the focus on the box,
// while the year or the reference number is empty.
bool KeyGivenForSource(const RecordKeyBoxes& k);
// Add mode: the working year and taxpayer in the boxes, the prefix to be shown anew.
void PresetWorkingKey(const RecordKeyBoxes& k);
// Lays `window` out: `header` above `tabs`, which take the height, and the "Save" button (made
// here and returned for the window to connect) at the right of a row at the foot.
QPushButton* StackHeaderTabsAndSave(QWidget* window, QWidget* header, QWidget* tabs);

}  // namespace income_ui
