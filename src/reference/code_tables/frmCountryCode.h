#pragma once
// Countries (COUNTRY): the list, reloaded from Country.txt, and one entry window in two modes.
// The add window is also opened by the windows that offer a country combo, and refills the
// combo of the window that opened it.

#include "reference/code_tables/CodeTableWindows.h"

class frmCountryCode : public codetable::ListWindow {
public:
    frmCountryCode();

protected:
    void openAdd() override;
    void openEdit() override;
    void reload() override;
};

class CountryCodeEntry : public codetable::EntryWindow {
public:
    CountryCodeEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtCountryCode = nullptr;
    QLineEdit* txtCountryDesc = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;
};

class frmCountryCodeAdd : public CountryCodeEntry {
public:
    frmCountryCodeAdd();
};

class frmCountryCodeEdit : public CountryCodeEntry {
public:
    frmCountryCodeEdit();
};
