#include "partnership/windows/frmPartnershipTransfer.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/taxpayer_identity.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partner_years.h"
#include "partnership/windows/PartnershipWindows.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "shell/NotFound.h"
#include "session/PartnershipConnection.h"
#include "shell/Progress.h"
#include "session/Security.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/PartnershipCheck.h"
#include "taxpayer/sources/source_lists.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using partnership_text::S;

const QString kNoTaxpayer = S("-");

}  // namespace

taxpayer::RightCheck LinkRights()
{
    QString module = QString::number(menu::ModuleNoOfCaption(gConnMain, S("A.17   Link to Partnership")));
    if (module == QLatin1String("0"))
        module = tpui::ModuleNoText();
    return [module](const QString& ya, const QString& refNo, const QString& function) {
        return gSecurity.SecAll(gUserId, ya, refNo, module, function);
    };
}

frmPartnershipTransfer::frmPartnershipTransfer()
{
    setObjectName(S("frmPartnershipTransfer"));
    setWindowTitle(S("Link to Partnership"));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(S("Partnership Transfer"), this);
    frame->setObjectName(S("Frame1"));
    outer->addWidget(frame);
    auto* g = new QGridLayout(frame);

    cboRefNo = new DropDownCombo(frame);
    cboRefNo->setObjectName(S("cboRefNo"));
    cboRefNo->setEditable(true);
    cboRefNo->setMinimumWidth(forms::twipsToPixels(2500));
    Toolbar2 = new tpui::LookupBar(frame, S("Toolbar2"), false);
    lblPrefix = tpui::NewPrefixLabel(frame, kNoTaxpayer);
    txtName = tpui::NewBox(frame, S("txtName"));
    txtFileNo = tpui::NewBox(frame, S("txtFileNo"));
    txtICNo = tpui::NewBox(frame, S("txtICNo"));
    for (QLineEdit* b : {txtName, txtFileNo, txtICNo})
        forms::setReadOnlyBox(b);
    txtName->setMinimumWidth(forms::twipsToPixels(5000));

    auto* refRow = new QWidget(frame);
    auto* h = new QHBoxLayout(refRow);
    h->setContentsMargins(0, 0, 0, 0);
    lblPrefix->setParent(refRow);
    cboRefNo->setParent(refRow);
    Toolbar2->setParent(refRow);
    h->addWidget(lblPrefix);
    h->addWidget(cboRefNo);
    h->addWidget(Toolbar2);
    h->addStretch(1);
    g->addWidget(tpui::NewLabel(frame, S("Reference No:")), 0, 0);
    g->addWidget(refRow, 0, 1);
    g->addWidget(tpui::NewLabel(frame, S("Tax Payer Name:")), 1, 0);
    g->addWidget(txtName, 1, 1);
    g->addWidget(tpui::NewLabel(frame, S("File No:")), 2, 0);
    g->addWidget(txtFileNo, 2, 1, Qt::AlignLeft);
    g->addWidget(tpui::NewLabel(frame, S("IC No:")), 3, 0);
    g->addWidget(txtICNo, 3, 1, Qt::AlignLeft);
    lstViewPartnership = tpui::NewList(frame, S("lstViewPartnership"),
                                       {S("No."), S("Year Assessment"), S("Source No."), S("File No"),
                                        S("Business Type"), S("Company Reg No"), S("Company Name")},
                                       {500, 1500, 1100, 1600, 2500, 1700, 3000});
    g->addWidget(lstViewPartnership, 4, 0, 1, 2);
    cmdTransfer = tpui::NewButton(frame, S("cmdTransfer"), S("&Transfer"));
    g->addWidget(cmdTransfer, 5, 1, Qt::AlignRight);
    resize(forms::twipsToPixels(12500), forms::twipsToPixels(6500));

    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    connect(cboRefNo, &QComboBox::activated, this, [this] {
        if (!cboRefNo->currentText().trimmed().isEmpty())
            cboRefNo_Change();
    });
    cboRefNo->onDropDown = [this] { cboRefNo_DropDown(); };
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
    connect(cmdTransfer, &QPushButton::clicked, this, &frmPartnershipTransfer::cmdTransfer_Click);
}

void frmPartnershipTransfer::Form_Load()
{
    cboRefNo->setEditText(gCurRefNo.trimmed());
    cboRefNo_Change();
}

void frmPartnershipTransfer::cboRefNo_Change()
{
    lblPrefix->setText(kNoTaxpayer);
    txtName->clear();
    const QString refNo = cboRefNo->currentText().trimmed();
    if (refNo.isEmpty())
        return;
    forms::Reported([&] {
        if (const auto found = income::FindTaxpayerIdentity(gConnMain, refNo)) {
            if (!found->prefix.isEmpty())
                lblPrefix->setText(found->prefix);
            txtFileNo->setText(found->fileNo.trimmed());
            txtName->setText(found->name.trimmed());
            txtICNo->setText(found->ic);
        }
        std::vector<taxpayer::PartnershipSourceRow> rows;
        if (IsPartnershipConnected() && lblPrefix->text() != kNoTaxpayer)
            rows = partnership::PartnerSourcesOfClient(gConnP, refNo, lblPrefix->text());
        tpui::SetRows(lstViewPartnership, rows);
    });
}

void frmPartnershipTransfer::cboRefNo_DropDown()
{
    const QString text = cboRefNo->currentText();
    forms::Reported([&] { FillRefNoCombo(cboRefNo); });
    cboRefNo->setEditText(text);
}

void frmPartnershipTransfer::Toolbar2_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Search"))
        return;
    gFinderTarget = cboRefNo;
    FindTaxpayer(QString(), QString());
}

namespace {

// What the user is asked before the link runs: what it replaces.
QString transferQuestion(const partnership::LinkTaxpayer& t, const QStringList& years, qsizetype listed)
{
    QString question = S("Transfer the partnership income of %1 %2 from the CP30 statements ?").arg(t.prefix, t.refNo);
    if (!years.isEmpty()) {
        const qint64 stored = partnership::StoredSourcesInYears(gConnMain, t.refNo, t.prefix, years);
        question += S("\r\rThe partnership sources of Y/A %1 (%2 stored) are replaced by the %3 listed; "
                      "sources of other years stay.")
                        .arg(years.join(S(", ")))
                        .arg(stored)
                        .arg(listed);
    }
    question += S("\rThe partnership income of each year and source transferred is replaced.");
    return question;
}

// Runs the link under the progress window, the button held off meanwhile.
partnership::LinkOutcome runLink(QPushButton* button, const partnership::LinkTaxpayer& t,
                                 const std::vector<taxpayer::PartnershipSourceRow>& listed,
                                 const taxpayer::RightCheck& rights)
{
    button->setEnabled(false);
    progress::Show(S("Transfer Partnership Income ..."));
    const auto done = qScopeGuard([button] {
        progress::Close();
        button->setEnabled(true);
    });
    computation::ComputationContext ctx = computation::ProgramContext();
    return partnership::LinkPartnership(ctx, gConnP, t, listed, rights,
                                        [](double v) { progress::SetValueHoldingInput(v); });
}

}  // namespace

namespace {

// Whether the window's box names a taxpayer of the register, its lists show his, and the
// partnership database is there; the user is told what is missing.
bool taxpayerChosen(frmPartnershipTransfer& w, const QString& refNo)
{
    if (refNo.isEmpty()) {
        msgbox::MsgBox(S("Reference No. expected !"), msgbox::vbExclamation, msgbox::kCaution);
        w.cboRefNo->setFocus();
        return false;
    }
    // The list and the boxes are those of the taxpayer the box names now.
    w.cboRefNo_Change();
    if (w.lblPrefix->text() == kNoTaxpayer) {
        msgbox::MsgBox(notfound::Message(notfound::Kind::Taxpayer, refNo, notfound::Match::Whole),
                       msgbox::vbExclamation, msgbox::kCaution);
        w.cboRefNo->setFocus();
        return false;
    }
    return CheckPartnershipConnection();
}

}  // namespace

void frmPartnershipTransfer::cmdTransfer_Click()
{
    const QString refNo = cboRefNo->currentText().trimmed();
    if (!taxpayerChosen(*this, refNo))
        return;

    partnership::LinkTaxpayer t;
    t.refNo = refNo;
    t.prefix = lblPrefix->text();
    t.fileNo = txtFileNo->text();
    t.name = txtName->text();
    t.ic = txtICNo->text();
    const auto listed = tpui::Rows<taxpayer::PartnershipSourceRow>(lstViewPartnership);
    const QStringList years = partnership::LinkedYears(listed);
    try {
        // Refused before the question; the link asks again when it runs.
        const taxpayer::RightCheck rights = LinkRights();
        if (const auto refused = partnership::LinkRefusal(t, years, rights)) {
            msgbox::ShowAny(refused->box());
            return;
        }
        if (msgbox::MsgBox(transferQuestion(t, years, static_cast<qsizetype>(listed.size())),
                           msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) != msgbox::vbYes)
            return;
        const partnership::LinkOutcome outcome = runLink(cmdTransfer, t, listed, rights);
        if (outcome.refused) {
            msgbox::ShowAny(outcome.refused->box());
            return;
        }
        msgbox::MsgBox(partnership::LinkMessage(outcome),
                       outcome.clean() ? msgbox::vbInformation : msgbox::vbExclamation);
    } catch (const platform::Failure& f) {
        forms::ReportFailure(f.description() + S("\r\rNothing was transferred."));
    }
}

void registerPartnershipTransferWindow()
{
    // The list and the CP30 figures live in the partnership database.
    menu::registerMenuWindow(S("frmPartnershipTransfer"), [] { return PartnershipWindow<frmPartnershipTransfer>(); });
}
