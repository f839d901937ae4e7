#include "reports/frmReportIncome.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmReportIncome::frmReportIncome()
{
    panel = reportui::SetUpPrintDialog(this, QStringLiteral("frmReportIncome"),
                                       QStringLiteral("Report : Employment Income"), cmdPrint, reports::kAllYearsShort);
    Label7 = forms::namedChild<QLabel>(this, QStringLiteral("Label7"), QStringLiteral("Employment Income Report"));
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);
    chkPrintDetails =
        forms::namedChild<QCheckBox>(this, QStringLiteral("chkPrintDetails"), QStringLiteral("Print Details"));
    chkPrintDetails->setChecked(true);
    reportui::LayOut(this, {panel, Label7, chkPrintDetails}, cmdPrint);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportIncome::cmdPrint_Click);
}

void frmReportIncome::Form_Load(QWidget* opener, const QString& identity)
{
    panel->Load(this, opener, gPrintRefNo, gPrintYA.trimmed().isEmpty() ? gCurYA.trimmed() : gPrintYA);
    report_ = reports::IncomeReportFor(!identity.isEmpty() ? identity : (opener ? opener->objectName() : QString()));
    if (report_.kind != reports::IncomeReportKind::None) {
        setWindowTitle(report_.caption);
        if (!report_.detailsLabel.isEmpty())
            Label7->setText(report_.detailsLabel);
        chkPrintDetails->setChecked(report_.detailsTicked);
    }
}

void frmReportIncome::cmdPrint_Click()
{
    panel->PrintConfirmed([&] {
        reports::PrintIncomeReport(report_, panel->RefNoRange, panel->YARange, chkPrintDetails->isChecked(),
                                   panel->rights);
    });
}
