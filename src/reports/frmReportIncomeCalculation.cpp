#include "reports/frmReportIncomeCalculation.h"

#include "law/law.h"
#include "platform/msgbox.h"
#include "reports/ca_schedule.h"
#include "reports/report_runs.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kBothReliefs = QStringLiteral("Print Tax Relief S132 / S133 details");
const QString kSection133 = QStringLiteral("Print Tax Relief S133 details");

}  // namespace

frmReportIncomeCalculation::frmReportIncomeCalculation()
{
    panel = reportui::SetUpPrintDialog(this, QStringLiteral("frmReportIncomeCalculation"),
                                       QStringLiteral("Report : Income Calculation"), cmdPrint, reports::kAllYears);

    auto* residence = new QGroupBox(this);
    auto* rh = new QHBoxLayout(residence);
    optResidence1 =
        forms::namedChild<QRadioButton>(residence, QStringLiteral("optResidence1"), QStringLiteral("Resident"));
    optResidence2 =
        forms::namedChild<QRadioButton>(residence, QStringLiteral("optResidence2"), QStringLiteral("Non-Resident"));
    optResidence1->setChecked(true);
    rh->addWidget(optResidence1);
    rh->addWidget(optResidence2);
    rh->addStretch();

    auto* options = new QGroupBox(QStringLiteral("Income Calculation Report"), this);
    auto* ov = new QVBoxLayout(options);
    const auto box = [&](const char* name, const QString& caption, bool ticked) {
        auto* c = new QCheckBox(caption, options);
        c->setObjectName(QLatin1String(name));
        c->setChecked(ticked);
        ov->addWidget(c);
        return c;
    };
    chkPrintBusiness = box("chkPrintBusiness", QStringLiteral("Print Business Incomes details"), false);
    chkPrintPartnership = box("chkPrintPartnership", QStringLiteral("Print Partnership Income details"), false);
    chkPrintEmployment = box("chkPrintEmployment", QStringLiteral("Print Employment Income details"), false);
    chkPrintGifts = box("chkPrintGifts", QStringLiteral("Print Donation and Gifts details"), true);
    chkPrintOtherDeduction = box("chkPrintOtherDeduction", QStringLiteral("Print Other Deductions"), false);
    chkPrintRebate = box("chkPrintRebate", QStringLiteral("Print Rebate details"), true);
    chkPrintTaxRelief = box("chkPrintTaxRelief", kBothReliefs, false);
    chkPrintSummary = box("chkPrintSummary", QStringLiteral("Print Summary"), false);
    chkPrintReliefs = box("chkPrintReliefs", QStringLiteral("Print Reliefs"), false);

    reportui::LayOut(this, {panel, residence, options}, cmdPrint);

    connect(optResidence1, &QRadioButton::clicked, this, [this] { optResidence_Click(1); });
    connect(optResidence2, &QRadioButton::clicked, this, [this] { optResidence_Click(2); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportIncomeCalculation::cmdPrint_Click);
    panel->afterAllYa = [this] { RefreshTaxReliefOption(); };
    for (reportui::YearPicker* y : panel->year)
        y->afterLostFocus = [this] { RefreshTaxReliefOption(); };
}

void frmReportIncomeCalculation::Form_Load(QWidget* opener)
{
    panel->Load(this, opener, gPrintRefNo, gPrintYA.trimmed().isEmpty() ? gCurYA.trimmed() : gPrintYA);
    // Opened on a non-resident's computation, it prints the non-resident's report.
    const bool nonResident = reports::IsNonResidentTaxpayer(gPrintRefNo);
    (nonResident ? optResidence2 : optResidence1)->setChecked(true);
    optResidence_Click(nonResident ? 2 : 1);
}

bool frmReportIncomeCalculation::yearTest() const
{
    const QString from = panel->year[0]->text().trimmed();
    const QString to = panel->year[1]->text().trimmed();
    return (from.isEmpty() && to.isEmpty()) || law::hasNonResidentSection133(from) ||
           law::hasNonResidentSection133(to) || panel->chkAllYa->isChecked();
}

void frmReportIncomeCalculation::optResidence_Click(int index)
{
    if (index == 1) {
        chkPrintTaxRelief->setText(kBothReliefs);
        chkPrintTaxRelief->setEnabled(true);
        chkPrintReliefs->setEnabled(true);
        return;
    }
    nonResidentTaxRelief();
    chkPrintReliefs->setChecked(false);
    chkPrintReliefs->setEnabled(false);
}

void frmReportIncomeCalculation::nonResidentTaxRelief()
{
    // A non-resident has the section 133 relief only, and that from 2008 on.
    if (yearTest()) {
        chkPrintTaxRelief->setText(kSection133);
        chkPrintTaxRelief->setEnabled(true);
    } else {
        chkPrintTaxRelief->setText(kBothReliefs);
        chkPrintTaxRelief->setChecked(false);
        chkPrintTaxRelief->setEnabled(false);
    }
}

void frmReportIncomeCalculation::RefreshTaxReliefOption()
{
    if (!optResidence2->isChecked()) {
        chkPrintTaxRelief->setEnabled(true);
        return;
    }
    nonResidentTaxRelief();
}

void frmReportIncomeCalculation::cmdPrint_Click()
{
    panel->PrintConfirmed([&] {
        reports::IncomeCalculationChoice c;
        c.ref = panel->RefNoRange;
        c.ya = panel->YARange;
        c.nonResident = optResidence2->isChecked();
        c.business = chkPrintBusiness->isChecked();
        c.partnership = chkPrintPartnership->isChecked();
        c.employment = chkPrintEmployment->isChecked();
        c.gifts = chkPrintGifts->isChecked();
        c.otherDeduction = chkPrintOtherDeduction->isChecked();
        c.rebate = chkPrintRebate->isChecked();
        c.taxRelief = chkPrintTaxRelief->isChecked();
        c.summary = chkPrintSummary->isChecked();
        c.reliefs = chkPrintReliefs->isChecked();
        reports::PrintIncomeCalculation(c, panel->rights);
    });
}
