#pragma once
// The tax agent's details: the firm that uses the system, as the main caption, the taxpayer
// profile and the official forms show it. The window shows one agent, adds it when none is
// stored (as the default agent) and updates it otherwise, and prints the details.

#include "platform/db/record_version.h"
#include "reference/tax_agent.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

#include <utility>
#include <vector>

class frmTaxAgentDetails : public forms::RecordEntryWindow {
public:
    frmTaxAgentDetails();

    // Keeps the module number, disables the calling window until this one closes, fills the
    // states and the details, and sets Save and Print by the user's rights.
    void Form_Load(QWidget* caller);
    void LoadTaxAgentDetails();
    void cboState_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void cmdPrint_Click();

    QString moduleText;

    QLineEdit* txtFirm = nullptr;
    QLineEdit* txtAddress1 = nullptr;
    QLineEdit* txtAddress2 = nullptr;
    QLineEdit* txtAddress3 = nullptr;
    QLineEdit* txtPost = nullptr;
    QLineEdit* txtCity = nullptr;
    QComboBox* cboState = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLineEdit* txtTel = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtLicense = nullptr;
    QLineEdit* txtCoReg = nullptr;
    QLineEdit* txtEMail = nullptr;
    QLineEdit* txtWeb = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;

protected:
    // One agent, added when none is stored, updated otherwise; the window stays open.
    bool editsStored() const override { return false; }
    // Adding the first agent needs the Edit right as well.
    bool saveAllowed() const override;
    store::Answer store() override;
    // The details as another workstation stored them, after a stale save.
    void reloadStored() override;
    QString storedMessage() const override;
    void afterStored() override;

private:
    // The agent's texts, each with its box (the state apart: its combo).
    std::vector<std::pair<QLineEdit*, QString reference::TaxAgentDetails::*>> textBoxes() const;
    QWidget* buildStateRow();

    bool adding_ = false;        // the save adds the first agent
    db::RecordVersion version_;  // what the window read of the agents
};
