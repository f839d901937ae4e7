#pragma once
// The partnership source dialog: the add window records one partnership for every ticked year,
// the edit window changes one source of the profile's list. Opened from a profile window it
// works on that window's partnership list; opened from a partnership income window it stores the
// sources at once for the taxpayer chosen there.

#include "taxpayer/SourceDialog.h"
#include "taxpayer/source_lists.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class PartnershipSourceWindow : public SourceDialog {
public:
    bool Form_Load(QWidget* caller);
    void cmdSave_Click();

    taxpayer::PartnershipEntry entry() const;

    QLabel* lblFileNo1 = nullptr;
    QLineEdit* txtFileNo1 = nullptr;
    QLineEdit* txtFileNo2 = nullptr;
    QLineEdit* txtType = nullptr;
    QLineEdit* txtRegNo = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit PartnershipSourceWindow(bool edit);

private:
    void saveAdd();
    void saveEdit();
    bool edit_;
    int row_ = -1;
};

class frmClientFilePartnershipAdd : public PartnershipSourceWindow {
public:
    frmClientFilePartnershipAdd() : PartnershipSourceWindow(false) {}
    static frmClientFilePartnershipAdd* Open(QWidget* caller);
};

class frmClientFilePartnershipEdit : public PartnershipSourceWindow {
public:
    frmClientFilePartnershipEdit() : PartnershipSourceWindow(true) {}
    static frmClientFilePartnershipEdit* Open(QWidget* caller);
};
