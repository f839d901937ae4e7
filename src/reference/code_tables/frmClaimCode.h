#pragma once
// Claim codes of further deductions (CLAIM): the list, reloaded from ClaimCode.txt, and its
// add and edit windows. The edit window changes the description and whether the code is
// offered for new entries; the code itself stays.

#include "reference/code_tables/CodeTableWindows.h"

class frmClaimCode : public codetable::ListWindow {
public:
    frmClaimCode();

protected:
    void openAdd() override;
    void openEdit() override;
    void reload() override;
};

class ClaimCodeEntry : public codetable::EntryWindow {
public:
    ClaimCodeEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtClaimCode = nullptr;
    QLineEdit* txtClaim = nullptr;
    QCheckBox* chkActivated = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;
};

class frmClaimCodeAdd : public ClaimCodeEntry {
public:
    frmClaimCodeAdd();
};

class frmClaimCodeEdit : public ClaimCodeEntry {
public:
    frmClaimCodeEdit();
};
