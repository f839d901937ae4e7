/*
 * Shows a small dialog for a reference number and a year and runs the e-filing export for them.
 * Rights are asked twice, for the modules when the window is opened and for the particular
 * taxpayer and year when Export is clicked. The reference box completes or clears what was typed
 * by looking up taxpayers in the main database. The exchange connection is opened for the export
 * and closed after it, before the result is shown.
 */
#include "form_export/integration/frmIntegration.h"

#include "form_export/ExportDialogBase.h"
#include "form_export/export_lookups.h"
#include "form_export/integration/efiling_export.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "shell/NotFound.h"
#include "session/Security.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNoRight = QStringLiteral("You have no right to access to this module !");

// The export has no menu item of its own: it works under the rights of the e-filing modules,
// each of which must allow it. A rights question that cannot be answered (the rights database
// missing) refuses.
QStringList eFilingModules()
{
    // The captions are lookup keys and must match the menu's text exactly, spaces included. One
    // that yields 0 is left out, so the list can be shorter than two or empty.
    QStringList modules;
    for (const char* caption : {"H.4   e-Filing - Form B", "H.5   e-Filing - Form BE"}) {
        const int no = menu::ModuleNoOfCaption(gConnMain, QString::fromLatin1(caption));
        if (no != 0)
            modules << QString::number(no);
    }
    return modules;
}

RightAnswer mayOpen()
{
    return forms::Shown(AskRight([] {
        const QStringList modules = eFilingModules();
        // Without this test an empty list would pass the loop below and allow the window.
        if (modules.isEmpty())
            return false;
        for (const QString& m : modules)
            if (!gSecurity.SecMaster(gUserId, m.toInt()))
                return false;
        return true;
    }));
}

// The export right on the taxpayer and year, in every e-filing module.
RightAnswer mayExport(const QString& refNo, const QString& ya)
{
    // Asks about this taxpayer and year, which mayOpen() cannot do because nothing has been
    // entered when the window opens. One refusing module is enough to refuse, and so is an empty
    // list.
    return forms::Shown(AskRight([&] {
        const QStringList modules = eFilingModules();
        if (modules.isEmpty())
            return false;
        for (const QString& m : modules)
            if (!gSecurity.SecAll(gUserId, ya, refNo, m, QStringLiteral("ImportExport")))
                return false;
        return true;
    }));
}

}  // namespace

// Builds the controls in code and connects their events; the data is loaded later by Form_Load.
// The widgets have Qt parents, which delete them with the dialog.
frmIntegration::frmIntegration()
{
    forms::setUpDialog(this, QStringLiteral("frmIntegration"), QStringLiteral("Integration"));
    auto* v = new QVBoxLayout(this);
    auto* frame = forms::namedChild<QGroupBox>(this, QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame);
    Label3 = tpui::NewLabel(frame, QStringLiteral("C"), true);
    Label3->setObjectName(QStringLiteral("Label3"));
    cboRefNo = new DropDownCombo(frame);
    cboRefNo->setObjectName(QStringLiteral("cboRefNo"));
    cboRefNo->setEditable(true);
    // Widths are given in twips, 1440 to the inch: 2400 is about 1.67 inches.
    cboRefNo->setMinimumWidth(forms::twipsToPixels(2400));
    Toolbar1 = new tpui::LookupBar(frame, QStringLiteral("Toolbar1"), false);
    txtYA = tpui::NewBox(frame, QStringLiteral("txtYA"));
    txtYA->setMaximumWidth(forms::twipsToPixels(1200));
    QWidget* ref = tpui::InRow(frame, {Label3, cboRefNo, Toolbar1});
    auto* label1 = tpui::NewLabel(frame, QStringLiteral("C Reference No."));
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = tpui::NewLabel(frame, QStringLiteral("Year of Assessment"));
    label2->setObjectName(QStringLiteral("Label2"));
    g->addWidget(label1, 0, 0);
    g->addWidget(ref, 0, 1);
    g->addWidget(label2, 1, 0);
    g->addWidget(txtYA, 1, 1);
    v->addWidget(frame);
    cmdExport = tpui::NewButton(this, QStringLiteral("cmdExport"), QStringLiteral("&Export"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExport);
    v->addLayout(buttons);

    connect(cmdExport, &QPushButton::clicked, this, &frmIntegration::cmdExport_Click);
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
}

// Fills the boxes when the window is shown from the menu. Database failures inside Reported are
// told to the user, and the window stays open.
void frmIntegration::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] {
        FillRefNoCombo(cboRefNo);
        // A Qt combo box can select its first item when it is filled; clearing the text makes the
        // user choose a taxpayer.
        cboRefNo->setEditText(QString());
        db::Recordset rs = gConnMain.query(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT ORDER BY YA DESC"));
        // The years come in descending order, so the first row proposes the latest one. With no
        // years stored the box is blank.
        txtYA->setText(rs.next() ? rs.text(0) : QString());
    });
}

// Spaces alone count as no entry. The focus goes back to the box so that the user can type at
// once.
bool frmIntegration::CheckRefNoEntered()
{
    if (cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, msgbox::kCaution);
        cboRefNo->setFocus();
        return false;
    }
    return true;
}

// Completes the start of a reference number to the first taxpayer that matches it, resident or
// not. After a failed query or an unknown number the typed text is not replaced here.
void frmIntegration::cboRefNo_LostFocus()
{
    if (cboRefNo->currentText().isEmpty())
        return;
    std::optional<formexport::Taxpayer> t;
    if (!forms::Reported([&] {
            t = formexport::FirstTaxpayerStartingWith(gConnMain, cboRefNo->currentText(), formexport::Residence::Any);
        }))
        return;
    if (!t) {
        exportui::SayNotFound(notfound::Kind::Taxpayer, cboRefNo->currentText(), cboRefNo);
        return;
    }
    cboRefNo->setEditText(t->refNo.trimmed());
}

void frmIntegration::Toolbar1_ButtonClick(const QString& key)
{
    // A text that fits no taxpayer is cleared before the search. If the lookup itself fails, the
    // finder is not opened.
    if (!cboRefNo->currentText().isEmpty()) {
        if (!forms::Reported([&] {
                if (!formexport::FirstTaxpayerStartingWith(gConnMain, cboRefNo->currentText(),
                                                           formexport::Residence::Any))
                    cboRefNo->setEditText(QString());
            }))
            return;
    }
    if (key == QLatin1String("Search")) {
        // Must be set before the finder opens, as it names the box that the search is for.
        gFinderTarget = cboRefNo;
        FindTaxpayer(QString(), QStringLiteral("Integration"));
    }
}

// Checks the entry and the right, opens the exchange connection, exports, and reports. Each check
// that fails ends the click before a row has been changed.
void frmIntegration::cmdExport_Click()
{
    if (!CheckRefNoEntered())
        return;
    // The exchange rows of the taxpayer and year are replaced: the export right on them, asked
    // where the export runs, whatever the window was opened for.
    const RightAnswer right = mayExport(cboRefNo->currentText().trimmed(), txtYA->text().trimmed());
    if (right == RightAnswer::Unanswered)
        return;  // the failure was said
    if (right == RightAnswer::Refused) {
        msgbox::MsgBox(QStringLiteral("You have no right to export Reference No. %1 for Y/A %2 !")
                           .arg(cboRefNo->currentText().trimmed(), txtYA->text().trimmed()),
                       msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    // The opening reports its own trouble through the function passed in, so a connection that is
    // still closed needs no second message.
    OpenEFilingConnection(msgbox::Show);
    if (!gConnEFiling.isOpen())
        return;
    cmdExport->setEnabled(false);
    // The error text is kept until the connection is closed and the button enabled again, so
    // success and both caught errors share the same clean-up before a message box waits for the
    // user.
    QString failure;
    integration::ExportOutcome outcome;
    try {
        outcome = integration::ExportCompany(gConnMain, gConnEFiling, cboRefNo->currentText(), txtYA->text());
    } catch (const integration::ExportError& e) {
        failure = e.description();
    } catch (const db::DbError& e) {
        failure = e.description();
    }
    gConnEFiling.close();
    cmdExport->setEnabled(true);
    if (!failure.isEmpty()) {
        msgbox::MsgBox(failure + QStringLiteral("\r\n\r\nThe e-filing database keeps its previous export."),
                       msgbox::vbCritical, msgbox::kError);
        return;
    }
    QString text = QStringLiteral("Process Complete !");
    // Notes do not make the run a failure: they are added under the success message, one to a
    // line.
    if (!outcome.notes.isEmpty())
        text += QStringLiteral("\r\n\r\n") + outcome.notes.join(QStringLiteral("\r\n"));
    msgbox::MsgBox(text, msgbox::vbInformation);
}

// Registers the function that the menu calls to get the window; null means that nothing opens.
void registerIntegrationWindow()
{
    menu::registerMenuWindow(QStringLiteral("frmIntegration"), []() -> QWidget* {
        // A window already open is returned without asking for rights again; cmdExport_Click asks
        // its own question before exporting.
        if (auto* open = forms::loaded<frmIntegration>())
            return open;
        const RightAnswer right = mayOpen();
        if (right != RightAnswer::Allowed) {
            // An unanswered question has already been reported by forms::Shown, so only a real
            // refusal gets this message.
            if (right == RightAnswer::Refused)
                msgbox::MsgBox(kNoRight, msgbox::vbExclamation, msgbox::kCaution);
            return nullptr;
        }
        auto* w = forms::form<frmIntegration>();
        w->Form_Load(mainwindow::window());
        return w;
    });
}
