#include "reports/frmReportPrinter.h"

#include "platform/msgbox.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmReportPrinter::frmReportPrinter()
{
    panel = reportui::SetUpPrintDialog(this, QStringLiteral("frmReportPrinter"),
                                       QStringLiteral("Report : Profit And Loss"), cmdPrint, reports::kAllYears);
    for (int i = 0; i < 2; ++i) {
        panel->ref[i]->lookupCaller = QStringLiteral("Print Report");
        panel->year[i]->lookupCaller = QStringLiteral("Print Report");
    }
    reportui::LayOut(this, {panel}, cmdPrint);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportPrinter::cmdPrint_Click);
}

void frmReportPrinter::Form_Load(QWidget* opener, const QString& identity)
{
    panel->Load(this, opener, gPrintRefNo, gPrintYA);
    report_ = reports::TaxpayerRecordsReportFor(!identity.isEmpty() ? identity : reportui::CaptionOf(opener));
    if (report_.kind == reports::TaxpayerRecordsKind::None)
        return;
    setWindowTitle(report_.caption);
    if (report_.kind == reports::TaxpayerRecordsKind::ClientFileDetails) {
        // The client file is printed for one year.
        panel->year[1]->combo->setEnabled(false);
        panel->year[1]->bar->setEnabled(false);
        panel->chkAllYa->setEnabled(false);
    }
}

void frmReportPrinter::cmdPrint_Click()
{
    panel->PrintConfirmed([&] {
        reports::TaxpayerRecordsChoice c;
        c.ref = panel->RefNoRange;
        c.ya = panel->YARange;
        c.firstYear = panel->year[0]->text().trimmed();
        reports::PrintTaxpayerRecords(report_, c, panel->rights);
    });
}
