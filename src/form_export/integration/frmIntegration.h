#pragma once
// frmIntegration, "Integration" (System menu "e-Filing Database Export"): copies a company's
// return data for a year into the e-filing exchange database (efiling_export.h).

#include "shell/forms/WidgetsFwd.h"

#include <QWidget>

namespace tpui {
class LookupBar;
}

class frmIntegration : public QWidget {
public:
    frmIntegration();

    void Form_Load(QWidget* caller);
    void cboRefNo_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void cmdExport_Click();

    DropDownCombo* cboRefNo = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtYA = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QPushButton* cmdExport = nullptr;

private:
    bool CheckRefNoEntered();
};

// Registers the window for the System menu: it opens only for a user whom the e-filing modules
// allow.
void registerIntegrationWindow();
