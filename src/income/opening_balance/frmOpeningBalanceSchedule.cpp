#include "income/opening_balance/frmOpeningBalanceSchedule.h"

#include "income/common/entry_boxes.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using namespace opening_balance;

namespace {

const QString kZeroAmount = QStringLiteral("0.00");

bool zeroOrEmpty(const QString& text)
{
    return text.trimmed().isEmpty() || amount::parse(text) == 0;
}

}  // namespace

OpeningBalanceScheduleDialog::OpeningBalanceScheduleDialog(bool edit) : LineDialog(edit)
{
    setObjectName(edit ? QStringLiteral("frmOpeningBalanceScheduleEdit")
                       : QStringLiteral("frmOpeningBalanceScheduleAdd"));
    setWindowFlag(Qt::Dialog);

    lblDesc = new QLabel(QStringLiteral("Business Source"), this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    if (edit) {
        txtSourceNo = tpui::NewBox(this, QStringLiteral("txtSourceNo"));
        tpui::Lock(txtSourceNo);
    } else {
        cboSourceNo = new DropDownCombo(this);
        cboSourceNo->setObjectName(QStringLiteral("cboSourceNo"));
        connect(cboSourceNo, &QComboBox::activated, this, [this] {
            static_cast<frmOpeningBalanceScheduleAdd*>(this)->cboSourceNo_Click();
        });
    }
    Label2 = new QLabel(QStringLiteral("Business Reg. No."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtRegNo = tpui::NewBox(this, QStringLiteral("txtRegNo"));
    tpui::Lock(txtRegNo);
    Label1 = new QLabel(QStringLiteral("Amount (RM)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtAmount = entryboxes::NewAmountBox(this, QStringLiteral("txtAmount"), false);
    txtAmount->setText(kZeroAmount);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);

    txtAmount->setShownDecimals(2);  // once left, with two decimals
}

void OpeningBalanceScheduleDialog::ApplyScheduleKindLayout(const QString& title)
{
    const Kind& k = KindOfList(list_);
    setWindowTitle(title);
    // Only the equity of a balance sheet may be negative.
    txtAmount->setRule({k.signedAmount, false});
    lblDesc->setText(k.withRegNo                         ? QStringLiteral("Partnership Source")
                     : k.sources == Sources::CompanyCode ? QStringLiteral("Company Code")
                                                         : QStringLiteral("Business Source"));
    QWidget* source = isEdit() ? static_cast<QWidget*>(txtSourceNo) : static_cast<QWidget*>(cboSourceNo);
    forms::placeTwips(lblDesc, 120, 180, 1800, 255);
    forms::placeTwips(source, 2040, 120, 2400, 315);
    Label2->setVisible(k.withRegNo);
    txtRegNo->setVisible(k.withRegNo);
    const int shift = k.withRegNo ? 360 : 0;
    forms::placeTwips(Label2, 120, 540, 1800, 255);
    forms::placeTwips(txtRegNo, 2040, 480, 2400, 315);
    forms::placeTwips(Label1, 120, 540 + shift, 1800, 255);
    forms::placeTwips(txtAmount, 2040, 480 + shift, 2400, 315);
    forms::placeTwips(Frame1, 60, 840 + shift, 4500, 60);
    forms::placeTwips(cmdSave, 3360, 1020 + shift, 1080, 375);
    forms::sizeTwips(this, 4680, 1905 - 450 + shift);
}

void OpeningBalanceScheduleDialog::load(QWidget* caller, int list, const QString& refNo, const QString& ya,
                                        const QString& title)
{
    forms::disableCallerWhileOpen(this, caller);
    list_ = std::clamp(list, 1, kLists);
    refNo_ = refNo.trimmed();
    ya_ = ya.trimmed();
    ApplyScheduleKindLayout(title);
}

bool OpeningBalanceScheduleDialog::equityAgrees(const QString& source)
{
    if (!KindOfList(list_).signedAmount)
        return true;
    std::optional<double> equity;
    if (!forms::Reported([&] { equity = BalanceSheetEquity(gConnMain, refNo_, ya_, source); }))
        return false;
    if (!equity || amount::round(*equity, 2) == amount::round(amount::parse(txtAmount->text()), 2))
        return true;
    return msgbox::MsgBox(QStringLiteral("Equity b/f does not tally with existing Ref. No. and Y/A in Balance Sheet "
                                         "!\rAre you sure you want to save this record ?"),
                          msgbox::vbYesNo | msgbox::vbCritical, QStringLiteral("Critical")) == msgbox::vbYes;
}

std::optional<store::Refusal> OpeningBalanceScheduleDialog::checkLine()
{
    if (zeroOrEmpty(txtAmount->text()))
        return store::Refusal{QStringLiteral("Amount expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("txtAmount")};
    if (isEdit()) {
        // The question, or the failure, says the refusal itself.
        return forms::SilentRefusalUnless(equityAgrees(txtSourceNo->text()));
    }
    const QString source = cboSourceNo->currentText();
    if (cboSourceNo->currentIndex() < 0 || source.trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Source No. expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("cboSourceNo")};
    if (listed_.contains(source.trimmed())) {
        const bool company = list_ == 6 || list_ == 8;
        return store::Refusal{(company ? QStringLiteral("Entry already exists for Company Code ")
                                       : QStringLiteral("Entry already exists for Source No. ")) +
                                  source + QStringLiteral(" !"),
                              msgbox::vbInformation, QString(), QStringLiteral("cboSourceNo")};
    }
    return forms::SilentRefusalUnless(equityAgrees(source));
}

bool OpeningBalanceScheduleDialog::handBack()
{
    const bool withRegNo = KindOfList(list_).withRegNo;
    Line l;
    if (isEdit()) {
        l.source = txtSourceNo->text();
        l.regNo = withRegNo ? txtRegNo->text() : QString();
        l.amount = txtAmount->text();
    } else {
        l.source = cboSourceNo->currentText().trimmed();
        l.regNo = withRegNo ? txtRegNo->text().trimmed() : QString();
        l.amount = txtAmount->text().trimmed();
        listed_ << l.source;
    }
    if (done_)
        done_(l);
    return true;
}

QString OpeningBalanceScheduleDialog::handedMessage() const
{
    return isEdit() ? QString() : QStringLiteral("Record Added !");
}

void OpeningBalanceScheduleDialog::readyForNext()
{
    cboSourceNo->setCurrentIndex(-1);
    txtRegNo->clear();
    txtAmount->setText(kZeroAmount);
    cboSourceNo->setFocus();
}

frmOpeningBalanceScheduleAdd::frmOpeningBalanceScheduleAdd() : OpeningBalanceScheduleDialog(false) {}

void frmOpeningBalanceScheduleAdd::Form_Load(QWidget* caller, int list, const QString& refNo, const QString& ya,
                                             const std::vector<Line>& lines, std::function<void(const Line&)> added)
{
    load(caller, list, refNo, ya, QString::fromLatin1(KindOfList(list).addTitle));
    done_ = std::move(added);
    listed_.clear();
    for (const Line& l : lines)
        listed_ << l.source.trimmed();
    txtAmount->setText(kZeroAmount);
    txtRegNo->clear();
    cboSourceNo->clear();
    forms::Reported([&] { cboSourceNo->addItems(SourcesOffered(gConnMain, list_, refNo_, ya_)); });
    cboSourceNo->setCurrentIndex(-1);
    SnapshotFormValues(this);
}

void frmOpeningBalanceScheduleAdd::cboSourceNo_Click()
{
    const QString source = cboSourceNo->currentText().trimmed();
    if (source.isEmpty() || !KindOfList(list_).withRegNo)
        return;
    forms::Reported([&] {
        const QString regNo = PartnershipRegNo(gConnMain, refNo_, ya_, source);
        if (!regNo.isEmpty())
            txtRegNo->setText(regNo);
    });
}

frmOpeningBalanceScheduleEdit::frmOpeningBalanceScheduleEdit() : OpeningBalanceScheduleDialog(true) {}

void frmOpeningBalanceScheduleEdit::Form_Load(QWidget* caller, int list, const QString& refNo, const QString& ya,
                                              const Line& line, std::function<void(const Line&)> saved)
{
    load(caller, list, refNo, ya, QString::fromLatin1(KindOfList(list).editTitle));
    done_ = std::move(saved);
    txtSourceNo->setText(line.source);
    txtRegNo->setText(line.regNo);
    // In the one form of the amounts of the list it was chosen in ("38,800.00"), whoever wrote
    // it (the link writes "38,800"); a text that is no number shows as it is.
    bool number = false;
    const double value = amount::parse(line.amount, &number);
    txtAmount->setText(number && amount::isNumeric(line.amount) ? amount::formatTwo(value) : line.amount);
    SnapshotFormValues(this);
}
