#include "income/instalments/frmInstalmentEntry.h"

#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_lines.h"
#include "income/employment/employment_ui.h"
#include "income/instalments/frmInstalmentDeduction.h"
#include "income/instalments/instalment_store.h"
#include "income/other_source/other_source_ui.h"
#include "platform/amount.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/AmountBoxes.h"
#include "shell/ChangeTracking.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "taxpayer/TaxpayerWindows.h"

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

const QString kCaution = QStringLiteral("Caution");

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

InstalmentWindow::InstalmentWindow(bool edit) : edit_(edit)
{
    setObjectName(edit ? QStringLiteral("frmInstalmentEdit") : QStringLiteral("frmInstalmentAdd"));
    setWindowTitle(edit ? QStringLiteral("Deduction / Tax Instalment Settled - Edit")
                        : QStringLiteral("Deduction / Tax Instalment Settled - Add"));

    auto* v = new QVBoxLayout(this);
    if (edit) {
        txtYA = tpui::NewBox(this, QStringLiteral("txtYA"));
        txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"));
        lblPrefix = tpui::NewLabel(this, QString(), true);
        lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
        txtName = tpui::NewBox(this, QStringLiteral("txtName"));
        txtFileNo = tpui::NewBox(this, QStringLiteral("txtFileNo"));
        txtIC = tpui::NewBox(this, QStringLiteral("txtIC"));
        for (QLineEdit* b : {txtYA, txtRefNo, txtName, txtFileNo, txtIC})
            tpui::Lock(b);
        v->addLayout(income_ui::RecordHeaderLayout(txtYA, income_ui::RecordHeaderRow(this, {lblPrefix, txtRefNo}),
                                                   txtFileNo, txtName, txtIC));
    } else {
        header = new income_ui::TaxpayerYearHeader(this, QStringLiteral("Instalment"));
        header->icWithDashes = true;
        header->refNoNotFound = QStringLiteral("Invalid Reference No !");
        header->refNoTaken = QStringLiteral("Reference No. already existed for the selected year !");
        header->yearTaken = QStringLiteral("Y/A already existed for the selected Reference No !");
        lblPrefix = header->lblPrefix;
        txtName = header->txtName;
        txtFileNo = header->txtFileNo;
        txtIC = header->txtIc;
        v->addLayout(header->layout());
    }

    auto* frame = new QGroupBox(QStringLiteral("Deduction made by Employer"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    lstView = deductionList(frame);
    lstView->installEventFilter(this);
    cmdAdd = tpui::NewButton(frame, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(frame, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(frame, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    txtTotalSTD = osui::NewAmountBox(frame, QStringLiteral("txtTotalSTD"), true);
    txtTotalCP38 = osui::NewAmountBox(frame, QStringLiteral("txtTotalCP38"), true);
    txtTotalZakat = osui::NewAmountBox(frame, QStringLiteral("txtTotalZakat"), true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete})
        buttons->addWidget(b);
    // The totals stand under the amount columns of the list.
    auto* totals = new QHBoxLayout;
    totals->addWidget(label(frame, "Total"), 1, Qt::AlignRight);
    for (QLineEdit* b : {txtTotalSTD, txtTotalCP38, txtTotalZakat}) {
        b->setFixedWidth(forms::twipsToPixels(1600));
        totals->addWidget(b);
    }
    auto* fv = new QVBoxLayout(frame);
    fv->addLayout(buttons);
    fv->addWidget(lstView, 1);
    fv->addLayout(totals);
    v->addWidget(frame, 1);

    txtPayment = osui::NewAmountBox(this, QStringLiteral("txtPayment"), false);
    txtOtherPayment = osui::NewAmountBox(this, QStringLiteral("txtOtherPayment"), false);
    txtGrandTotal = osui::NewAmountBox(this, QStringLiteral("txtGrandTotal"), true);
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
    v->addLayout(payments);
    for (QLineEdit* b : {txtTotalSTD, txtTotalCP38, txtTotalZakat, txtPayment, txtOtherPayment, txtGrandTotal})
        b->setText(QStringLiteral("0.00"));

    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(11000), forms::twipsToPixels(7600));

    paymentBox(txtPayment);
    paymentBox(txtOtherPayment);
    connect(cmdAdd, &QPushButton::clicked, this, &InstalmentWindow::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &InstalmentWindow::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &InstalmentWindow::cmdDelete_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, &InstalmentWindow::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &InstalmentWindow::cmdSave_Click);

    if (header) {
        header->recordExists = [](const QString& ya, const QString& refNo) {
            return InstalmentExists(gConnMain, ya, refNo);
        };
        header->isEntryEmpty = [this] { return isEntryEmpty(); };
        header->resetEntries = [this] { resetEntries(); };
        header->applyAddRight = [this](const QString& ya, const QString& refNo) {
            cmdSave->setEnabled(tpui::Allowed(moduleNo_, ya, refNo, QStringLiteral("Add")));
        };
        // The grand total counts the STD of the lines of the year of assessment.
        connect(header->cboYA, &QComboBox::editTextChanged, this, &InstalmentWindow::RecalcGrandTotal);
    }
}

void InstalmentWindow::paymentBox(QLineEdit* box)
{
    employment_ui::amountKeys(box);
    OnLostFocus(box, [box] { box->setText(TwoDecimals(box->text())); });
    connect(box, &QLineEdit::textChanged, this, &InstalmentWindow::RecalcGrandTotal);
}

QString InstalmentWindow::yearText() const
{
    return edit_ ? txtYA->text() : header->cboYA->currentText();
}

InstalmentRecord InstalmentWindow::record() const
{
    InstalmentRecord r;
    if (edit_) {
        r = loaded_;
    } else {
        r.ya = header->cboYA->currentText();
        r.prefix = lblPrefix->text();
        r.refNo = header->cboRefNo->currentText();
        r.name = txtName->text();
        r.fileNo = txtFileNo->text();
        r.ic = txtIC->text();
    }
    r.lines = lines_;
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
    txtGrandTotal->setText(GrandTotal(lines_, yearText(), txtPayment->text(), txtOtherPayment->text()));
}

void InstalmentWindow::showLines()
{
    std::vector<QStringList> rows;
    for (const DeductionLine& l : lines_)
        rows.push_back(l.cells());
    income_ui::ShowLines(lstView, rows, {3, 7, 11});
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
    if (edit_)
        return true;
    if (header->cboYA->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbCritical, kCaution);
        header->cboYA->setFocus();
        return false;
    }
    if (header->cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No expected !"), msgbox::vbCritical, kCaution);
        header->cboRefNo->setFocus();
        return false;
    }
    // However the pair was reached (preset, typed, chosen back and forth), it may have a record.
    bool taken = false;
    try {
        taken = InstalmentExists(gConnMain, header->cboYA->currentText(), header->cboRefNo->currentText());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return false;
    }
    if (!taken)
        return true;
    msgbox::MsgBox(header->refNoTaken, msgbox::vbCritical);
    header->cboRefNo->setEditText(QString());
    header->cboRefNo_Click();
    header->cboRefNo->setFocus();
    return false;
}

void InstalmentWindow::cmdAdd_Click()
{
    if (!checkYearAndRefNo())
        return;
    if (auto* open = forms::loaded<frmInstalmentDeductionAdd>()) {
        forms::showModeless(open);
        return;
    }
    QPointer<InstalmentWindow> self = this;
    auto* w = forms::form<frmInstalmentDeductionAdd>();
    w->Form_Load(this, [self](const DeductionLine& line) {
        if (!self)
            return;
        self->lines_.push_back(line);
        Renumber(self->lines_);
        self->showLines();
    });
    forms::showModeless(w);
}

void InstalmentWindow::cmdEdit_Click()
{
    const int i = income_ui::SelectedLine(lstView);
    if (i < 0 || forms::loaded<frmInstalmentDeductionEdit>())
        return;
    QPointer<InstalmentWindow> self = this;
    auto* w = forms::form<frmInstalmentDeductionEdit>();
    w->Form_Load(this, lines_[static_cast<size_t>(i)], [self, i](const DeductionLine& line) {
        if (!self || i >= static_cast<int>(self->lines_.size()))
            return;
        self->lines_[static_cast<size_t>(i)] = line;
        self->showLines();
    });
    forms::showModeless(w);
}

void InstalmentWindow::cmdDelete_Click()
{
    if (!income_ui::ConfirmLineDelete(lstView))
        return;
    lines_.erase(lines_.begin() + income_ui::SelectedLine(lstView));
    Renumber(lines_);
    showLines();
    income_ui::SayLineDeleted();
}

void InstalmentWindow::cmdSave_Click()
{
    // A save started while the focus is still in an amount box comes before the box's own check.
    if (!AmountBoxesReadable(this))
        return;
    if (!cmdSave->isEnabled() || !checkYearAndRefNo())
        return;
    const InstalmentRecord r = record();
    if (const auto refusal = CheckSettled(r)) {
        tpui::ShowRefusal(this, *refusal);
        return;
    }
    if (edit_)
        saveEdited();
    else
        saveNew();
}

void InstalmentWindow::saveNew()
{
    const InstalmentRecord r = record();
    const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
    if (!income_ui::RunSave(this, cmdSave, [&] {
            computation::ComputationContext ctx = computation::ProgramContext();
            SaveNewInstalment(ctx, r, rights);
        }))
        return;
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    // Ready for the next taxpayer of the same year.
    const QString year = header->cboYA->currentText();
    resetEntries();
    header->clear();
    header->cboYA->setEditText(year);
    header->cboYA->setFocus();
    savedAndStored(false);
}

void InstalmentWindow::saveEdited()
{
    const InstalmentRecord r = record();
    const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
    if (!income_ui::RunSave(
            this, cmdSave,
            [&] {
                computation::ComputationContext ctx = computation::ProgramContext();
                SaveInstalment(ctx, r, rights, &version_);
            },
            [this] {
                // The stored record in place of the entry; the window stays open on it.
                const QString moduleNo = moduleNo_;
                if (auto* edit = dynamic_cast<frmInstalmentEdit*>(this))
                    edit->Form_Load(nullptr, moduleNo, loaded_.key);
            }))
        return;
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    savedAndStored(true);
}

bool InstalmentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstView && tpui::IsPlainDeleteKey(event)) {
        cmdDelete_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the two modes ---------------------------------------------------------------------------

frmInstalmentAdd::frmInstalmentAdd() : InstalmentWindow(false)
{
    setTabOrder(header->cboYA, header->cboRefNo);
}

bool frmInstalmentAdd::Form_Load(QWidget* list, const QString& moduleNo, qint64)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    resetEntries();
    header->preset(gCurRefNo, gCurYA);
    header->cboYA->setFocus();
    SnapshotFormValues(this);
    return true;
}

void frmInstalmentAdd::ApplySaveRight(const QString& ya, const QString& refNo)
{
    header->applyAddRight(ya, refNo);
}

frmInstalmentEdit::frmInstalmentEdit() : InstalmentWindow(true) {}

bool frmInstalmentEdit::Form_Load(QWidget* list, const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    std::optional<InstalmentRecord> r;
    try {
        version_ = LoadInstalmentVersion(gConnMain, key);
        r = LoadInstalment(gConnMain, key);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        close();
        return false;
    }
    if (!r) {
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
        close();
        return false;
    }
    loaded_ = *r;
    txtYA->setText(r->ya);
    lblPrefix->setText(r->prefix);
    txtRefNo->setText(r->refNo);
    txtName->setText(r->name);
    txtFileNo->setText(r->fileNo);
    txtIC->setText(r->ic);
    txtPayment->setText(TwoDecimals(r->payment));
    txtOtherPayment->setText(TwoDecimals(r->otherPayment));
    lines_ = r->lines;
    // A stored grand total that disagrees with its parts shows (and is saved) worked out again.
    showLines();
    SnapshotFormValues(this);
    return true;
}
