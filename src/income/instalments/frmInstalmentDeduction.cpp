#include "income/instalments/frmInstalmentDeduction.h"

#include "income/common/entry_boxes.h"
#include "income/common/header_controls.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace instalments;

namespace {

const char* const kKindLabels[kDeductionKinds] = {"STD Deduction", "CP38 Deduction", "Zakat Deduction"};

}  // namespace

// ---- the deduction line dialogs --------------------------------------------------------------

InstalmentDeductionDialog::InstalmentDeductionDialog(bool edit) : LineDialog(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmInstalmentDeduction"),
                           QStringLiteral("Deduction made by Employer"));
    setWindowFlag(Qt::Dialog);

    txtEmpFileNo = tpui::NewBox(this, QStringLiteral("txtEmpFileNo"));
    txtyear = tpui::NewBox(this, QStringLiteral("txtyear"));
    txtSTD = entryboxes::NewAmountBox(this, QStringLiteral("txtSTD"), true);
    txtCP38 = entryboxes::NewAmountBox(this, QStringLiteral("txtCP38"), true);
    txtZakat = entryboxes::NewAmountBox(this, QStringLiteral("txtZakat"), true);
    if (edit) {
        tpui::Lock(txtEmpFileNo);
        tpui::Lock(txtyear);
    } else {
        LimitTyping(txtEmpFileNo, 20);
        LimitTyping(txtyear, 5);
        SelectAllOnFocus(txtEmpFileNo);
        SelectAllOnFocus(txtyear);
    }

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Employment File No"), this), 0, 0);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("E"), true), 0, 1);
    g->addWidget(txtEmpFileNo, 0, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Year / Period of Deduction (remitted to IRB)"), this), 1, 0, 1, 2);
    g->addWidget(txtyear, 1, 2);
    for (int k = 0; k < kDeductionKinds; ++k) {
        auto* caption = new QLabel(QString::fromLatin1(kKindLabels[k]), this);
        caption->setObjectName(QStringLiteral("lblNote_%1").arg(k));
        g->addWidget(caption, k + 2, 0, 1, 2);
        g->addWidget(amountBox(k), k + 2, 2);
        cmdAdd[static_cast<size_t>(k)] =
            tpui::NewButton(this, QStringLiteral("cmdAdd_%1").arg(k), QStringLiteral("Add"));
        g->addWidget(cmdAdd[static_cast<size_t>(k)], k + 2, 3);
        connect(cmdAdd[static_cast<size_t>(k)], &QPushButton::clicked, this, [this, k] { cmdAdd_Click(k); });
    }
    g->setColumnStretch(2, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    layOutAboveSave(g, cmdSave);
    resize(forms::twipsToPixels(6600), forms::twipsToPixels(3300));
    showKinds();
}

QLineEdit* InstalmentDeductionDialog::amountBox(int kind) const
{
    return kind == STD ? txtSTD : kind == CP38 ? txtCP38 : txtZakat;
}

void InstalmentDeductionDialog::showKinds()
{
    for (int k = 0; k < kDeductionKinds; ++k)
        amountBox(k)->setText(kinds_[static_cast<size_t>(k)].amount);
}

void InstalmentDeductionDialog::cmdAdd_Click(int kind)
{
    if (kind < 0 || kind >= kDeductionKinds || forms::loaded<frmInstalmentDeductionDetailAdd>())
        return;
    QPointer<InstalmentDeductionDialog> self = this;
    auto* w = forms::form<frmInstalmentDeductionDetailAdd>();
    w->Form_Load(
        this, kinds_[static_cast<size_t>(kind)],
        [self, kind](const Deduction& d) {
            if (!self)
                return;
            self->kinds_[static_cast<size_t>(kind)] = d;
            self->showKinds();
        },
        QString::fromLatin1(kKindLabels[kind]));
    forms::showModeless(w);
}

std::optional<store::Refusal> InstalmentDeductionDialog::checkLine()
{
    if (isEdit())
        return std::nullopt;
    if (txtEmpFileNo->text().trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Employment File No expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("txtEmpFileNo")};
    if (txtyear->text().trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Year / Period of Deduction expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("txtyear")};
    return std::nullopt;
}

bool InstalmentDeductionDialog::handBack()
{
    DeductionLine line = line_;
    if (!isEdit()) {
        line.empFileNo = txtEmpFileNo->text();
        line.period = txtyear->text();
    }
    line.kinds = kinds_;
    if (done_)
        done_(line);
    return true;
}

void InstalmentDeductionDialog::readyForNext()
{
    // The next line starts afresh: no details of this one carry over to it unseen.
    txtEmpFileNo->clear();
    txtyear->clear();
    kinds_ = {};
    showKinds();
    txtEmpFileNo->setFocus();
}

frmInstalmentDeductionAdd::frmInstalmentDeductionAdd() : InstalmentDeductionDialog(false) {}

void frmInstalmentDeductionAdd::Form_Load(QWidget* caller, std::function<void(const DeductionLine&)> added)
{
    forms::disableCallerWhileOpen(this, caller);
    done_ = std::move(added);
    line_ = {};
    kinds_ = {};
    showKinds();
    SnapshotFormValues(this);
}

frmInstalmentDeductionEdit::frmInstalmentDeductionEdit() : InstalmentDeductionDialog(true) {}

void frmInstalmentDeductionEdit::Form_Load(QWidget* caller, const DeductionLine& line,
                                           std::function<void(const DeductionLine&)> saved)
{
    forms::disableCallerWhileOpen(this, caller);
    done_ = std::move(saved);
    line_ = line;
    kinds_ = line.kinds;
    txtEmpFileNo->setText(line.empFileNo);
    txtyear->setText(line.period);
    showKinds();
    SnapshotFormValues(this);
}

// ---- the dated details of one kind -----------------------------------------------------------

frmInstalmentDeductionDetailAdd::frmInstalmentDeductionDetailAdd() : LineDialog(false)
{
    setObjectName(QStringLiteral("frmInstalmentDeductionDetailAdd"));
    setWindowTitle(QStringLiteral("Deduction made by Employer - Add"));
    setWindowFlag(Qt::Dialog);
    DTPDate = new tpui::DatePicker(this, QStringLiteral("DTPDate"), QStringLiteral("dd MMM yyyy"));
    txtReceipt = tpui::NewBox(this, QStringLiteral("txtReceipt"));
    txtCheque = tpui::NewBox(this, QStringLiteral("txtCheque"));
    txtAmount = entryboxes::NewAmountBox(this, QStringLiteral("txtAmount"), false);
    txtAmount->setText(QStringLiteral("0.00"));
    LimitTyping(txtReceipt, 20);
    LimitTyping(txtCheque, 20);
    SelectAllOnFocus(txtReceipt);
    SelectAllOnFocus(txtCheque);
    txtAmount->setShownDecimals(2);  // once left, with two decimals

    auto* g = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {{"Date of Payment", DTPDate},
                                                     {"Official Receipt No", txtReceipt},
                                                     {"Cheque No", txtCheque},
                                                     {"Amount", txtAmount}};
    int r = 0;
    for (const auto& [caption, box] : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(caption), this), r, 0);
        g->addWidget(box, r++, 1);
    }
    g->setColumnStretch(1, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    layOutAboveSave(g, cmdSave);
    resize(forms::twipsToPixels(5000), forms::twipsToPixels(2900));
}

void frmInstalmentDeductionDetailAdd::Form_Load(QWidget* caller, const Deduction& current,
                                                std::function<void(const Deduction&)> saved, const QString& kind)
{
    setWindowTitle(kind.isEmpty() ? QStringLiteral("Deduction made by Employer - Add")
                                  : QStringLiteral("Deduction made by Employer - Add (%1)").arg(kind));
    forms::disableCallerWhileOpen(this, caller);
    saved_ = std::move(saved);
    // A kind without a payment date keeps none unless the user ticks one (today's date then).
    const std::optional<QDate> date = entryboxes::DateOf(current.date);
    DTPDate->setDate(date);
    txtReceipt->setText(current.receipt);
    txtCheque->setText(current.cheque);
    txtAmount->setText(TwoDecimals(current.amount));
    SnapshotFormValues(this);
}

bool frmInstalmentDeductionDetailAdd::handBack()
{
    Deduction d;
    const std::optional<QDate> date = DTPDate->date();
    d.date = date ? entryboxes::DateText(*date) : QString();
    d.receipt = txtReceipt->text();
    d.cheque = txtCheque->text();
    d.amount = TwoDecimals(txtAmount->text());
    if (saved_)
        saved_(d);
    return true;
}
