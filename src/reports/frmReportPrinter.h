#pragma once
// The taxpayer records report dialog: client file details, opening balances, partnership income
// or balance sheets of a range of reference numbers (and years). The caption of the list window
// that opens it chooses the report.

#include "reports/RangePanel.h"
#include "reports/report_runs.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

class frmReportPrinter : public QWidget {
    Q_OBJECT
public:
    frmReportPrinter();

    // `opener` is the list window: its name (or caption) chooses the report, unless `identity`
    // names the list window the report is printed for.
    void Form_Load(QWidget* opener, const QString& identity = {});
    void cmdPrint_Click();

    reportui::RangePanel* panel = nullptr;
    QPushButton* cmdPrint = nullptr;

    const reports::TaxpayerRecordsReport& report() const { return report_; }

private:
    reports::TaxpayerRecordsReport report_;
};
