#pragma once
// "Change Reference No." of the partnership menu: gives a partnership a new reference number
// wherever the system holds it (partnership, partnership capital-allowance and rights tables).

#include <QWidget>

class DropDownCombo;
class QLineEdit;
class QPushButton;

namespace tpui {
class LookupBar;
}

class frmPartnershipInfoChangeRefNo : public QWidget {
public:
    frmPartnershipInfoChangeRefNo();

    void Form_Load(QWidget* caller);
    void cboRefNo_DropDown();
    void cboRefNo_LostFocus();
    void cboRefNo_Click();
    void Toolbar1_ButtonClick(const QString& key);
    void cmdSave_Click();

    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QLineEdit* txtNewRefNo = nullptr;
    QLineEdit* txtConfirmRefNo = nullptr;
    QPushButton* cmdSave = nullptr;

private:
    QString moduleNo_;
};
