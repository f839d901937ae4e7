#include "computation/windows/frmIncomeCalculationChargeableIncome.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "platform/amount.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* box(QWidget* parent, const QString& name, int left, int top, bool display)
{
    auto* b = new AmountBox(parent, name);
    forms::placeTwips(b, left, top, 1695, 315);
    if (display)
        forms::setReadOnlyBox(b);
    return b;
}

QLabel* label(QWidget* parent, const char* caption, int left, int top, int width, bool bold = false)
{
    return dialogs::placedLabel(parent, caption, left, top, width, bold);
}

}  // namespace

frmIncomeCalculationChargeableIncome::frmIncomeCalculationChargeableIncome() : forms::LineDialog(true)
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCalculationChargeableIncome"),
                         QStringLiteral("COMPUTATION OF TAX CHARGEABLE"));
    forms::sizeTwips(this, 6600, 5700);
    label(this, "Chargeable Income", 120, 120, 2400, true);
    txtChargeableIncome = box(this, QStringLiteral("txtChargeableIncome"), 4680, 120, true);
    label(this, "COMPUTATION OF TAX CHARGEABLE", 120, 540, 6000, true);
    label(this, "Division of Chargeable Income according to the rate applicable", 120, 840, 6300);
    label(this, "Chargeable Income", 120, 1200, 2160, true);
    label(this, "Rate (%)", 2400, 1200, 1200, true);
    label(this, "Income Tax", 4680, 1200, 1695, true);
    static constexpr const char* rates[] = {nullptr, "5", "8", "10", "12", "15"};
    int top = 1560;
    for (int r = 0; r <= 6; ++r) {
        if (r == 1) {
            label(this, "Gross income subject to tax at other rates", 120, top, 5000);
            top += 330;
        }
        txtChargeable[static_cast<size_t>(r)] = box(this, QStringLiteral("txtChargeable(%1)").arg(r), 120, top, false);
        txtIncome[static_cast<size_t>(r)] = box(this, QStringLiteral("txtIncome(%1)").arg(r), 4680, top, true);
        if (r == 0) {
            Label7 = label(this, "28", 2400, top, 1000);
            Label7->setObjectName(QStringLiteral("Label7"));
        } else if (r < 6) {
            label(this, rates[r], 2400, top, 1000);
        } else {
            txtOtherRate = box(this, QStringLiteral("txtOtherRate"), 2400, top, false);
            forms::placeTwips(txtOtherRate, 2400, top, 855, 315);
        }
        top += 360;
    }
    label(this, "Total Income Tax", 120, top, 3000, true);
    txtTotalIncomeTax = box(this, QStringLiteral("txtTotalIncomeTax"), 4680, top, true);
    cmdSave = forms::namedChild<QPushButton>(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    forms::placeTwips(cmdSave, 5175, top + 480, 1200, 375);

    // The tax of a row follows each key that leaves an amount in its boxes.
    for (int r = 0; r <= 6; ++r) {
        auto* c = static_cast<AmountBox*>(txtChargeable[static_cast<size_t>(r)]);
        c->setFollowsKeys(true);
        connect(c, &AmountBox::figureEntered, this, [this, r] { RecalcRateRow(r); });
        connect(txtIncome[static_cast<size_t>(r)], &QLineEdit::textChanged, this, [this] { SumRateRowTax(); });
    }
    static_cast<AmountBox*>(txtOtherRate)->setFollowsKeys(true);
    connect(static_cast<AmountBox*>(txtOtherRate), &AmountBox::figureEntered, this, [this] { RecalcRateRow(6); });
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

frmIncomeCalculationChargeableIncome* frmIncomeCalculationChargeableIncome::Show(frmIncomeCalculationEdit* worksheet)
{
    return forms::OpenEntryFormFor<frmIncomeCalculationChargeableIncome>(worksheet);
}

void frmIncomeCalculationChargeableIncome::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    Loading = true;
    worksheet_ = worksheet;
    forms::disableCallerWhileOpen(this, worksheet);
    const computation::Worksheet& ws = worksheet->model();
    const computation::ComputationRecord& rec = ws.gCurComputation;
    txtChargeableIncome->setText(amount::formatWhole(ws.number(computation::Fig::txtChargeableIncome_1) -
                                                     ws.number(computation::Fig::txtSch1Amount)));
    for (QLineEdit* c : txtChargeable)
        c->setText(QStringLiteral("0"));
    for (int r = 0; r <= 6; ++r) {
        const computation::RateRow& row = rec.OtherRateRows[static_cast<size_t>(r)];
        txtChargeable[static_cast<size_t>(r)]->setText(
            amount::formatTwo(amount::parse(row[computation::ComputationRecord::Chargeable])));
        txtIncome[static_cast<size_t>(r)]->setText(row[computation::ComputationRecord::Tax]);
    }
    Label7->setText(amount::general(rec.OtherRates[0]));
    txtOtherRate->setText(amount::general(rec.OtherRates[6]));
    SumRateRowTax();
    SnapshotFormValues(this);
    Loading = false;
}

// The tax of a part of the income at its rate; while the dialog loads, the tax of each part is
// shown as saved. A box that holds no amount yet changes nothing.
void frmIncomeCalculationChargeableIncome::RecalcRateRow(int r)
{
    if (!worksheet_ || Loading)
        return;
    const computation::ComputationRecord& rec = worksheet_->model().gCurComputation;
    QLineEdit* chargeable = txtChargeable[static_cast<size_t>(r)];
    bool ok = false;
    // The tax follows the typing only as far as the text typed is an amount.
    const double income = amount::parse(FigureOf(chargeable), &ok);
    bool rateOk = true;
    const double rate =
        r == 6 ? amount::parse(FigureOf(txtOtherRate), &rateOk) : rec.OtherRates[static_cast<size_t>(r)];
    if (!ok || !rateOk)
        return;
    txtIncome[static_cast<size_t>(r)]->setText(amount::formatTwo(income * (rate / 100)));
}

void frmIncomeCalculationChargeableIncome::SumRateRowTax()
{
    double total = 0;
    for (QLineEdit* t : txtIncome)
        total += amount::parse(t->text());
    txtTotalIncomeTax->setText(amount::formatTwo(total));
}

bool frmIncomeCalculationChargeableIncome::handBack()
{
    if (!worksheet_)
        return false;
    computation::Worksheet& ws = worksheet_->model();
    // The dialog's rows hold the income less its Schedule 1 Part XIV part; that part's tax is
    // the worksheet's own and stays in the total.
    bool ok = false;
    const double rowsTax = amount::parse(txtTotalIncomeTax->text().trimmed(), &ok);
    ws.setAllOrNothing(computation::Fig::txtTotalIncomeTax,
                       ok ? amount::formatTwo(amount::round(rowsTax + ws.number(computation::Fig::txtSch1Tax), 2))
                          : txtTotalIncomeTax->text().trimmed());
    computation::ComputationRecord& rec = ws.gCurComputation;
    for (int r = 0; r <= 6; ++r) {
        rec.OtherRateRows[static_cast<size_t>(r)][computation::ComputationRecord::Chargeable] =
            txtChargeable[static_cast<size_t>(r)]->text();
        rec.OtherRateRows[static_cast<size_t>(r)][computation::ComputationRecord::Tax] =
            txtIncome[static_cast<size_t>(r)]->text();
    }
    rec.OtherRates[6] = amount::parse(txtOtherRate->text());
    ws.changed("gCurComputation");
    return true;
}
