#pragma once

#include "shell/forms/WidgetsFwd.h"

#include <memory>

class QString;

namespace codetable {

// A country combo with completion and the locked code box that follows it (the state and the
// non-resident add windows). The name is matched without regard to letter case.
class CountryPicker {
public:
    CountryPicker(QComboBox* combo, QLineEdit* codeBox);

    // Each edit of the text: the code of the country of exactly that name, else none.
    void cboCountry_Change();
    // A name picked from the list: its code; the code box stays as it is when none matches.
    void cboCountry_Click();
    // Leaving the combo completes the name to the first country, in name order, that begins
    // with it; "Record not found !" and an empty combo when none does.
    void cboCountry_LostFocus();
    // The toolbar: "New" opens the country add window, "Search" the country lookup. A text
    // that begins no country's name first loses its code.
    void Toolbar1_ButtonClick(const QString& key);

    // Every country offered, none chosen. Throws db::DbError.
    void offerAll();
    // None chosen.
    void clear();

private:
    QComboBox* combo_;
    QLineEdit* code_;
};

// The country combo of an add window, with its toolbar and the picker that fills the window's
// code box (EntryWindow::addCountryBoxes).
struct CountryBoxes {
    QComboBox* cboCountry = nullptr;
    QToolBar* Toolbar1 = nullptr;
    std::unique_ptr<CountryPicker> country;
};

}  // namespace codetable
