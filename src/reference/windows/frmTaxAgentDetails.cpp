#include "reference/windows/frmTaxAgentDetails.h"

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables/CodeTableWindows.h"
#include "reference/code_tables/frmState.h"
#include "reference/tax_agent.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/lookups/MduOmbri.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

frmTaxAgentDetails::frmTaxAgentDetails()
{
    setObjectName(QStringLiteral("frmTaxAgentDetails"));
    setWindowTitle(QStringLiteral("Tax Agent Details"));
    setWindowFlag(Qt::Window);
    forms::sizeTwips(this, 7800, 7200);
    auto* form = new QFormLayout;
    // A text box on a row of its own, its caption beside it.
    auto row = [this, form](const QString& caption, const char* name, int maxLength) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(maxLength);
        SelectAllOnFocus(box);
        form->addRow(caption, box);
        return box;
    };
    txtFirm = row(QStringLiteral("Name of Firm"), "txtFirm", 255);
    txtAddress1 = row(QStringLiteral("Address"), "txtAddress1", 50);
    txtAddress2 = row(QString(), "txtAddress2", 50);
    txtAddress3 = row(QString(), "txtAddress3", 50);
    txtPost = row(QStringLiteral("Postal Code"), "txtPost", 10);
    txtCity = row(QStringLiteral("City"), "txtCity", 50);

    form->addRow(QStringLiteral("State"), buildStateRow());

    txtTel = row(QStringLiteral("Tel No"), "txtTel", 20);
    txtMobile = row(QStringLiteral("Mobile No"), "txtMobile", 20);
    txtFax = row(QStringLiteral("Fax No"), "txtFax", 20);
    txtLicense = row(QStringLiteral("Tax Agent Reference No. /\nAudit License"), "txtLicense", 20);
    txtCoReg = row(QStringLiteral("Company Registration No."), "txtCoReg", 20);
    txtEMail = row(QStringLiteral("E-mail"), "txtEMail", 100);
    txtWeb = row(QStringLiteral("Web Site"), "txtWeb", 100);

    cmdSave = forms::namedChild<QPushButton>(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdPrint = forms::namedChild<QPushButton>(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdPrint);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    OnLostFocus(cboState, [this] { cboState_LostFocus(); });
}

// The state box with its tool bar (New, Search).
QWidget* frmTaxAgentDetails::buildStateRow()
{
    auto* stateRow = new QWidget(this);
    auto* h = new QHBoxLayout(stateRow);
    h->setContentsMargins(0, 0, 0, 0);
    cboState = forms::namedChild<QComboBox>(stateRow, QStringLiteral("cboState"));
    cboState->setEditable(true);
    cboState->setInsertPolicy(QComboBox::NoInsert);
    Toolbar1 = codetable::NewCodeToolbar(stateRow, [this](const QString& key) { Toolbar1_ButtonClick(key); });
    h->addWidget(cboState, 1);
    h->addWidget(Toolbar1);
    return stateRow;
}

void frmTaxAgentDetails::Form_Load(QWidget* caller)
{
    moduleText = codetable::currentModuleText();
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] {
        FillStateCombo(cboState);
        cboState->setCurrentText(QString());
        LoadTaxAgentDetails();
    });
    // Adding the first agent needs the Edit right as well.
    for (const auto& [button, function] : {std::pair<QWidget*, QString>{cmdSave, QStringLiteral("Edit")},
                                           std::pair<QWidget*, QString>{cmdPrint, QStringLiteral("Print")}})
        forms::EnableByRight(button, codetable::allowedQuietly(moduleText, function), moduleText, QString(), QString(),
                             function);
    SnapshotFormValues(this);
}

std::vector<std::pair<QLineEdit*, QString reference::TaxAgentDetails::*>> frmTaxAgentDetails::textBoxes() const
{
    using D = reference::TaxAgentDetails;
    return {{txtFirm, &D::TA_CO_NAME},       {txtAddress1, &D::TA_ADD_LINE1},
            {txtAddress2, &D::TA_ADD_LINE2}, {txtAddress3, &D::TA_ADD_LINE3},
            {txtPost, &D::TA_ADD_POSTCODE},  {txtCity, &D::TA_ADD_CITY},
            {txtTel, &D::TA_TEL_NO},         {txtFax, &D::TA_FAX},
            {txtLicense, &D::TA_LICENSE},    {txtCoReg, &D::TA_ROC_NO},
            {txtEMail, &D::TA_EMAIL},        {txtWeb, &D::TA_WEBSITE},
            {txtMobile, &D::TA_MOBILE}};
}

void frmTaxAgentDetails::LoadTaxAgentDetails()
{
    // What the save checks is read first: a change that lands after it makes the save stale.
    version_ = reference::TaxAgentVersion(gConnMain);
    const std::optional<reference::StoredTaxAgent> agent = reference::windowTaxAgent(gConnMain);
    if (!agent)
        return;
    const reference::TaxAgentDetails& d = agent->details;
    for (const auto& [box, field] : textBoxes())
        box->setText(d.*field);
    if (!d.TA_ADD_STATE.isEmpty())
        cboState->setCurrentText(d.TA_ADD_STATE);
}

void frmTaxAgentDetails::cboState_LostFocus()
{
    if (cboState->currentText().isEmpty())
        return;
    try {
        if (const std::optional<QString> state = FirstStateStartingWith(cboState->currentText())) {
            cboState->setCurrentText(*state);
            return;
        }
    } catch (const db::DbError& e) {
        codetable::failed(e.description());
        return;
    }
    codetable::warn(notfound::Message(notfound::Kind::State, cboState->currentText()));
    cboState->setFocus();
}

void frmTaxAgentDetails::Toolbar1_ButtonClick(const QString& key)
{
    if (!forms::Reported([&] {
            if (!cboState->currentText().isEmpty() && !FirstStateStartingWith(cboState->currentText()))
                cboState->setCurrentText(QString());
        }))
        return;
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmStateAdd>(this);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboState;
        FindState();
    }
}

bool frmTaxAgentDetails::saveAllowed() const
{
    return codetable::permitted(moduleText, QStringLiteral("Edit"));
}

store::Answer frmTaxAgentDetails::store()
{
    reference::TaxAgentDetails d;
    for (const auto& [box, field] : textBoxes())
        d.*field = box->text();
    adding_ = !reference::windowTaxAgent(gConnMain).has_value();
    // A new agent's state is stored trimmed; an update keeps the text as typed and stores a
    // blank for an empty mobile number.
    d.TA_ADD_STATE = adding_ ? cboState->currentText().trimmed() : cboState->currentText();
    if (!adding_ && d.TA_MOBILE.trimmed().isEmpty())
        d.TA_MOBILE = QStringLiteral(" ");
    return reference::saveTaxAgent(gConnMain, d, &version_);
}

void frmTaxAgentDetails::reloadStored()
{
    forms::Reported([&] { LoadTaxAgentDetails(); });
}

QString frmTaxAgentDetails::storedMessage() const
{
    return adding_ ? QStringLiteral("Record Saved !") : QStringLiteral("Record Updated !");
}

void frmTaxAgentDetails::afterStored()
{
    // The caption names the firm as the main window always does: the default agent, the
    // product's title and the working taxpayer.
    mainwindow::refreshCaption();
    txtFirm->setFocus();
}

void frmTaxAgentDetails::cmdPrint_Click()
{
    if (!codetable::permitted(moduleText, QStringLiteral("Print")))
        return;
    if (msgbox::Show(questions::PrintingQuestion()) != msgbox::vbYes)
        return;
    report::Request r;
    r.file = QStringLiteral("rptTax_Agent_Details.rpt");
    r.title = QStringLiteral("Tax Agent Details");
    r.connection = &gConnMain;
    if (const report::Printed printed = report::Print(r); printed.failure)
        msgbox::Show(*printed.failure);
}
