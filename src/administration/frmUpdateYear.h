#pragma once
// "Year End Processing": carries one taxpayer's data of a year of assessment into the next year
// (yearend.h does the work; the window reads its options and shows the progress).

#include "administration/yearend.h"

#include <QWidget>

class DropDownCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tpui {
class LookupBar;
}

class frmUpdateYear : public QWidget {
public:
    frmUpdateYear();

    void Form_Load(QWidget* caller);
    void ApplyPostingRight(const QString& ya, const QString& refNo);
    void cmdUpdate_Click();

    // The options as ticked, and ticks them as given.
    yearend::Options options() const;
    void setOptions(const yearend::Options& o);

    QLabel* Label1 = nullptr;
    QLabel* lblPrefix = nullptr;
    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboYA = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QCheckBox* chkCurrYear = nullptr;
    QCheckBox* chkCurrBS = nullptr;
    QCheckBox* chkCurrPL = nullptr;
    QCheckBox* chkCurrRent = nullptr;
    QCheckBox* chkCurrDiv = nullptr;
    QCheckBox* chkCurrEmp = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* cmdUpdate = nullptr;

private:
    void cboRefNo_Change();
    void cboRefNo_LostFocus();
    void cboYA_LostFocus();
    void applyRightIfGiven();
    void Toolbar_ButtonClick(tpui::LookupBar* bar);

    QString moduleNo_;
};

void registerYearEndWindow();
