#pragma once
// The income calculation report dialog: the stored tax computations of a range of reference
// numbers and years, for residents (with the reliefs report on request) or non-residents, with
// the sections of the report switched on and off by its check boxes.

#include "reports/RangePanel.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

class frmReportIncomeCalculation : public QWidget {
    Q_OBJECT
public:
    frmReportIncomeCalculation();

    void Form_Load(QWidget* opener);
    void optResidence_Click(int index);
    void RefreshTaxReliefOption();
    void cmdPrint_Click();

    reportui::RangePanel* panel = nullptr;
    QRadioButton* optResidence1 = nullptr;  // "Resident"
    QRadioButton* optResidence2 = nullptr;  // "Non-Resident"
    QCheckBox* chkPrintBusiness = nullptr;
    QCheckBox* chkPrintPartnership = nullptr;
    QCheckBox* chkPrintEmployment = nullptr;
    QCheckBox* chkPrintGifts = nullptr;
    QCheckBox* chkPrintOtherDeduction = nullptr;
    QCheckBox* chkPrintRebate = nullptr;
    QCheckBox* chkPrintTaxRelief = nullptr;
    QCheckBox* chkPrintSummary = nullptr;
    QCheckBox* chkPrintReliefs = nullptr;
    QPushButton* cmdPrint = nullptr;

private:
    // Whether the years ask for the section 133 relief of a non-resident (2008 onward).
    bool yearTest() const;
    void nonResidentTaxRelief();

};
