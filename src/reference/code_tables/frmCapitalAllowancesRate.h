#pragma once
// Capital-allowance rates in percent (CA_RATE): the list and its add and edit windows. The
// rate is the record itself: the edit window changes a rate into one not stored yet.

#include "reference/code_tables/CodeTableWindows.h"

class CapitalAllowancesRateEntry : public codetable::EntryWindow {
public:
    CapitalAllowancesRateEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtRate = nullptr;

    // The keys a rate box takes: digits, the decimal point and backspace.

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;

private:
    double rate_ = 0;    // the rate the entry reads as
    double loaded_ = 0;  // the rate being edited
};

class frmCapitalAllowancesRateAdd : public CapitalAllowancesRateEntry {
public:
    frmCapitalAllowancesRateAdd();
};

class frmCapitalAllowancesRateEdit : public CapitalAllowancesRateEntry {
public:
    frmCapitalAllowancesRateEdit();
};

class frmCapitalAllowancesRate : public codetable::ListOf<frmCapitalAllowancesRateAdd, frmCapitalAllowancesRateEdit> {
public:
    frmCapitalAllowancesRate();
};
