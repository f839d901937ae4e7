#pragma once
// Working sheet HK-2, the computation of statutory employment income: the user confirms the
// print and chooses which of its seven sub-sheets the report shows. The working-sheet dialog
// hands over the ranges and the report file before it shows this one.

#include "reports/report_support.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QTreeWidget;

class frmReportHelaianKerjaHK2 : public QWidget {
    Q_OBJECT
public:
    frmReportHelaianKerjaHK2();

    // Set by the opener before the dialog is shown.
    QString fromReferenceNo;
    QString toReferenceNo;
    QString fromYearAssess;
    QString toYearAssess;
    QString HKReportName;

    void Form_Load(QWidget* opener);
    void FillSubSheetList();
    void cmdPrint_Click();

    QTreeWidget* lstView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command1 = nullptr;

private:
    QPointer<QWidget> OpenerForm;
    reports::PrintRights rights_;
};
