#pragma once
// The other-source income report printing dialog: up to three reports (dividends, rental
// income, the other incomes) for a range of taxpayers and years, one after the other.

#include "reports/RangePanel.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPushButton;

class frmReportPrinterOS : public QWidget {
    Q_OBJECT
public:
    frmReportPrinterOS();

    void Form_Load(QWidget* opener);
    void cmdPrint_Click();

    reportui::RangePanel* panel = nullptr;
    QCheckBox* chkDividend = nullptr;
    QCheckBox* chkRental = nullptr;
    QCheckBox* chkOtherIncome = nullptr;
    QPushButton* cmdPrint = nullptr;

private:
};
