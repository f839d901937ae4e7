#include "form_export/frmEFiling.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "session/MainModule.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/WhyDisabled.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kXmlFilter = QStringLiteral("All Files(*.xml)");

}  // namespace

EFilingDialog::EFilingDialog(efiling::Form form, const QString& name, const QString& caption,
                             const QString& finderCaller)
    : ReturnExportDialog(form == efiling::Form::B ? formfill::FormKind::B : formfill::FormKind::BE, name, caption,
                         formexport::Residence::Resident, finderCaller),
      efForm_(form)
{
    // The data file carries no declaration of who signs, and it has no backup to restore.
    fraDeclaration->hide();
    cmdRefresh->hide();
    lblRemark->setText(QString());
    cmdFormB = tpui::NewButton(
        this, QStringLiteral("cmdFormB"),
        form == efiling::Form::B ? QStringLiteral("Form B Template (PDF)") : QStringLiteral("Form BE Template (PDF)"));
    for (QBoxLayout* row : findChildren<QBoxLayout*>())
        if (row->indexOf(cmdPost) >= 0) {
            row->insertWidget(row->indexOf(cmdRefresh), cmdFormB);
            break;
        }
    connect(cmdFormB, &QPushButton::clicked, this, &EFilingDialog::cmdFormB_Click);
}

void EFilingDialog::cmdBrowse_Click(int index)
{
    if (index == 0) {
        const QString proposal =
            txtOpenFile->text().trimmed().isEmpty()
                ? QDir::toNativeSeparators(files::programPath(QStringLiteral("Template/XML/*.xml")))
                : txtOpenFile->text();
        // A cancelled dialog leaves the box as it was.
        if (const std::optional<QString> chosen = files::getOpenFileName(QString(), proposal, kXmlFilter))
            txtOpenFile->setText(QDir::toNativeSeparators(*chosen));
        return;
    }
    const QString proposal = QDir::toNativeSeparators(QDir(files::savingFolder()).filePath(
        QStringLiteral("%1%2%3_%4.xml")
            .arg(efForm_ == efiling::Form::B ? QStringLiteral("BorangB") : QStringLiteral("BorangBE"),
                 lblPrefix->text().trimmed(), cboRefNo->currentText().trimmed(), cboYA->currentText().trimmed())));
    if (const std::optional<QString> chosen =
            files::getSaveFileName(QString(), proposal, kXmlFilter, {}, msgbox::Show)) {
        files::rememberSavingFolder(*chosen);
        saveAsPath_ = QDir::toNativeSeparators(*chosen);
        txtSaveAs->setText(saveAsPath_);
    }
}

QString EFilingDialog::FormPdfPath() const
{
    // The printed form of the year chosen (the year of the data file while none is chosen).
    const QString year =
        cboYA->currentText().trimmed().isEmpty() ? efiling::kEFilingYear : cboYA->currentText().trimmed();
    return files::programPath(
        QStringLiteral("Template/XML/%1 %2.pdf")
            .arg(efForm_ == efiling::Form::B ? QStringLiteral("BorangB") : QStringLiteral("BorangBE"), year));
}

void EFilingDialog::cmdFormB_Click()
{
    const QString pdf = FormPdfPath();
    if (!shell::OpenDocument(pdf))
        msgbox::MsgBox(QStringLiteral("File not found: %1").arg(pdf), msgbox::vbExclamation, msgbox::kCaution);
}

void EFilingDialog::cmdPost_Click()
{
    efiling::PostInput in;
    in.form = efForm_;
    in.prefix = lblPrefix->text();
    in.refNo = cboRefNo->currentText();
    in.ya = cboYA->currentText();
    in.templatePath = txtOpenFile->text();
    in.savePath = txtSaveAs->text();
    in.taxAgentKey = taxAgentKey();
    in.ask = [](const msgbox::Box& question) { return msgbox::Show(question); };
    cmdPost->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    efiling::PostResult result;
    forms::Reported([&] {
        // The right counts when Post is pressed, not only when the boxes last changed.
        const RightAnswer right = mayPost();
        if (right == RightAnswer::Unanswered)
            return;  // the failure was said
        if (right == RightAnswer::Refused) {
            const QString why =
                forms::WhyRefused(moduleNo_, cboYA->currentText(), cboRefNo->currentText(), profile().postRight);
            msgbox::MsgBox(
                QStringLiteral("You have no right to export this form for the reference number and year chosen !") +
                    (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
                msgbox::vbExclamation, msgbox::kCaution);
        } else {
            result = efiling::Post(gConnMain, in);
            if (result.told)
                msgbox::Show(*result.told);
        }
    });
    QApplication::restoreOverrideCursor();
    ApplyExportRights(cboYA->currentText(), cboRefNo->currentText());
    focusControl(result.focus);
}

frmEFilingB::frmEFilingB()
    : EFilingDialog(efiling::Form::B, QStringLiteral("frmEFilingB"), QStringLiteral("e-Filing - Form B"),
                    QStringLiteral("Borang B Integration"))
{
}

frmEFilingBE::frmEFilingBE()
    : EFilingDialog(efiling::Form::BE, QStringLiteral("frmEFilingBE"), QStringLiteral("E-Filing - Form BE"),
                    QStringLiteral("Borang BE Integration"))
{
}
