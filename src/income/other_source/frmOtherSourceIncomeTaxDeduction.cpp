#include "income/other_source/frmOtherSourceIncomeTaxDeduction.h"

#include "income/common/entry_boxes.h"
#include "income/common/entry_lines.h"
#include "income/other_source/other_source_rules.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/BasisDates.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordListRights.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace other_source;

namespace {

// The list dialog shows the line number first and the kind second.
QStringList rowOf(const Sec110Line& l)
{
    return {l.no, l.code, l.payer, l.receiptNo, l.date, l.gross, l.tax};
}

void alignAmounts(QTreeWidgetItem* item)
{
    item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

frmOtherSourceIncomeTaxDeduction::frmOtherSourceIncomeTaxDeduction() : forms::LineDialog(false)
{
    setObjectName(QStringLiteral("frmOtherSourceIncomeTaxDeduction"));
    setWindowTitle(QStringLiteral("Tax Deduction under Section 110"));
    setWindowFlag(Qt::Dialog);

    createBoxes();
    layOut();
    connect(cmdAdd, &QPushButton::clicked, this, &frmOtherSourceIncomeTaxDeduction::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmOtherSourceIncomeTaxDeduction::cmdEdit_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmOtherSourceIncomeTaxDeduction::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

// The record's keys shown, the list of deductions with its buttons, and their totals.
void frmOtherSourceIncomeTaxDeduction::createBoxes()
{
    lblPrefix = new QLabel(this);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"));
    txtName = tpui::NewBox(this, QStringLiteral("txtName"));
    txtYA = tpui::NewBox(this, QStringLiteral("txtYA"));
    for (QLineEdit* box : {txtRefNo, txtName, txtYA})
        tpui::Lock(box);
    Label1 = tpui::NewLabel(this, QStringLiteral("Interest Income (Under Section 110)"), true);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("Add"));
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("Edit"));
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    ListView1 = tpui::NewList(this, QStringLiteral("ListView1"),
                              {QStringLiteral("No"), QStringLiteral("Code"), QStringLiteral("Name of Payer"),
                               QStringLiteral("Receipt No"), QStringLiteral("Date of Payment"),
                               QStringLiteral("Gross Income"), QStringLiteral("Tax Deducted")},
                              {400, 600, 2750, 1440, 1440, 1440, 1440});
    ListView1->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->headerItem()->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    forms::fitColumnsToHeaders(ListView1);
    forms::OnDeleteKey(ListView1, [this] { cmdDelete_Click(); });
    txtGrossIncome = entryboxes::NewAmountBox(this, QStringLiteral("txtGrossIncome"), true);
    txtTaxDeducted = entryboxes::NewAmountBox(this, QStringLiteral("txtTaxDeducted"), true);
    txtGrossIncome->setText(QStringLiteral("0.00"));
    txtTaxDeducted->setText(QStringLiteral("0.00"));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("Save"));
}

void frmOtherSourceIncomeTaxDeduction::layOut()
{
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Reference No")), 0, 0);
    auto* ref = new QHBoxLayout;
    ref->addWidget(lblPrefix);
    ref->addWidget(txtRefNo, 1);
    head->addLayout(ref, 0, 1);
    head->addWidget(txtName, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("Year of Assessment")), 1, 0);
    head->addWidget(txtYA, 1, 1);
    head->setColumnStretch(2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Gross Income (RM)")));
    totals->addWidget(txtGrossIncome);
    totals->addWidget(new QLabel(QStringLiteral("Tax Deducted (RM)")));
    totals->addWidget(txtTaxDeducted);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addLayout(buttons);
    v->addWidget(ListView1, 1);
    v->addLayout(totals);
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(11800), forms::twipsToPixels(5600));
}

void frmOtherSourceIncomeTaxDeduction::Form_Load(QWidget* caller, const QString& code, const QString& heading,
                                                 const Heading& header, const std::vector<Sec110Line>& lines,
                                                 Saved saved)
{
    code_ = code;
    saved_ = std::move(saved);
    forms::disableCallerWhileOpen(this, caller);
    Label1->setText(heading);
    lblPrefix->setText(header.prefix);
    txtRefNo->setText(header.refNo);
    txtName->setText(header.name);
    txtYA->setText(header.ya);
    ListView1->clear();
    for (const Sec110Line& l : lines)
        alignAmounts(new QTreeWidgetItem(ListView1, rowOf(l)));
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    CalculateTotal();
    SnapshotFormValues(this);
}

std::vector<Sec110Line> frmOtherSourceIncomeTaxDeduction::lines() const
{
    std::vector<Sec110Line> out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = ListView1->topLevelItem(i);
        out.push_back({r->text(1), r->text(0), r->text(2), r->text(3), r->text(4), r->text(5), r->text(6)});
    }
    return out;
}

void frmOtherSourceIncomeTaxDeduction::CalculateTotal()
{
    const Sec110Totals t = TotalsOf(lines());
    txtGrossIncome->setText(t.gross);
    txtTaxDeducted->setText(t.tax);
}

void frmOtherSourceIncomeTaxDeduction::cmdAdd_Click()
{
    auto* w = forms::form<frmOtherSourceIncomeTaxDeductionAdd>();
    w->Form_Load(this, true);
    forms::showModeless(w);
}

void frmOtherSourceIncomeTaxDeduction::cmdEdit_Click()
{
    if (ListView1->topLevelItemCount() == 0 || !ListView1->currentItem())
        return;
    auto* w = forms::form<frmOtherSourceIncomeTaxDeductionAdd>();
    w->Form_Load(this, false);
    forms::showModeless(w);
}

void frmOtherSourceIncomeTaxDeduction::cmdDelete_Click()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || !row)
        return;
    if (msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes)
        return;
    delete row;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setText(0, QString::number(i + 1));
    CalculateTotal();
    msgbox::MsgBox(QStringLiteral("Record deleted !"), msgbox::vbInformation);
}

bool frmOtherSourceIncomeTaxDeduction::handBack()
{
    if (saved_)
        saved_(lines());
    return true;
}

// ---------------------------------------------------------------------------------------------

frmOtherSourceIncomeTaxDeductionAdd::frmOtherSourceIncomeTaxDeductionAdd() : forms::LineDialog(false)
{
    setObjectName(QStringLiteral("frmOtherSourceIncomeTaxDeductionAdd"));
    setWindowFlag(Qt::Dialog);
    txtCode = tpui::NewBox(this, QStringLiteral("txtCode"));
    tpui::Lock(txtCode);
    txtPayer = tpui::NewBox(this, QStringLiteral("txtPayer"));
    txtReceiptNo = tpui::NewBox(this, QStringLiteral("txtReceiptNo"));
    dtpPaymentDate = entryboxes::NewDatePicker(this, QStringLiteral("dtpPaymentDate"));
    txtGrossIncome = entryboxes::NewAmountBox(this, QStringLiteral("txtGrossIncome"), false);
    txtTaxDeducted = entryboxes::NewAmountBox(this, QStringLiteral("txtTaxDeducted"), false);
    txtGrossIncome->setText(QStringLiteral("0.00"));
    txtTaxDeducted->setText(QStringLiteral("0.00"));
    cmdConfirm = tpui::NewButton(this, QStringLiteral("cmdConfirm"), QStringLiteral("Confirm"));

    auto* g = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {{"Code", txtCode},
                                                     {"Name of Payer/ Trust Body", txtPayer},
                                                     {"Receipt No", txtReceiptNo},
                                                     {"Date of Payment", dtpPaymentDate},
                                                     {"Gross Income", txtGrossIncome},
                                                     {"Tax Deducted", txtTaxDeducted}};
    int r = 0;
    for (const auto& [caption, w] : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(caption)), r, 0);
        g->addWidget(w, r++, 1);
    }
    g->setColumnStretch(1, 1);
    auto* legend = new QLabel(QStringLiteral("Income Code:\n3 = Interest\n5 = Royalty\n6 = Section 4A Income\n"
                                             "7 = Income from trust body\n8 = Other Income"),
                              this);
    auto* h = new QHBoxLayout;
    h->addLayout(g, 1);
    h->addWidget(legend, 0, Qt::AlignTop);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addWidget(cmdConfirm, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(7800), sizeHint().height());

    setTabOrder(txtPayer, txtReceiptNo);
    setTabOrder(txtReceiptNo, dtpPaymentDate);
    setTabOrder(dtpPaymentDate, txtGrossIncome);
    setTabOrder(txtGrossIncome, txtTaxDeducted);
    setTabOrder(txtTaxDeducted, cmdConfirm);
    for (QLineEdit* box : {txtPayer, txtReceiptNo})
        SelectAllOnFocus(box);
    // Once left, an amount shows with two decimals.
    for (AmountBox* box : {txtGrossIncome, txtTaxDeducted})
        box->setShownDecimals(2);
    connect(cmdConfirm, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

void frmOtherSourceIncomeTaxDeductionAdd::Form_Load(frmOtherSourceIncomeTaxDeduction* list, bool newLine)
{
    list_ = list;
    newLine_ = newLine;
    forms::disableCallerWhileOpen(this, list);
    txtCode->setText(list->code());
    // A new payment starts in the record's basis year.
    dtpPaymentDate->setDate(forms::StartDateOfBasisYear(list->txtYA->text()));
    setWindowTitle(list->Label1->text());
    if (newLine)
        return;
    const QTreeWidgetItem* row = list->ListView1->currentItem();
    if (!row)
        return;
    txtPayer->setText(row->text(2));
    txtReceiptNo->setText(row->text(3));
    dtpPaymentDate->setDate(entryboxes::DateOf(row->text(4)).value_or(dtpPaymentDate->date()));
    txtGrossIncome->setText(row->text(5));
    txtTaxDeducted->setText(row->text(6));
}

std::optional<store::Refusal> frmOtherSourceIncomeTaxDeductionAdd::checkLine()
{
    if (txtPayer->text().trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Name of Payer/ Trust Body expected!"), msgbox::vbInformation, msgbox::kCaution,
                              QStringLiteral("txtPayer")};
    if (txtReceiptNo->text().trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Receipt No. expected!"), msgbox::vbInformation, msgbox::kCaution,
                              QStringLiteral("txtReceiptNo")};
    // A payment of another year is not taken without a word.
    if (list_ && !forms::DateFitsBasisYear(dtpPaymentDate, QStringLiteral("Date of Payment"), list_->txtYA->text()))
        return store::Refusal{};
    return std::nullopt;
}

bool frmOtherSourceIncomeTaxDeductionAdd::handBack()
{
    if (!list_)
        return false;
    const QStringList values{txtPayer->text(), txtReceiptNo->text(), entryboxes::DateText(dtpPaymentDate->date()),
                             txtGrossIncome->text(), txtTaxDeducted->text()};
    QTreeWidget* view = list_->ListView1;
    if (newLine_) {
        // One more than the highest number: a gap never makes two lines share one.
        QStringList numbers;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            numbers << view->topLevelItem(i)->text(0);
        auto* item = new QTreeWidgetItem(view, QStringList{NextNumber(numbers), list_->code()} + values);
        alignAmounts(item);
        view->setCurrentItem(item);
    } else if (QTreeWidgetItem* row = view->currentItem()) {
        for (int j = 0; j < values.size(); ++j)
            row->setText(j + 2, values.at(j));
    }
    list_->CalculateTotal();
    return true;
}

void frmOtherSourceIncomeTaxDeductionAdd::closeEvent(QCloseEvent* event)
{
    event->accept();
}
