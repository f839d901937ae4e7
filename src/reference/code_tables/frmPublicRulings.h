#pragma once
// The tax authority's public rulings (PUBLIC_RULINGS): the list and its add and edit windows.
// Rulings also arrive from PublicRulings.txt when the database is brought up to date.

#include "reference/code_tables/CodeTableWindows.h"

class frmPublicRulings : public codetable::ListWindow {
public:
    frmPublicRulings();

protected:
    void openAdd() override;
    void openEdit() override;
    void deleteSelected() override;
};

class PublicRulingsEntry : public codetable::EntryWindow {
public:
    PublicRulingsEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtNo = nullptr;
    QLineEdit* txtPR = nullptr;
    QLineEdit* txtRelease = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;

private:
    qint64 key_ = 0;
};

class frmPublicRulingsAdd : public PublicRulingsEntry {
public:
    frmPublicRulingsAdd();
};

class frmPublicRulingsEdit : public PublicRulingsEntry {
public:
    frmPublicRulingsEdit();
};
