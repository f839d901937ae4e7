#pragma once
// "Link to Partnership": chooses an individual taxpayer, lists the business sources of every
// partnership in which he is a partner, and on Transfer carries his CP30 figures into his own
// partnership sources and partnership income, then works out his computations.

#include <QWidget>

class DropDownCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tpui {
class LookupBar;
}

class frmPartnershipTransfer : public QWidget {
public:
    frmPartnershipTransfer();

    void Form_Load();
    void cboRefNo_Change();
    void cboRefNo_DropDown();
    void Toolbar2_ButtonClick(const QString& key);
    void cmdTransfer_Click();

    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtICNo = nullptr;
    QTreeWidget* lstViewPartnership = nullptr;
    QPushButton* cmdTransfer = nullptr;
};

void registerPartnershipTransferWindow();
