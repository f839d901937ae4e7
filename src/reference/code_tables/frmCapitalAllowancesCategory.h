#pragma once
// Capital-allowance asset categories (CA_CATEGORY): the list and its add and edit windows. The
// add window is also opened by the "New" button of the capital-allowance entry windows, whose
// category combo it refills.

#include "reference/code_tables/CodeTableWindows.h"

class frmCapitalAllowancesCategory : public codetable::ListWindow {
public:
    frmCapitalAllowancesCategory();

protected:
    void openAdd() override;
    void openEdit() override;
};

class CapitalAllowancesCategoryEntry : public codetable::EntryWindow {
public:
    CapitalAllowancesCategoryEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtCategoryCode = nullptr;
    QLineEdit* txtCategory = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;
};

class frmCapitalAllowancesCategoryAdd : public CapitalAllowancesCategoryEntry {
public:
    frmCapitalAllowancesCategoryAdd();
};

class frmCapitalAllowancesCategoryEdit : public CapitalAllowancesCategoryEntry {
public:
    frmCapitalAllowancesCategoryEdit();
};
