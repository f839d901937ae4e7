#include "partnership/windows/frmPartnershipExportFormCP30.h"

#include "form_export/export_lookups.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/form_p/formp_business_lines.h"
#include "partnership/windows/frmPartnershipCP30.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

frmPartnershipExportFormCP30::frmPartnershipExportFormCP30()
    : PartnershipExportDialog(formfill::FormKind::CP30, QStringLiteral("frmPartnershipExportFormCP30"),
                              QStringLiteral("Form CP30 - Export to PDF"))
{
    addRow(QStringLiteral("Year of Assessment"), yearField());
    addRow(QStringLiteral("Reference No."), referenceField());
    addRow(QStringLiteral("File No"), txtFileNo);
    addRow(QStringLiteral("Name"), txtName);
    buildPartnerList();

    positionFrame(fraPreparedBy, "fraPreparedBy", "Prepared By", txtPosition, "txtPosition", "Position ");
    finish(QStringLiteral("Refresh Form CP30"));
    // The position belongs below the file choice.
    static_cast<QBoxLayout*>(layout())->insertWidget(layout()->indexOf(fraExport) + 1, fraPreparedBy);
    connectEvents();
}

// The list of the record's partners under its caption (with the record's key, hidden), and its
// buttons.
void frmPartnershipExportFormCP30::buildPartnerList()
{
    txtPrimary = tpui::NewBox(this, QStringLiteral("txtPrimary"));
    tpui::Lock(txtPrimary);
    txtPrimary->setMaximumWidth(forms::twipsToPixels(1200));
    auto* caption = new QWidget(this);
    auto* h = new QHBoxLayout(caption);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(tpui::NewLabel(caption, QStringLiteral("Partner's List"), true));
    h->addStretch(1);
    txtPrimary->setParent(caption);
    h->addWidget(txtPrimary);
    // The record's key, which the statement editor reads: no figure for the user.
    txtPrimary->hide();
    addWholeRow(caption);
    lstView = tpui::NewList(
        this, QStringLiteral("lstView"),
        {QStringLiteral("No"), QStringLiteral("-"), QStringLiteral("Reference No"), QStringLiteral("Name"),
         QStringLiteral("Share"), QStringLiteral("Basis of Apportionment"), QStringLiteral("Country of Residence"),
         QStringLiteral("Identity"), QStringLiteral("Date of Appointment"), QStringLiteral("Date of Cessation"),
         QStringLiteral("Benefit 1"), QStringLiteral("Benefit 2"), QStringLiteral("Benefit 3"),
         QStringLiteral("Original Apportionment"), QStringLiteral("Amendment Apportionment"),
         QStringLiteral("Amendment No")},
        {500, 300, 1300, 2500, 700, 1300, 1500, 1400, 1400, 1400, 800, 800, 800, 1400, 1400, 1200});
    lstView->setMinimumHeight(forms::twipsToPixels(1800));
    addWholeRow(lstView);
    cmdRefreshIncome =
        tpui::NewButton(this, QStringLiteral("cmdRefreshIncome"), QStringLiteral("&Refresh Partner's Income"));
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    auto* listButtons = new QWidget(this);
    auto* b = new QHBoxLayout(listButtons);
    b->setContentsMargins(0, 0, 0, 0);
    b->addStretch(1);
    cmdRefreshIncome->setParent(listButtons);
    cmdEdit->setParent(listButtons);
    b->addWidget(cmdRefreshIncome);
    b->addWidget(cmdEdit);
    addWholeRow(listButtons);
}

void frmPartnershipExportFormCP30::connectEvents()
{
    connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Click(); });
    connect(cboYA->lineEdit(), &QLineEdit::returnPressed, this, [this] { cboYA_Click(); });
    OnLostFocus(cboYA, [this] { cboYA_Click(); });
    // A year brought by the lookup or typed in full is taken at once; a beginning waits until
    // the box is left, so that typing is not interrupted after every digit.
    connect(cboYA, &QComboBox::editTextChanged, this, [this](const QString& text) {
        try {
            if (text.trimmed().size() == 4 && formexport::YearStored(gConnMain, text))
                yearChosen();
        } catch (const db::DbError&) {
        }
    });
    connect(cmdRefreshIncome, &QPushButton::clicked, this, &frmPartnershipExportFormCP30::cmdRefreshIncome_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmPartnershipExportFormCP30::cmdEdit_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    // A Save As chosen for one partner never stays for another.
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { followSubject(); });
}

const QTreeWidgetItem* frmPartnershipExportFormCP30::chosenPartner() const
{
    if (lstView->currentItem())
        return lstView->currentItem();
    return lstView->topLevelItemCount() > 0 ? lstView->topLevelItem(0) : nullptr;
}

namespace {

// What tells a partner's statement apart in its file name: the partner's prefix and reference
// number, or, without a number, the partner's name; only letters and digits, the words of a name
// joined by "_".
QString partnerMark(const QTreeWidgetItem& partner)
{
    const QString refNo = partner.text(2).trimmed();
    const QString source = refNo.isEmpty() ? partner.text(3).trimmed() : partner.text(1).trimmed() + refNo;
    QString mark;
    for (const QChar c : source) {
        if (c.isLetterOrNumber())
            mark += c;
        else if (!mark.isEmpty() && !mark.endsWith(QLatin1Char('_')))
            mark += QLatin1Char('_');
    }
    while (mark.endsWith(QLatin1Char('_')))
        mark.chop(1);
    return mark;
}

}  // namespace

QString frmPartnershipExportFormCP30::proposedOutput(const QString& refNo, const QString& ya) const
{
    const QString shared = ExportDialogBase::proposedOutput(refNo, ya);
    const QTreeWidgetItem* partner = chosenPartner();
    if (!partner)
        return shared;
    QString mark = partnerMark(*partner);
    // Two partners that come to the same mark (the same name and no number) are told apart by
    // their keys, so that one's statement never overwrites the other's.
    bool sameMark = mark.isEmpty();
    for (int i = 0; i < lstView->topLevelItemCount() && !sameMark; ++i) {
        const QTreeWidgetItem* other = lstView->topLevelItem(i);
        sameMark = other != partner && partnerMark(*other).compare(mark, Qt::CaseInsensitive) == 0;
    }
    if (sameMark)
        mark += (mark.isEmpty() ? QString() : QStringLiteral("_")) + partner->text(0).trimmed();
    const qsizetype dot = shared.lastIndexOf(QLatin1Char('.'));
    return shared.left(dot) + QLatin1Char('_') + mark + shared.mid(dot);
}

QString frmPartnershipExportFormCP30::outputSubject() const
{
    const QTreeWidgetItem* partner = chosenPartner();
    return ExportDialogBase::outputSubject() + QLatin1Char('|') +
           (partner ? partner->text(0).trimmed() + QLatin1Char('|') + partner->text(1).trimmed() +
                          partner->text(2).trimmed()
                    : QString());
}

QString frmPartnershipExportFormCP30::partnerNamed() const
{
    const QTreeWidgetItem* partner = chosenPartner();
    if (!partner)
        return {};
    const QString refNo = (partner->text(1).trimmed() + QLatin1Char(' ') + partner->text(2).trimmed()).trimmed();
    const QString name = partner->text(3).trimmed();
    if (name.isEmpty())
        return refNo;
    return refNo.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, refNo);
}

void frmPartnershipExportFormCP30::Form_Load(QWidget* caller)
{
    loadDefaults(caller);
    if (!cboYA->currentText().isEmpty())
        cboYA_Click();
}

void frmPartnershipExportFormCP30::cboYA_Click()
{
    // A refused year empties the box, and the list and template with it.
    acceptYear();
    yearChosen();
}

void frmPartnershipExportFormCP30::yearChosen()
{
    LoadCP30PartnerList();
    SetFormTemplatePath();
    if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
        ApplyExportRights(cboYA->currentText(), cboRefNo->currentText());
}

void frmPartnershipExportFormCP30::LoadCP30PartnerList()
{
    lstView->clear();
    incomeKey_ = 0;
    const QString year = cboYA->currentText().trimmed();
    const QString refNo = cboRefNo->currentText().trimmed();
    if (!year.isEmpty() && !refNo.isEmpty() && IsPartnershipConnected()) {
        forms::Reported([&] {
            incomeKey_ = formexport::PartnershipIncomeKey(gConnP, refNo, year);
            for (const QStringList& row : formexport::CP30PartnerRows(gConnP, incomeKey_, refNo))
                new QTreeWidgetItem(lstView, row);
        });
    }
    txtPrimary->setText(QString::number(incomeKey_));
    // The reference numbers show whole, however long they are.
    const int laid = forms::twipsToPixels(1300);
    lstView->resizeColumnToContents(2);
    lstView->setColumnWidth(2, std::max(laid, lstView->columnWidth(2)));
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmPartnershipExportFormCP30::cmdRefreshIncome_Click()
{
    if (cboYA->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbCritical);
        cboYA->setFocus();
        return;
    }
    if (cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No expected !"), msgbox::vbCritical);
        cboRefNo->setFocus();
        return;
    }
    // The rebuild replaces whatever was corrected in the CP30 editor: the user is told first.
    if (msgbox::MsgBox(QStringLiteral("The partners' CP30 figures will be worked out again from the Form P record; "
                                      "corrections made in the CP30 editor will be lost.\rAre you sure you want to "
                                      "proceed ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) != msgbox::vbYes)
        return;
    QStringList notCarried;
    forms::Reported([&] {
        const qint64 key =
            formexport::PartnershipIncomeKey(gConnP, cboRefNo->currentText().trimmed(), cboYA->currentText().trimmed());
        // A year divided for the first time at shares no year divided before gives: the clerk
        // confirms them first.
        const partnership::SharesToConfirm shares =
            partnership::ConfirmYearShares(gConnP, cboRefNo->currentText(), cboYA->currentText(),
                                           formp::DivisibleIncome(formp::LoadBusinessLines(gConnP, key)));
        if (shares.refusal) {
            msgbox::Show(*shares.refusal);
            return;
        }
        if (shares.question && msgbox::Show(*shares.question) != msgbox::vbYes)
            return;
        try {
            notCarried = partnership::GenerateCP30Rows(gConnP, key, cboYA->currentText(), cboRefNo->currentText(),
                                                       &shares.partners);
        } catch (const store::Refused& refused) {
            msgbox::MsgBox(refused.refusal().message, msgbox::vbExclamation, msgbox::kCaution);
        }
    });
    LoadCP30PartnerList();
    // Lines of the Form P record that no partner's row holds are named, as the Form P save names them.
    if (!notCarried.isEmpty())
        msgbox::MsgBox(partnership::NotCarriedMessage(notCarried), msgbox::vbInformation);
}

void frmPartnershipExportFormCP30::cmdEdit_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    const QTreeWidgetItem* partner = lstView->currentItem() ? lstView->currentItem() : lstView->topLevelItem(0);
    CP30EditorContext c;
    c.ya = cboYA->currentText();
    c.refNo = cboRefNo->currentText();
    c.fileNo = txtFileNo->text();
    c.name = txtName->text();
    c.pKey = incomeKey_;
    c.partnerKey = partner->text(0).trimmed().toLongLong();
    c.partnerPrefix = partner->text(1);
    c.partnerRefNo = partner->text(2);
    frmPartnershipCP30::Open(this, c);
}

formexport::PostInput frmPartnershipExportFormCP30::postInput()
{
    formexport::PostInput in = ExportDialogBase::postInput();
    formfill::ExportRequest& r = in.request;
    const QTreeWidgetItem* partner = lstView->currentItem();
    if (!partner && lstView->topLevelItemCount() > 0)
        partner = lstView->topLevelItem(0);
    in.partnerListed = lstView->topLevelItemCount() > 0;
    if (partner) {
        r.partnerKey = partner->text(0);
        r.partnerRefNo = partner->text(2);
    }
    r.position = txtPosition->text();
    r.partnershipIncomeKey = incomeKey_;
    // The question before the export names the partner whose statement it writes.
    in.about = partnerNamed();
    r.declarationKind = 0;
    in.main = nullptr;
    return in;
}
