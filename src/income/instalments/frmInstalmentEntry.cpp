#include "income/instalments/frmInstalmentEntry.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_lines.h"
#include "income/instalments/frmInstalmentDeduction.h"
#include "income/instalments/instalment_store.h"
#include "income/common/entry_boxes.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace instalments;

namespace {

// The deduction list: the line number, employer file number and period, then per kind its
// amount (shown) and its date, receipt and cheque (kept in columns of no width).
QTreeWidget* deductionList(QWidget* parent)
{
    const QStringList headers{
        QStringLiteral("No"),        QStringLiteral("Employer File No"), QStringLiteral("Year /Period of deduction"),
        QStringLiteral("STD deduction"), QStringLiteral("STD Date"),     QStringLiteral("STD RNo"),
        QStringLiteral("STD CNo"),   QStringLiteral("CP38 deduction"),   QStringLiteral("CP38 Date"),
        QStringLiteral("CP38 RNo"),  QStringLiteral("CP38 CNo"),         QStringLiteral("Zakat deduction"),
        QStringLiteral("Zakat Date"), QStringLiteral("Zakat RNo"),       QStringLiteral("Zakat CNo")};
    std::vector<int> widths{600, 1800, 2500, 1600, 0, 0, 0, 1600, 0, 0, 0, 1600, 0, 0, 0};
    QTreeWidget* list = tpui::NewList(parent, QStringLiteral("lstView"), headers, widths);
    for (int c : {3, 7, 11})
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] == 0)
            list->setColumnHidden(static_cast<int>(c), true);
    return list;
}

QLabel* label(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromLatin1(text), parent);
}

}  // namespace

InstalmentWindow::InstalmentWindow(bool edit) : LinesEntryWindow(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmInstalment"),
                           QStringLiteral("Deduction / Tax Instalment Settled"));

    auto* v = new QVBoxLayout(this);
    v->addLayout(headerRows(QStringLiteral("Instalment"), [](const QString& ya, const QString& refNo) {
        return InstalmentExists(gConnMain, ya, refNo);
    }));
    if (header) {
        header->icWithDashes = true;
        header->refNoNotFound = QStringLiteral("Invalid Reference No !");
        header->refNoTaken = QStringLiteral("Reference No. already existed for the selected year !");
        header->yearTaken = QStringLiteral("Y/A already existed for the selected Reference No !");
        header->isEntryEmpty = [this] { return isEntryEmpty(); };
    }

    v->addWidget(buildDeductionFrame(), 1);
    v->addLayout(buildPayments());
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{txtTotalSTD, txtTotalCP38, txtTotalZakat, txtPayment,
                                                          txtOtherPayment, txtGrandTotal})
        b->setText(QStringLiteral("0.00"));

    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(11000), forms::twipsToPixels(7600));

    paymentBox(txtPayment);
    paymentBox(txtOtherPayment);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);

    // The grand total counts the STD of the lines of the year of assessment.
    if (header)
        connect(header->cboYA, &QComboBox::editTextChanged, this, &InstalmentWindow::RecalcGrandTotal);
}

// The deductions made by the employer, line by line, with their totals under the amounts.
QGroupBox* InstalmentWindow::buildDeductionFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Deduction made by Employer"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    QVBoxLayout* fv = linesFrame(frame, deductionList(frame));
    txtTotalSTD = entryboxes::NewAmountBox(frame, QStringLiteral("txtTotalSTD"), true);
    txtTotalCP38 = entryboxes::NewAmountBox(frame, QStringLiteral("txtTotalCP38"), true);
    txtTotalZakat = entryboxes::NewAmountBox(frame, QStringLiteral("txtTotalZakat"), true);
    // The totals stand under the amount columns of the list.
    auto* totals = new QHBoxLayout;
    totals->addWidget(label(frame, "Total"), 1, Qt::AlignRight);
    for (QLineEdit* b : {txtTotalSTD, txtTotalCP38, txtTotalZakat}) {
        b->setFixedWidth(forms::twipsToPixels(1600));
        totals->addWidget(b);
    }
    fv->addLayout(totals);
    return frame;
}

// The instalments paid and the other payments of the year, and the grand total.
QGridLayout* InstalmentWindow::buildPayments()
{
    txtPayment = entryboxes::NewAmountBox(this, QStringLiteral("txtPayment"), false);
    txtOtherPayment = entryboxes::NewAmountBox(this, QStringLiteral("txtOtherPayment"), false);
    txtGrandTotal = entryboxes::NewAmountBox(this, QStringLiteral("txtGrandTotal"), true);
    auto* payments = new QGridLayout;
    payments->addWidget(label(this, "Instalment Payment Deduction ( CP 500 or CP 503 )"), 0, 0);
    payments->addWidget(txtPayment, 0, 1);
    auto* other = label(this, "Other Payments made for the current year");
    other->setObjectName(QStringLiteral("lblOtherPayment"));
    payments->addWidget(other, 1, 0);
    payments->addWidget(txtOtherPayment, 1, 1);
    payments->addWidget(tpui::NewLabel(this, QStringLiteral("Grand Total"), true), 2, 0);
    payments->addWidget(txtGrandTotal, 2, 1);
    payments->setColumnStretch(0, 1);
    payments->setColumnMinimumWidth(1, forms::twipsToPixels(1800));
    return payments;
}

void InstalmentWindow::paymentBox(AmountBox* box)
{
    box->setShownDecimals(2);  // once left, with two decimals
    connect(box, &QLineEdit::textChanged, this, &InstalmentWindow::RecalcGrandTotal);
}

QString InstalmentWindow::yearText() const
{
    return isEdit() ? txtYA->text() : header->cboYA->currentText();
}

InstalmentRecord InstalmentWindow::record() const
{
    InstalmentRecord r = headerRecord();
    r.totalStd = txtTotalSTD->text();
    r.totalCp38 = txtTotalCP38->text();
    r.totalZakat = txtTotalZakat->text();
    r.payment = txtPayment->text();
    r.otherPayment = txtOtherPayment->text();
    r.grandTotal = txtGrandTotal->text();
    return r;
}

void InstalmentWindow::Calculate_Total()
{
    const DeductionTotals t = TotalsOf(lines_);
    txtTotalSTD->setText(t.std);
    txtTotalCP38->setText(t.cp38);
    txtTotalZakat->setText(t.zakat);
    RecalcGrandTotal();
}

void InstalmentWindow::RecalcGrandTotal()
{
    txtGrandTotal->setText(GrandTotal(lines_, yearText(), FigureOf(txtPayment), FigureOf(txtOtherPayment)));
}

void InstalmentWindow::showLines()
{
    showLineCells({3, 7, 11});
    Calculate_Total();
}

void InstalmentWindow::resetEntries()
{
    lines_.clear();
    showLines();
    txtPayment->setText(QStringLiteral("0.00"));
    txtOtherPayment->setText(QStringLiteral("0.00"));
}

bool InstalmentWindow::isEntryEmpty() const
{
    return lines_.empty() && amount::parse(txtPayment->text()) == 0 && amount::parse(txtOtherPayment->text()) == 0;
}

bool InstalmentWindow::checkYearAndRefNo()
{
    if (isEdit())
        return true;
    return header->ExpectYearAndRefNo(QStringLiteral("Year of Assessment expected !"),
                                      QStringLiteral("Reference No expected !"), msgbox::vbCritical) &&
           header->PairStillFree();
}

std::optional<store::Refusal> InstalmentWindow::checkEntries()
{
    // The header's checks say their own refusal.
    if (!checkYearAndRefNo())
        return store::Refusal{};
    return CheckSettled(record());
}

store::Answer InstalmentWindow::store()
{
    computation::ComputationContext ctx = computation::ProgramContext();
    return storeShown(ctx, SaveInstalment, SaveNewInstalment);
}

bool InstalmentWindow::loadStored(qint64 key)
{
    const std::optional<InstalmentRecord> r = loadShown(key, LoadInstalmentVersion, LoadInstalment);
    if (!r)
        return false;
    txtPayment->setText(TwoDecimals(r->payment));
    txtOtherPayment->setText(TwoDecimals(r->otherPayment));
    lines_ = r->lines;
    // A stored grand total that disagrees with its parts shows (and is saved) worked out again.
    showLines();
    return true;
}

// ---- the two modes ---------------------------------------------------------------------------

frmInstalmentAdd::frmInstalmentAdd() : InstalmentWindow(false)
{
    headerOrder(header->cboYA, header->cboRefNo);
}

void frmInstalmentAdd::ApplySaveRight(const QString& ya, const QString& refNo)
{
    header->applyAddRight(ya, refNo);
}

frmInstalmentEdit::frmInstalmentEdit() : InstalmentWindow(true) {}
