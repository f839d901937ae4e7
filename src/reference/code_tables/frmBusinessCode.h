#pragma once
// Business codes (BUSINESS): the list, whose refresh reloads the table from BUSINESSCODE.txt
// after asking about the codes in use whose entry has changed, and its add and edit windows.
// The edit window carries a changed code or type of business to every business source that
// names the code, in the main and in the partnership database.

#include "reference/code_tables/CodeTableWindows.h"

// The boxes of the business-code add window, which the family's data describes.
struct BusinessCodes {
    static const codetable::CodeFamily& family();
    explicit BusinessCodes(const codetable::CodeEntry& w);

    QLineEdit* txtBusinessCode;
    QLineEdit* txtBusinessCategory;
    QLineEdit* txtBusinessType;
};

using frmBusinessCodeAdd = codetable::CodeWindow<BusinessCodes, codetable::Mode::Add>;

class frmBusinessCodeEdit : public codetable::EntryWindow {
public:
    frmBusinessCodeEdit();

    QLineEdit* txtBusinessCode = nullptr;
    QLineEdit* txtBusinessCategory = nullptr;
    QLineEdit* txtBusinessType = nullptr;
    QPushButton* cmdTips = nullptr;
    QLineEdit* txtBusinessPrevCode = nullptr;

    // The business-code lookup on the type of business; the chosen line fills the three boxes.
    void cmdTips_Click();

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;

private:
    bool move_ = false;
    bool partnershipKept_ = false;  // the partnership database was not connected to follow the save
};

class frmBusinessCode : public codetable::ListOf<frmBusinessCodeAdd, frmBusinessCodeEdit> {
public:
    frmBusinessCode();

    // Lists every code, then ReloadBusinessCodes.
    void cmdRefresh_Click() override;
    // Asks about each code in use that the new list changed; reloads the table when every
    // question was passed over.
    void ReloadBusinessCodes();
};
