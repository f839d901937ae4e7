#pragma once
// Appendix H of the working sheets: the public rulings, and for one taxpayer whether the
// taxpayer complies with each (a double-click turns a ruling's answer between Yes and No). OK
// stores the answers and prints the appendix.

#include "reports/report_support.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QTreeWidget;

class frmReportHelaianKerjaLampiranH : public QWidget {
    Q_OBJECT
public:
    frmReportHelaianKerjaLampiranH();

    // Set by the opener before the dialog is shown.
    QString ReferenceNo;
    QString HKReportName;

    void Form_Load(QWidget* opener);
    void FillPublicRulingsAnswers();
    void lstView_DblClick();
    void cmdPrint_Click();

    QTreeWidget* lstView = nullptr;
    QPushButton* cmdPrint = nullptr;

private:
    QPointer<QWidget> OpenerForm;
    reports::PrintRights rights_;
};
