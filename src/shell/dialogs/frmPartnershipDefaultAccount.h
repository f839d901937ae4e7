#pragma once
// The working partnership and year of assessment, written to DefaultAccP.ini for the
// partnership form exports. It serves as the partnership default-account component until the
// partnership subsystem registers a window of its own for it.

#include "shell/forms/WidgetsFwd.h"

#include <QWidget>

class frmPartnershipDefaultAccount : public QWidget {
public:
    frmPartnershipDefaultAccount();

    // Fills the lists from the partnership database and presets the stored choice. Throws
    // db::DbError.
    void Form_Load();
    void cmdOk_Click();

    QLabel* lblRefNo = nullptr;
    QComboBox* cboRefNo = nullptr;
    QLabel* lblYA = nullptr;
    QComboBox* cboYA = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
};
