#include "partnership/windows/frmPartnershipInfoPSource.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace partnership;

PartnershipSourceDialog::PartnershipSourceDialog(bool edit) : SourceDialog(true), edit_(edit)
{
    setObjectName(edit ? QStringLiteral("frmPartnershipInfoPSourceEdit")
                       : QStringLiteral("frmPartnershipInfoPSourceAdd"));
    setWindowTitle(edit ? QStringLiteral("Partnership Information - Partnership Source - Edit")
                        : QStringLiteral("Partnership Information - Partnership Source - Add"));
    setWindowFlag(Qt::Dialog);
    auto* g = new QGridLayout(this);
    int r = addYearAndSourceRows(g, 0, edit);

    txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"), 20);
    {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(tpui::NewLabel(w, kRefPrefix, true));
        txtRefNo->setParent(w);
        h->addWidget(txtRefNo, 1);
        g->addWidget(tpui::NewLabel(this, edit ? QStringLiteral("File No.") : QStringLiteral("File No")), r, 0);
        g->addWidget(w, r++, 1);
    }
    r = addBusinessRow(g, r, cboBusiness, Toolbar2);
    txtRegNo = tpui::NewBox(this, QStringLiteral("txtRegNo"), 255);
    g->addWidget(
        tpui::NewLabel(this, edit ? QStringLiteral("Business Reg. No.") : QStringLiteral("Business Registration No")),
        r, 0);
    g->addWidget(txtRegNo, r++, 1);
    txtCompanyName = tpui::NewBox(this, QStringLiteral("txtCompanyName"), 255);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Business Name")), r, 0);
    g->addWidget(txtCompanyName, r++, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave =
        tpui::NewButton(this, QStringLiteral("cmdSave"), edit ? QStringLiteral("&Update") : QStringLiteral("&Save"));
    buttons->addWidget(cmdSave);
    if (edit) {
        cmdSaveAll = tpui::NewButton(this, QStringLiteral("cmdSaveAll"), QStringLiteral("Update All"));
        buttons->addWidget(cmdSaveAll);
        tpui::Lock(txtRefNo);
    } else {
        InstallKeyFilter(txtRefNo, FilterTextKey);
        SelectAllOnFocus(txtRefNo);
        setTabOrder(lstView, txtRefNo);
        setTabOrder(txtRefNo, txtSourceNo);
        setTabOrder(txtSourceNo, cboBusiness);
    }
    g->addLayout(buttons, r++, 0, 1, 3);
    for (QLineEdit* b : {txtRegNo, txtCompanyName}) {
        InstallKeyFilter(b, FilterTextKey);
        SelectAllOnFocus(b);
    }
    Toolbar2->onButton = [this](const QString& key) { businessCodeButton(cboBusiness, key); };
    OnLostFocus(cboBusiness, [this] { checkBusinessCode(cboBusiness); });
}

bool PartnershipSourceDialog::takeOpener(QWidget* caller)
{
    takeCaller(caller);
    opener_ = caller;
    if (!opener_)
        return false;
    forms::Reported([&] {
        FillBusinessCodeCombo(cboBusiness);
        cboBusiness->setEditText(QString());
    });
    return true;
}

store::Answer PartnershipSourceDialog::store()
{
    // The profile window that opened the dialog is gone: nothing takes the rows.
    if (!opener_)
        return store::Answer::refused({});
    opener_->setSourceRows(rows_);
    return store::Answer::stored();
}

SourceEntry PartnershipSourceDialog::entry() const
{
    SourceEntry e;
    if (lstView)
        e.years = tpui::TickedYears(lstView);
    e.refNo = txtRefNo->text();
    e.sourceNo = txtSourceNo->text();
    e.business = cboBusiness->currentText();
    e.regNo = txtRegNo->text();
    e.name = txtCompanyName->text();
    return e;
}

// ---- add ----

frmPartnershipInfoPSourceAdd::frmPartnershipInfoPSourceAdd() : PartnershipSourceDialog(false)
{
    connect(txtRefNo, &QLineEdit::textChanged, this, [this] { txtRefNo_Change(); });
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

frmPartnershipInfoPSourceAdd* frmPartnershipInfoPSourceAdd::Open(QWidget* caller)
{
    return openFor<frmPartnershipInfoPSourceAdd>(caller);
}

bool frmPartnershipInfoPSourceAdd::Form_Load(QWidget* caller)
{
    if (!takeOpener(caller))
        return false;
    forms::Reported([&] { FillYearListView(this); });
    // Taken before the opener fills in its partnership: those texts count as changes until
    // the first save.
    SnapshotFormValues(this);
    return true;
}

void frmPartnershipInfoPSourceAdd::txtRefNo_Change()
{
    if (txtRefNo->text().trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto found = RegistrationOf(gConnP, txtRefNo->text())) {
            txtRegNo->setText(found->registerNo);
            txtCompanyName->setText(found->name);
        }
    });
}

std::optional<store::Refusal> frmPartnershipInfoPSourceAdd::checkEntries()
{
    if (!opener_)
        return std::nullopt;
    rows_ = opener_->sourceRows();
    return AddSourceRows(rows_, entry());
}

void frmPartnershipInfoPSourceAdd::readyForNext()
{
    tpui::TickAll(lstView, false);
    txtSourceNo->clear();
    cboBusiness->setEditText(QString());
}

// ---- edit ----

frmPartnershipInfoPSourceEdit::frmPartnershipInfoPSourceEdit() : PartnershipSourceDialog(true)
{
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        allOfSource_ = false;
        cmdSave_Click();
    });
    connect(cmdSaveAll, &QPushButton::clicked, this, &frmPartnershipInfoPSourceEdit::cmdSaveAll_Click);
}

frmPartnershipInfoPSourceEdit* frmPartnershipInfoPSourceEdit::Open(QWidget* caller)
{
    return openFor<frmPartnershipInfoPSourceEdit>(caller);
}

bool frmPartnershipInfoPSourceEdit::Form_Load(QWidget* caller)
{
    if (!takeOpener(caller))
        return false;
    const std::vector<SourceRow> rows = opener_->sourceRows();
    row_ = opener_->selectedSource();
    if (row_ < 0 || row_ >= static_cast<int>(rows.size()))
        return false;
    const SourceRow& s = rows[static_cast<size_t>(row_)];
    txtYA->setText(s.year);
    txtRefNo->setText(s.refNo);
    txtSourceNo->setText(s.sourceNo);
    cboBusiness->setEditText(s.code + QStringLiteral(" - ") + s.type);
    txtRegNo->setText(s.regNo);
    txtCompanyName->setText(s.name);
    SnapshotFormValues(this);
    return true;
}

std::optional<store::Refusal> frmPartnershipInfoPSourceEdit::checkEntries()
{
    if (!opener_)
        return std::nullopt;
    rows_ = opener_->sourceRows();
    return UpdateSourceRow(rows_, row_, entry(), allOfSource_);
}

QString frmPartnershipInfoPSourceEdit::storedMessage() const
{
    return allOfSource_ ? QStringLiteral("All Record Updated !") : QStringLiteral("Record Updated !");
}

void frmPartnershipInfoPSourceEdit::cmdSaveAll_Click()
{
    allOfSource_ = true;
    cmdSave_Click();
}
