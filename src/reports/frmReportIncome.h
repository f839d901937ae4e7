#pragma once
// The income report printing dialog: the employment income records, the profit-and-loss
// accounts or the adjusted income computations of a range of taxpayers and years. The list
// window that opens it (employment, profit and loss, adjusted income) chooses the report.

#include "reports/RangePanel.h"
#include "reports/report_runs.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

class frmReportIncome : public QWidget {
    Q_OBJECT
public:
    frmReportIncome();

    // `opener` is the list window: its name (or caption) chooses the report, unless `identity`
    // names the list window the report is printed for.
    void Form_Load(QWidget* opener, const QString& identity = {});
    void cmdPrint_Click();

    reportui::RangePanel* panel = nullptr;
    QCheckBox* chkPrintDetails = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* cmdPrint = nullptr;

    const reports::IncomeReport& report() const { return report_; }

private:
    reports::IncomeReport report_;
};
