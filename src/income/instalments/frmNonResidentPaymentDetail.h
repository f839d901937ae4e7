#pragma once
// The dialog of one payment to a non-resident: receipt number, payment date, gross amount, the
// tax withheld (generally and under paragraph 107A(1)(b)), each with a note, and the net
// payment. In its add mode it enters lines one after the other (the date and the notes carry
// over to the next line); in its edit mode it changes one line (not its receipt number) and
// closes. It is handed what it edits and gives the line back through a callback; the notes are
// typed in the note dialog, which keeps them in the hidden list lvNote.

#include "income/instalments/NonResidentRecord.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <functional>

class NonResidentPaymentDetailDialog : public forms::LineDialog {
public:
    // The note of slot 0 (the withholding tax) or 1 (the paragraph 107A(1)(b) withholding).
    void cmdNote_Click(int slot);
    // The note of a slot as lvNote holds it.
    QString note(int slot) const;

    QLineEdit* txtReceiptNo = nullptr;
    QDateEdit* DTPDate = nullptr;
    AmountBox* txtGrossTotal = nullptr;
    AmountBox* txtWithHold = nullptr;
    AmountBox* txtWithHold107A = nullptr;
    AmountBox* txtNetPayment = nullptr;
    QPushButton* cmdNote0 = nullptr;
    QPushButton* cmdNote1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lvNote = nullptr;

protected:
    explicit NonResidentPaymentDetailDialog(bool edit);
    void setNote(int slot, const QString& text);

    // The hand-back: a line needs its receipt number; the add dialog then keeps the date and
    // the notes for the next line, its receipt and amounts starting afresh.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    void readyForNext() override;

    non_resident::PaymentLine line_;  // edit mode: the line as handed over
    std::function<void(const non_resident::PaymentLine&)> done_;
    QString ya_;  // the record's year of assessment: its basis year holds the payment dates
};

class frmNonResidentPaymentDetailAdd : public NonResidentPaymentDetailDialog {
public:
    frmNonResidentPaymentDetailAdd();
    // `caller` stays disabled while the dialog is open; each saved line of the record of year of
    // assessment `ya` goes to `added`.
    void Form_Load(QWidget* caller, const QString& ya, std::function<void(const non_resident::PaymentLine&)> added);
};

class frmNonResidentPaymentDetailEdit : public NonResidentPaymentDetailDialog {
public:
    frmNonResidentPaymentDetailEdit();
    void Form_Load(QWidget* caller, const QString& ya, const non_resident::PaymentLine& line,
                   std::function<void(const non_resident::PaymentLine&)> saved);
};
