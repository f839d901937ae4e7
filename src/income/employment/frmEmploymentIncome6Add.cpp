#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/item_rules.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace employment_ui {

using namespace employment;

frmEmploymentIncome6Add::frmEmploymentIncome6Add()
    : ItemDialog(QStringLiteral("frmEmploymentIncome6Add"),
                 QStringLiteral("Refund from Provident Fund / Unapproved pension scheme"), 9000, 3840)
{
    caption(this, QStringLiteral("RM"), 6000, 1380, 600);
    caption(this, QStringLiteral("A.   Employer Contribution"), 120, 1680, 4000);
    txtEmployer = amountBox(this, QStringLiteral("txtEmployer"), true);
    forms::placeTwips(txtEmployer, 5400, 1680, 1800, 315);
    caption(this, QStringLiteral("B.   Employee"), 120, 2100, 4000);
    txtEmployee = amountBox(this, QStringLiteral("txtEmployee"), true);
    forms::placeTwips(txtEmployee, 5400, 2100, 1800, 315);
    caption(this, QStringLiteral("C.   Total"), 120, 2520, 4000);
    txtTotal = amountBox(this, QStringLiteral("txtTotal"), false);
    forms::placeTwips(txtTotal, 5400, 2520, 1800, 315);
    caption(this, QStringLiteral("Carried to item D (Employer Portion only)"), 120, 2940, 5000);
    txtIncome = amountBox(this, QStringLiteral("txtIncome"), false);
    forms::placeTwips(txtIncome, 5400, 2940, 1800, 315);
    addSaveButton(3360);

    for (QLineEdit* box : {txtEmployer, txtEmployee})
        connect(box, &QLineEdit::textChanged, this, [this] { recalc(); });
    OnLostFocus(txtEmployer, [this] { partLeft(txtEmployer, details_.RefundEmployer); });
    OnLostFocus(txtEmployee, [this] { partLeft(txtEmployee, details_.RefundEmployee); });
}

void frmEmploymentIncome6Add::load()
{
    txtEmployee->setText(details_.RefundEmployee);
    txtEmployer->setText(details_.RefundEmployer);
    recalc();
}

void frmEmploymentIncome6Add::recalc()
{
    // The totals follow the typing only as far as the text typed is an amount.
    txtTotal->setText(refundTotal(FigureOf(txtEmployer), FigureOf(txtEmployee)));
    txtIncome->setText(refundIncome(FigureOf(txtEmployer)));
}

void frmEmploymentIncome6Add::partLeft(QLineEdit* box, const QString& loaded)
{
    if (const auto refused = refundRefusal(box->text())) {
        msgbox::MsgBox(*refused, msgbox::vbCritical);
        box->setText(loaded);
        box->setFocus();
    }
    box->setText(amount::formatWhole(amount::parse(box->text())));
    recalc();
}

std::optional<store::Refusal> frmEmploymentIncome6Add::checkLine()
{
    for (QLineEdit* box : {txtEmployer, txtEmployee})
        if (const auto refused = refundRefusal(box->text()))
            return store::Refusal{*refused, msgbox::vbCritical, QStringLiteral("Caution"), box->objectName()};
    return std::nullopt;
}

bool frmEmploymentIncome6Add::handBack()
{
    details_.RefundEmployee = txtEmployee->text();
    details_.RefundEmployer = txtEmployer->text();
    recalc();
    giveBack(txtIncome->text());
    return true;
}

}  // namespace employment_ui
