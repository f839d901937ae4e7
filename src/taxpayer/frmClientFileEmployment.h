#pragma once
// The employment source dialog: the add window records one employer for every ticked year, the
// edit window changes the employer details of one source of the profile's list. Opened from a
// profile window it works on that window's employment list; opened from an employment income
// window it stores the sources at once for the taxpayer chosen there.

#include "taxpayer/SourceDialog.h"
#include "taxpayer/source_lists.h"

class DropDownCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tpui {
class DatePicker;
}

class EmploymentSourceWindow : public SourceDialog {
public:
    bool Form_Load(QWidget* caller);
    void cmdSave_Click();

    // The entry as the fields hold it.
    taxpayer::EmploymentEntry entry() const;

    QLineEdit* txtEmpName = nullptr;
    QLineEdit* txtStaffNo = nullptr;
    QLabel* lblEmpNo = nullptr;
    QLineEdit* txtEmpNo1 = nullptr;
    QLineEdit* txtEmpNo2 = nullptr;
    QLineEdit* txtEmpTel1 = nullptr;
    QLineEdit* txtEmpTel2 = nullptr;
    QLineEdit* txtDesignation = nullptr;
    tpui::DatePicker* dtpCommence = nullptr;
    tpui::DatePicker* dtpCessation = nullptr;
    QLineEdit* txtCorrAdd1 = nullptr;
    QLineEdit* txtCorrAdd2 = nullptr;
    QLineEdit* txtCorrAdd3 = nullptr;
    QLineEdit* txtCorrAddPost = nullptr;
    QLineEdit* txtCorrAddCity = nullptr;
    DropDownCombo* cboCorrAddState = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit EmploymentSourceWindow(bool edit);

private:
    void saveAdd();
    void saveEdit();
    bool edit_;
    int row_ = -1;  // edit: the row of the profile's list
};

class frmClientFileEmploymentAdd : public EmploymentSourceWindow {
public:
    frmClientFileEmploymentAdd() : EmploymentSourceWindow(false) {}
    static frmClientFileEmploymentAdd* Open(QWidget* caller);
};

class frmClientFileEmploymentEdit : public EmploymentSourceWindow {
public:
    frmClientFileEmploymentEdit() : EmploymentSourceWindow(true) {}
    static frmClientFileEmploymentEdit* Open(QWidget* caller);
};
