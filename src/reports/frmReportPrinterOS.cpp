#include "reports/frmReportPrinterOS.h"

#include "platform/msgbox.h"
#include "reports/report_runs.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmReportPrinterOS::frmReportPrinterOS()
{
    panel = reportui::SetUpPrintDialog(this, QStringLiteral("frmReportPrinterOS"),
                                       QStringLiteral("Other Source Income Printing"), cmdPrint, reports::kAllYears);
    auto* frame = new QGroupBox(QStringLiteral("Reports"), this);
    auto* fv = new QVBoxLayout(frame);
    const auto box = [&](const char* name, const char* caption) {
        auto* c = new QCheckBox(QLatin1String(caption), frame);
        c->setObjectName(QLatin1String(name));
        c->setChecked(true);
        fv->addWidget(c);
        return c;
    };
    chkDividend = box("chkDividend", "Print Dividend");
    chkRental = box("chkRental", "Print Rental");
    chkOtherIncome = box("chkOtherIncome", "Print Other Incomes");
    reportui::LayOut(this, {panel, frame}, cmdPrint);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportPrinterOS::cmdPrint_Click);
}

void frmReportPrinterOS::Form_Load(QWidget* opener)
{
    panel->Load(this, opener, gPrintRefNo, gPrintYA);
    setWindowTitle(QStringLiteral("Other Source Income Printing"));
}

void frmReportPrinterOS::cmdPrint_Click()
{
    if (!chkDividend->isChecked() && !chkRental->isChecked() && !chkOtherIncome->isChecked()) {
        msgbox::MsgBox(QStringLiteral("Report choice expected !"), msgbox::vbCritical);
        return;
    }
    panel->PrintConfirmed([&] {
        reports::OtherSourceChoice c;
        c.ref = panel->RefNoRange;
        c.ya = panel->YARange;
        c.allReferences = panel->chkAllReferenceNO->isChecked();
        c.allYears = panel->chkAllYa->isChecked();
        c.dividend = chkDividend->isChecked();
        c.rental = chkRental->isChecked();
        c.otherIncome = chkOtherIncome->isChecked();
        reports::PrintOtherSource(c, panel->rights);
    });
}
