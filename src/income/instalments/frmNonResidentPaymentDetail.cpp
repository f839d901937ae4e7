#include "income/instalments/frmNonResidentPaymentDetail.h"

#include "income/common/entry_boxes.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmNote.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/BasisDates.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace non_resident;

namespace {

// The note dialog's caption for each slot.
const char* const kNoteTitles[2] = {"Withholding Tax remittted to IRB)",
                                    "Withholding Tax remitted to IRB [ for para 107A (1)(b) only (3%) ]"};

}  // namespace

NonResidentPaymentDetailDialog::NonResidentPaymentDetailDialog(bool edit) : LineDialog(edit)
{
    setObjectName(edit ? QStringLiteral("frmNonResidentPaymentDetailEdit")
                       : QStringLiteral("frmNonResidentPaymentDetailAdd"));
    setWindowTitle(QStringLiteral("Basis Year Payment to Non-Resident details - Add"));
    setWindowFlag(Qt::Dialog);

    txtReceiptNo = tpui::NewBox(this, QStringLiteral("txtReceiptNo"));
    if (edit)
        tpui::Lock(txtReceiptNo);
    else
        LimitTyping(txtReceiptNo, 20);
    SelectAllOnFocus(txtReceiptNo);
    DTPDate = entryboxes::NewDatePicker(this, QStringLiteral("DTPDate"));
    txtGrossTotal = entryboxes::NewAmountBox(this, QStringLiteral("txtGrossTotal"), false);
    txtWithHold = entryboxes::NewAmountBox(this, QStringLiteral("txtWithHold"), false);
    txtWithHold107A = entryboxes::NewAmountBox(this, QStringLiteral("txtWithHold107A"), false);
    txtNetPayment = entryboxes::NewAmountBox(this, QStringLiteral("txtNetPayment"), false);
    // Once left, an amount shows in whole ringgit.
    for (AmountBox* b : {txtGrossTotal, txtWithHold, txtWithHold107A, txtNetPayment}) {
        b->setText(QStringLiteral("0"));
        b->setShownDecimals(0);
    }
    cmdNote0 = tpui::NewButton(this, QStringLiteral("cmdNote_0"), QStringLiteral("Note"));
    cmdNote1 = tpui::NewButton(this, QStringLiteral("cmdNote_1"), QStringLiteral("Note"));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    lvNote = tpui::NewList(this, QStringLiteral("lvNote"), {QStringLiteral("ID"), QStringLiteral("Note")}, {});
    lvNote->hide();

    auto* g = new QGridLayout;
    int r = 0;
    auto row = [&](const QString& caption, QPushButton* note, QWidget* box) {
        auto* l = new QLabel(caption, this);
        l->setWordWrap(true);
        g->addWidget(l, r, 0);
        if (note)
            g->addWidget(note, r, 1);
        g->addWidget(box, r++, 2);
    };
    row(QStringLiteral("Receipt No"), nullptr, txtReceiptNo);
    row(QStringLiteral("Payment Date"), nullptr, DTPDate);
    row(QStringLiteral("Gross Total"), nullptr, txtGrossTotal);
    row(edit ? QStringLiteral("Withholding Tax remittted to IRB)") : QStringLiteral("Withholding Tax remittted to IRB"),
        cmdNote0, txtWithHold);
    row(QStringLiteral("Withholding Tax remitted to IRB\n[ for para 107A (1)(b) only (3%) ]"), cmdNote1,
        txtWithHold107A);
    row(QStringLiteral("Net Payment"), nullptr, txtNetPayment);
    g->setColumnStretch(0, 1);
    g->setColumnMinimumWidth(2, forms::twipsToPixels(2000));
    layOutAboveSave(g, cmdSave);
    resize(forms::twipsToPixels(6800), forms::twipsToPixels(4000));

    connect(cmdNote0, &QPushButton::clicked, this, [this] { cmdNote_Click(0); });
    connect(cmdNote1, &QPushButton::clicked, this, [this] { cmdNote_Click(1); });
}

QString NonResidentPaymentDetailDialog::note(int slot) const
{
    QString text;
    for (int i = 0; i < lvNote->topLevelItemCount(); ++i)
        if (lvNote->topLevelItem(i)->text(0).trimmed() == QString::number(slot + 1))
            text = lvNote->topLevelItem(i)->text(1);
    return text;
}

void NonResidentPaymentDetailDialog::setNote(int slot, const QString& text)
{
    auto* item = new QTreeWidgetItem(lvNote);
    item->setText(0, QString::number(slot + 1));
    item->setText(1, text);
}

void NonResidentPaymentDetailDialog::cmdNote_Click(int slot)
{
    if (slot < 0 || slot > 1)
        return;
    gDetailTitle = QString::fromLatin1(kNoteTitles[slot]);
    gDetailIndex = QStringLiteral(" %1").arg(slot + 1);
    frmNote::Show(this);
}

std::optional<store::Refusal> NonResidentPaymentDetailDialog::checkLine()
{
    if (txtReceiptNo->text().trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Receipt No expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("txtReceiptNo")};
    // A payment of another year is not taken without a word.
    return forms::SilentRefusalUnless(forms::DateFitsBasisYear(DTPDate, QStringLiteral("Payment Date"), ya_));
}

bool NonResidentPaymentDetailDialog::handBack()
{
    PaymentLine l = line_;
    if (!isEdit())
        l.receiptNo = txtReceiptNo->text();
    l.date = entryboxes::DateText(DTPDate->date());
    l.gross = WholeRinggit(txtGrossTotal->text());
    l.withhold = WholeRinggit(txtWithHold->text());
    l.withholdNote = note(0);
    l.withhold107A = WholeRinggit(txtWithHold107A->text());
    l.withhold107ANote = note(1);
    l.net = WholeRinggit(txtNetPayment->text());
    if (done_)
        done_(l);
    return true;
}

void NonResidentPaymentDetailDialog::readyForNext()
{
    txtReceiptNo->clear();
    for (QLineEdit* b : {txtGrossTotal, txtWithHold, txtWithHold107A, txtNetPayment})
        b->setText(QStringLiteral("0"));
    txtReceiptNo->setFocus();
}

frmNonResidentPaymentDetailAdd::frmNonResidentPaymentDetailAdd() : NonResidentPaymentDetailDialog(false) {}

void frmNonResidentPaymentDetailAdd::Form_Load(QWidget* caller, const QString& ya,
                                               std::function<void(const PaymentLine&)> added)
{
    forms::disableCallerWhileOpen(this, caller);
    done_ = std::move(added);
    ya_ = ya;
    // A new payment starts in the record's basis year until the user says otherwise.
    DTPDate->setDate(forms::StartDateOfBasisYear(ya));
    SnapshotFormValues(this);
}

frmNonResidentPaymentDetailEdit::frmNonResidentPaymentDetailEdit() : NonResidentPaymentDetailDialog(true) {}

void frmNonResidentPaymentDetailEdit::Form_Load(QWidget* caller, const QString& ya, const PaymentLine& line,
                                                std::function<void(const PaymentLine&)> saved)
{
    forms::disableCallerWhileOpen(this, caller);
    done_ = std::move(saved);
    line_ = line;
    ya_ = ya;
    txtReceiptNo->setText(line.receiptNo);
    DTPDate->setDate(entryboxes::DateOf(line.date).value_or(forms::StartDateOfBasisYear(ya)));
    txtGrossTotal->setText(line.gross);
    txtWithHold->setText(line.withhold);
    txtWithHold107A->setText(line.withhold107A);
    txtNetPayment->setText(line.net);
    setNote(0, line.withholdNote);
    setNote(1, line.withhold107ANote);
    SnapshotFormValues(this);
}
