#include "income/preceding_year/frmPrecedingYearDetail.h"

#include "income/common/TaxpayerYearHeader.h"
#include "income/common/amount_text.h"
#include "income/common/entry_boxes.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace preceding_year;

PrecedingYearDetailDialog::PrecedingYearDetailDialog(bool edit) : LineDialog(edit)
{
    setObjectName(edit ? QStringLiteral("frmPrecedingYearDetailEdit") : QStringLiteral("frmPrecedingYearDetailAdd"));
    // The line's own word after the record's caption: the dialog opens over the record's window.
    setWindowTitle(edit ? QStringLiteral("Preceding Year's Income - Edit (Income Line)")
                        : QStringLiteral("Preceding Year's Income - Add (Income Line)"));
    setWindowFlag(Qt::Dialog);

    createBoxes(edit);
    layOut();
}

// The line's boxes: the record's keys shown, the employer, the type and year of the payment,
// and its amounts; an edit changes only the amounts.
void PrecedingYearDetailDialog::createBoxes(bool edit)
{
    income_ui::StoredRefNoAndYearBoxes(this, lblPrefix, txtRefNo, txtFileNo, txtYA);
    cboEmpNo = new DropDownCombo(this);
    cboEmpNo->setObjectName(QStringLiteral("cboEmpNo"));
    cboEmpNo->setEditable(true);
    cboEmpNo->setInsertPolicy(QComboBox::NoInsert);
    txtType = tpui::NewBox(this, QStringLiteral("txtType"));
    txtPaymentYear = new AmountBox(this, QStringLiteral("txtPaymentYear"), {false, true});
    txtPaymentYear->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtAmount = entryboxes::NewAmountBox(this, QStringLiteral("txtAmount"), false);
    txtEPF = entryboxes::NewAmountBox(this, QStringLiteral("txtEPF"), false);
    txtStdDedution = entryboxes::NewAmountBox(this, QStringLiteral("txtStdDedution"), false);
    for (AmountBox* b : {txtAmount, txtEPF, txtStdDedution})
        b->setText(QStringLiteral("0"));
    Label9 = new QLabel(QStringLiteral("EPF Contribution"), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    if (edit) {
        // Only the amounts of a line change here.
        cboEmpNo->setEnabled(false);
        txtStdDedution->setEnabled(false);
        tpui::Lock(txtType);
        tpui::Lock(txtPaymentYear);
    } else {
        LimitTyping(txtType, 20);
        LimitTyping(txtPaymentYear, 5);
        cboEmpNo->onDropDown = [this] {
            const QString text = cboEmpNo->currentText();
            const QSignalBlocker block(cboEmpNo);
            forms::Reported([&] { FillEmployerNoCombo(txtRefNo->text(), txtYA->text(), cboEmpNo); });
            cboEmpNo->setEditText(text);
        };
    }
    // The amount may be negative; once left, both show in whole ringgit.
    txtAmount->setRule({true, false});
    for (AmountBox* b : {txtAmount, txtEPF})
        b->setShownDecimals(0);
    OnLostFocus(txtEPF, [this] { txtEPF_LostFocus(); });
}

void PrecedingYearDetailDialog::layOut()
{
    auto* g = new QGridLayout;
    int r = 0;
    auto row = [&](const QString& caption, QWidget* box, QWidget* before = nullptr) {
        g->addWidget(new QLabel(caption, this), r, 0);
        if (before)
            g->addWidget(before, r, 1);
        g->addWidget(box, r++, 2);
    };
    row(QStringLiteral("Reference No"), txtRefNo, lblPrefix);
    row(QStringLiteral("File No"), txtFileNo);
    row(QStringLiteral("Year of Assessment"), txtYA);
    row(QStringLiteral("Employment File No"), cboEmpNo, tpui::NewLabel(this, QStringLiteral("E"), true));
    row(QStringLiteral("Type Of Income"), txtType);
    row(QStringLiteral("Payment for Year"), txtPaymentYear);
    row(QStringLiteral("Gross Amount"), txtAmount);
    g->addWidget(Label9, r, 0);
    g->addWidget(txtEPF, r++, 2);
    row(QStringLiteral("STD Deduction"), txtStdDedution);
    g->setColumnStretch(2, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    layOutAboveSave(g, cmdSave);
    setTabOrder(cboEmpNo, txtType);
    resize(forms::twipsToPixels(6000), forms::twipsToPixels(4600));
}

void PrecedingYearDetailDialog::showHeader(const PrecedingYearDetailHeader& h)
{
    header_ = h;
    lblPrefix->setText(h.partnership ? QStringLiteral("D") : h.prefix);
    txtRefNo->setText(h.refNo);
    txtFileNo->setText(h.fileNo);
    txtYA->setText(h.ya);
    if (h.partnership)
        Label9->setText(QStringLiteral("Tax Deduction"));
}

void PrecedingYearDetailDialog::txtEPF_LostFocus()
{
    if (!ContributionExceedsAmount(txtAmount->text(), txtEPF->text()))
        return;
    msgbox::MsgBox(QStringLiteral("Tax Deduction cannot greater than Gross Amount !"), msgbox::vbCritical);
    txtEPF->setText(QStringLiteral("0"));
    QTimer::singleShot(0, txtEPF, [box = txtEPF] { box->setFocus(); });
}

std::optional<store::Refusal> PrecedingYearDetailDialog::checkLine()
{
    // The contribution may have been typed before the amount was lowered.
    if (!ContributionExceedsAmount(txtAmount->text(), txtEPF->text()))
        return std::nullopt;
    msgbox::MsgBox(QStringLiteral("Tax Deduction cannot greater than Gross Amount !"), msgbox::vbCritical);
    txtEPF->setText(QStringLiteral("0"));
    txtEPF->setFocus();
    return store::Refusal{};  // said above
}

bool PrecedingYearDetailDialog::handBack()
{
    IncomeLine l = line_;
    l.amount = txtAmount->text();
    l.epf = txtEPF->text();
    if (!header_.partnership) {
        l.empNo = StoredEmployerNo(cboEmpNo->currentText());
        l.stdDeduction = txtStdDedution->text();
    }
    if (!isEdit()) {
        l.type = txtType->text();
        l.paymentYear = txtPaymentYear->text();
        l.mode = kEnteredMode;
        l.empPrefix = QStringLiteral("E");
    }
    if (done_)
        done_(l);
    return true;
}

void PrecedingYearDetailDialog::readyForNext()
{
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{txtType, txtPaymentYear, txtAmount, txtEPF, txtStdDedution})
        b->clear();
    cboEmpNo->setEditText(QString());
    cboEmpNo->setFocus();
}

frmPrecedingYearDetailAdd::frmPrecedingYearDetailAdd() : PrecedingYearDetailDialog(false) {}

void frmPrecedingYearDetailAdd::Form_Load(QWidget* caller, const PrecedingYearDetailHeader& header,
                                          std::function<void(const IncomeLine&)> added)
{
    forms::disableCallerWhileOpen(this, caller);
    done_ = std::move(added);
    line_ = {};
    showHeader(header);
    SnapshotFormValues(this);
}

frmPrecedingYearDetailEdit::frmPrecedingYearDetailEdit() : PrecedingYearDetailDialog(true) {}

void frmPrecedingYearDetailEdit::Form_Load(QWidget* caller, const PrecedingYearDetailHeader& header,
                                           const IncomeLine& line, std::function<void(const IncomeLine&)> saved)
{
    forms::disableCallerWhileOpen(this, caller);
    done_ = std::move(saved);
    line_ = line;
    showHeader(header);
    txtType->setText(line.type);
    txtPaymentYear->setText(line.paymentYear);
    txtAmount->setText(line.amount);
    txtEPF->setText(line.epf);
    if (!header.partnership) {
        cboEmpNo->setEditText(ShownEmployerNo(txtRefNo->text(), txtYA->text(), line.empNo));
        txtStdDedution->setText(line.stdDeduction);
    } else {
        txtStdDedution->clear();
    }
    SnapshotFormValues(this);
}
