#pragma once
// The four capital-allowance schedule windows, one design: "Capital Allowances Summary Report",
// "Capital Allowances Detail Report", "Fixed Assets Reconciliation Report" and "Hire Purchase
// Report". Each names a taxpayer, a year and a business source, narrows the assets by ranges and
// prints the schedule on View (schedule_run.h does the run).

#include "capital_allowances/ca_window_support.h"
#include "capital_allowances/schedule_run.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tpui {
class LookupBar;
}

class CAScheduleWindow : public ca_ui::SourceChoiceWindow {
public:
    explicit CAScheduleWindow(capital_allowances::ScheduleKind kind);

    void Form_Load(QWidget* caller);
    void ApplyPrintRight(const QString& ya, const QString& refNo) { applyRight(ya, refNo); }
    bool CheckScheduleSelection();
    void cmdView_Click();
    capital_allowances::ScheduleSelection selection() const;
    capital_allowances::ScheduleKind kind() const { return kind_; }

    QGroupBox* Frame4 = nullptr;  // rates
    QCheckBox* chkByRate = nullptr;
    QCheckBox* chkAll = nullptr;
    QComboBox* cboRateFrom = nullptr;
    QComboBox* cboRateTo = nullptr;

    QCheckBox* chkByCategory = nullptr;
    QGroupBox* fraCategory = nullptr;
    QCheckBox* chkCategoryAll = nullptr;
    QComboBox* cboCategoryFrom = nullptr;
    QComboBox* cboCategoryTo = nullptr;
    tpui::LookupBar* Toolbar4 = nullptr;
    tpui::LookupBar* Toolbar5 = nullptr;

    // Hire-purchase codes: the reconciliation windows only.
    QCheckBox* chkBySubCategory = nullptr;
    QGroupBox* fraSubCategory = nullptr;
    QCheckBox* chkSubCategoryAll = nullptr;
    QLineEdit* txtSubCategoryFrom = nullptr;
    QLineEdit* txtSubCategoryTo = nullptr;

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* cmdView = nullptr;

private:
    bool reconciliation() const;
    void buildRateFrame();
    void buildCategoryFrame();
    void buildSubCategoryFrame(QVBoxLayout* v);
    void buildFooter(QVBoxLayout* v);
    void setTabOrders();
    void connectRules();
    QString callerTitle() const;
    void refNoLeft();
    void yearLeft();
    void choiceLeft(QComboBox* box);
    void rateLeft(QComboBox* box);
    void categoryLeft(QComboBox* box);
    void categorySearch(QComboBox* box);
    void searchClicked(tpui::LookupBar* bar) override;
    void chkAll_Click();
    void chkCategoryAll_Click();
    void chkSubCategoryAll_Click();

    capital_allowances::ScheduleKind kind_;
    QString oldText_;
};

class frmCapitalAllowancesSummary : public CAScheduleWindow {
public:
    frmCapitalAllowancesSummary();
};
class frmCapitalAllowancesSummaryDetail : public CAScheduleWindow {
public:
    frmCapitalAllowancesSummaryDetail();
};
class frmCapitalAllowancesSummaryDetail2 : public CAScheduleWindow {
public:
    frmCapitalAllowancesSummaryDetail2();
};
class frmCapitalAllowancesSummaryDetail3 : public CAScheduleWindow {
public:
    frmCapitalAllowancesSummaryDetail3();
};

void registerCAScheduleWindows();
