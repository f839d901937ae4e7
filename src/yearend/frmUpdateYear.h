#pragma once
// "Year End Processing": carries one taxpayer's data of a year of assessment into the next year,
// or every taxpayer's of the office (yearend.h does the work; the window reads its options and
// shows the progress).

#include "yearend/yearend.h"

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
    // The year end of the whole office: every taxpayer with a computation of the year instead of
    // the one of cboRefNo.
    QCheckBox* chkAllTaxpayers = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // Under the bar during an office-wide run: the taxpayer just worked on and the time left.
    QLabel* lblProgress = nullptr;
    QPushButton* cmdUpdate = nullptr;
    // Stops an office-wide run after the taxpayer being carried (enabled only during one).
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    // An office-wide run ends its taxpayer before the window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void makeControls();
    void layOutControls();
    void connectControls();
    void cboRefNo_Change();
    void chkAllTaxpayers_Click();
    void runOffice();
    void cboRefNo_LostFocus();
    void cboYA_LostFocus();
    void applyRightIfGiven();
    void Toolbar_ButtonClick(tpui::LookupBar* bar);

    QString moduleNo_;
    bool officeRunning_ = false;
    bool cancelRequested_ = false;
};

void registerYearEndWindow();
