#pragma once
// The banks a taxpayer's refund bank is chosen from (BANK): the list, whose refresh reloads the
// tax authority's bank codes from BANKCODE.txt, and its add and edit windows, which link each
// bank to one of those codes.

#include "reference/code_tables/CodeTableWindows.h"

class frmBank : public codetable::ListWindow {
public:
    frmBank();

protected:
    void openAdd() override;
    void openEdit() override;
    void reload() override;
};

class BankEntry : public codetable::EntryWindow {
public:
    BankEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtBank = nullptr;
    QComboBox* cboBankCode = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;

private:
    qint64 key_ = 0;
    QString loadedDescription_;
};

class frmBankAdd : public BankEntry {
public:
    frmBankAdd();
};

class frmBankEdit : public BankEntry {
public:
    frmBankEdit();
};
