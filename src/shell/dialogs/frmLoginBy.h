#pragma once
// The default-account dialog: the working taxpayer and year of assessment that the windows
// preset. OK stores them (gCurRefNo, gCurYA, DefaultAcc.ini) and shows the taxpayer in the main
// window's caption. It never offers a taxpayer or year hidden from the user.

#include "shell/forms/WidgetsFwd.h"

#include <QWidget>

class frmLoginBy : public QWidget {
public:
    frmLoginBy();

    // Loads the dialog (disabling the main window until it closes) and shows it, not modal.
    static frmLoginBy* Show(QWidget* mainWindow);

    void Form_Load(QWidget* mainWindow);
    void cmdOk_Click();
    void cmdClose_Click();
    void Toolbar1_ButtonClick();
    void Toolbar2_ButtonClick();
    void txtReference_Change();
    void txtCompany_LostFocus();
    void txtYA_LostFocus();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtCompany = nullptr;
    QToolButton* Toolbar1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtYA = nullptr;
    QToolButton* Toolbar2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
    QLineEdit* txtReference = nullptr;
    QLineEdit* txtRefNum = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
