#pragma once
// The partnership reports dialog: prints the Form P figures (opened from the Form P list) or the
// partnership particulars (opened from the partnership list) for a range of reference numbers
// and years. The window that opens it decides which report it prints and stays disabled while
// the dialog is open.

#include "partnership/register/partnership_report.h"
#include "shell/forms/WidgetsFwd.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace tpui {
class LookupBar;
}

class frmPartnershipReport : public QWidget {
public:
    frmPartnershipReport();

    void Form_Load(QWidget* caller);
    void SetUpPartnershipReport(const QString& callerCaption);
    void ToolbarButtonClick(QComboBox* box, const QString& key);
    void cmdPrint_Click();
    void RunPartnershipReport();

    QCheckBox* Check1 = nullptr;
    QLabel* lblPrefix = nullptr;
    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QLabel* lblPrefixTo = nullptr;
    DropDownCombo* cboRefNoTo = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QCheckBox* Check2 = nullptr;
    DropDownCombo* cboYA = nullptr;
    tpui::LookupBar* Toolbar3 = nullptr;
    DropDownCombo* cboYATo = nullptr;
    tpui::LookupBar* Toolbar4 = nullptr;
    QPushButton* cmdPrint = nullptr;

    const partnership::ReportKindSetup& setup() const { return setup_; }

private:
    partnership::ReportKindSetup setup_;
};

// Opens the dialog for the window whose Print button was pressed (gPrintRefNo and gPrintYA set).
void ShowPartnershipReport(QWidget* opener);
// Opens it for a list whose Print button was pressed: on the selected row's partnership and
// year, or (without a row) on every one.
void ShowPartnershipReportOf(QWidget* opener, const std::optional<std::pair<QString, QString>>& refNoAndYa);
