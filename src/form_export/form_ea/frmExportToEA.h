#pragma once
// frmExportToEA, "Form EA - Export To Excel" (menu "H.6   Form EA"): the employer's statement of
// one employment of a resident taxpayer for a year, filled into the Malay or English template
// workbook and saved under the user's name (ea_fill.h), then handed to the spreadsheet program.

#include "shell/forms/WidgetsFwd.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace tpui {
class LookupBar;
}

class frmExportToEA : public QWidget {
public:
    frmExportToEA();

    void Form_Load(QWidget* caller);
    void cboRefNo_Change();
    void cboRefNo_LostFocus();
    void cboYA_Change();
    void cboYA_LostFocus();
    void cboEmpNo_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void cmdBrowse_Click(int index);
    void cmdPost_Click();
    // Proposes the template of the year in the chosen language.
    void SetEATemplatePath();

    DropDownCombo* cboRefNo = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtName = nullptr;
    DropDownCombo* cboYA = nullptr;
    DropDownCombo* cboEmpNo = nullptr;
    QRadioButton* OptEng = nullptr;
    QRadioButton* OptMal = nullptr;
    QLineEdit* txtOpenFile = nullptr;
    QLineEdit* txtSaveAs = nullptr;
    QPushButton* cmdBrowse[2] = {};
    QLineEdit* txtBy = nullptr;
    QLineEdit* txtIdentity = nullptr;
    QDateEdit* dtpDeclaration = nullptr;
    QPushButton* cmdPost = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;

private:
    void CheckPostRight(const QString& ya, const QString& refNo);
    bool selectorsSet() const;

    // The window's frames of the declaration and of the files, and its events.
    QGroupBox* buildDeclaration();
    QGroupBox* buildExport();
    void connectEvents();
    // The steps of a Post: the year, the employer and the Save As file chosen; the right to post,
    // asked now; the template and the file to write (with / separators); each false or none when
    // refused, having said why.
    bool choicesReady();
    bool postingAllowed();
    std::optional<std::pair<QString, QString>> chosenFiles();
    void writeStatement(const QString& templatePath, const QString& target);

    QString moduleNo_;
};
