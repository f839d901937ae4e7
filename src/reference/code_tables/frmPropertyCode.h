#pragma once
// Rental property types (PROPERTY): the list and its add and edit windows. The code is typed
// when a type is added and never changes.

#include "reference/code_tables/CodeTableWindows.h"

class frmPropertyCode : public codetable::ListWindow {
public:
    frmPropertyCode();

protected:
    void openAdd() override;
    void openEdit() override;
};

class PropertyCodeEntry : public codetable::EntryWindow {
public:
    PropertyCodeEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtPropertyCode = nullptr;
    QLineEdit* txtPropertyDesc = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;
};

class frmPropertyCodeAdd : public PropertyCodeEntry {
public:
    frmPropertyCodeAdd();
};

class frmPropertyCodeEdit : public PropertyCodeEntry {
public:
    frmPropertyCodeEdit();
};
