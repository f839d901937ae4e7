#pragma once
// "ReCalculate Capital Allowances": sets the current amounts of one taxpayer's business source
// afresh from the qualifying costs and their disposals (recalculate.h does the work).

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tpui {
class LookupBar;
}

class frmCARecalculate : public QWidget {
public:
    frmCARecalculate();

    void Form_Load(QWidget* caller);
    bool ValidateRecalculation();
    void ApplyPostingRight(const QString& ya, const QString& refNo);
    void cmdRecalculate_Click();

    QLabel* lblPrefix = nullptr;
    QComboBox* cboRefNo = nullptr;
    QComboBox* cboYA = nullptr;
    QComboBox* cboSourceNo = nullptr;
    QPushButton* cmdRecalculate = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;  // reference number
    tpui::LookupBar* Toolbar3 = nullptr;  // year
    tpui::LookupBar* Toolbar2 = nullptr;  // business source

private:
    void refNoChanged();
    void refNoLeft();
    void yearLeft();
    void sourceLeft();
    void applyRightIfGiven();
    void Toolbar_ButtonClick(tpui::LookupBar* bar);

    QString moduleNo_;
    bool SkipSourceCheck = false;
};

void registerCARecalculateWindow();
