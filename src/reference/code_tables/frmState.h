#pragma once
// States of each country (STATES), kept by country code and name together: the list, whose
// refresh restores the built-in states of Malaysia, and its add and edit windows. The add
// window is also opened by the windows whose address has a state combo.

#include "reference/code_tables/CodeTableWindows.h"
#include "reference/code_tables/CountryPicker.h"

class frmStateAdd : public codetable::EntryWindow, public codetable::CountryBoxes {
public:
    frmStateAdd();

    QLineEdit* txtCountryCode = nullptr;
    QLineEdit* txtState = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
};

class frmStateEdit : public codetable::EntryWindow {
public:
    frmStateEdit();

    QLineEdit* txtCountry = nullptr;
    QLineEdit* txtCountryCode = nullptr;
    QLineEdit* txtState = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void onClose() override;
    std::vector<db::RecordRows> storedRecord() const override;

private:
    // The row as stored, found again by these exact texts; a save moves the name along.
    QString storedCode_;
    QString storedName_;
};

class frmState : public codetable::ListOf<frmStateAdd, frmStateEdit> {
public:
    frmState();

protected:
    void reload() override;
};
