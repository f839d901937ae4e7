#pragma once
// "ReCalculate Capital Allowances": sets the current amounts of one taxpayer's business source
// afresh from the qualifying costs and their disposals (recalculate.h does the work).

#include "capital_allowances/ca_window_support.h"

class QProgressBar;
class QPushButton;

class frmCARecalculate : public ca_ui::SourceChoiceWindow {
public:
    frmCARecalculate();

    void Form_Load(QWidget* caller);
    bool ValidateRecalculation();
    void ApplyPostingRight(const QString& ya, const QString& refNo) { applyRight(ya, refNo); }
    void cmdRecalculate_Click();

    QPushButton* cmdRecalculate = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

private:
    void refNoLeft();
    void yearLeft();
    void searchClicked(tpui::LookupBar* bar) override;
};

void registerCARecalculateWindow();
