#pragma once
// "Change Reference No." of the partnership menu: gives a partnership a new reference number
// wherever the system holds it (partnership, partnership capital-allowance and rights tables).
// The change saves through the entry window's flow: the window's checks and the change are its
// store, "Record Updated !" its message; it closes after the change, and without a question when
// the user closes it.

#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QWidget>

namespace tpui {
class LookupBar;
}

class frmPartnershipInfoChangeRefNo : public forms::RecordEntryWindow {
public:
    frmPartnershipInfoChangeRefNo();

    void Form_Load(QWidget* caller);
    void cboRefNo_DropDown();
    void cboRefNo_LostFocus();
    void cboRefNo_Click();
    void Toolbar1_ButtonClick(const QString& key);

    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QLineEdit* txtNewRefNo = nullptr;
    QLineEdit* txtConfirmRefNo = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // It changes the number of a stored partnership, and closes once it has.
    bool editsStored() const override { return true; }
    store::Answer store() override;
    QString storedMessage() const override { return QStringLiteral("Record Updated !"); }
    void afterStored() override;
    bool closesAfterSave() const override { return true; }
    void closeEvent(QCloseEvent* event) override;

private:
    QString moduleNo_;
};
