#pragma once
// "Link to Partnership": chooses an individual taxpayer, lists the business sources of every
// partnership in which he is a partner, and on Transfer carries his CP30 figures into his own
// partnership sources and partnership income, then works out his computations.

#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/common.h"

#include <QWidget>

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

// The link's rights: those of its own module, whatever window or menu item was the way in; a
// question the rights checker cannot answer throws, and the link reports it.
taxpayer::RightCheck LinkRights();
