#pragma once
// The business source dialogs. The add window enters one source (company code and source number)
// for every ticked year: opened from a profile window it adds rows to that window's business
// list, opened from an entry window of accounts or capital allowances it stores the rows at once
// for the taxpayer chosen there. The edit window changes one row of the profile's list, and
// "Update All" carries a changed business to the other years of the same source.

#include "taxpayer/SourceDialog.h"
#include "taxpayer/source_lists.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tpui {
class LookupBar;
}

class BusinessSourceWindow : public SourceDialog {
public:
    void Toolbar2_ButtonClick(const QString& key);
    void cboBusiness_LostFocus();

    taxpayer::BusinessEntry entry() const;

    QLineEdit* txtCompanyCode = nullptr;
    QLineEdit* txtRegNo = nullptr;
    QLineEdit* txtEntity = nullptr;
    QComboBox* cboBusiness = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdSaveAll = nullptr;  // edit only

protected:
    explicit BusinessSourceWindow(bool edit);
    bool edit_;
};

class frmClientFileBusinessSourceAdd : public BusinessSourceWindow {
public:
    frmClientFileBusinessSourceAdd();
    static frmClientFileBusinessSourceAdd* Open(QWidget* caller);

    bool Form_Load(QWidget* caller);
    void cmdSave_Click();
};

class frmClientFileBusinessSourceEdit : public BusinessSourceWindow {
public:
    frmClientFileBusinessSourceEdit();
    static frmClientFileBusinessSourceEdit* Open(QWidget* caller);

    bool Form_Load(QWidget* caller);
    void cmdSave_Click();
    void cmdSaveAll_Click();

private:
    bool update(bool allOfSource);
    int row_ = -1;
};
