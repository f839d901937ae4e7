#pragma once
// The other-source income behind the worksheet, one kind at a time (pensions, other gains,
// section 4A income, or the tax deducted under section 110), and the interest figures. Both
// only show.

#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class frmIncomeCalculationEdit;

class frmIncomeCALOtherSourceView : public QWidget {
public:
    frmIncomeCALOtherSourceView();

    // Opens the view of one kind: `setting` "sec110" for the tax deducted under section 110;
    // `caption` names the kind; `mStatus` "M" or "MGross" for a non-resident's other gains.
    static frmIncomeCALOtherSourceView* Show(QWidget* opener, const QString& setting, const QString& caption,
                                             const QString& mStatus);

    void Form_Load(frmIncomeCalculationEdit* worksheet, const QString& setting, const QString& caption,
                   const QString& mStatus);
    void ArrangeTaxDeductedLayout();
    void LoadOtherSourceView();

    QLabel* lblView = nullptr;
    QLineEdit* txtTotal = nullptr;
    QTreeWidget* lstView = nullptr;
    QTreeWidget* lvwTaxDeducted = nullptr;
    QLabel* lblcode = nullptr;

private:
    QPointer<frmIncomeCalculationEdit> worksheet_;
    QString mStatus_;
};

class frmIncomeCALInterestIncome : public QWidget {
public:
    frmIncomeCALInterestIncome();

    static frmIncomeCALInterestIncome* Show(frmIncomeCalculationEdit* worksheet);

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    void LoadInterestIncomeFigures();

    QLineEdit* txtInterestLoan = nullptr;
    QLineEdit* txtInterestExpenses = nullptr;
    QLineEdit* txtInterestGross = nullptr;
    QLineEdit* txtInterestGrossInterest100 = nullptr;
    QLineEdit* txtInterestIncome = nullptr;

private:
    QPointer<frmIncomeCalculationEdit> worksheet_;
};
