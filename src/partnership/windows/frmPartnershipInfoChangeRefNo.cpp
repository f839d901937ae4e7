#include "partnership/windows/frmPartnershipInfoChangeRefNo.h"

#include "form_export/PartnershipRefNoBox.h"
#include "form_export/export_lookups.h"
#include "partnership/register/partnership_reference.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/PartnershipWindows.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace partnership;

frmPartnershipInfoChangeRefNo::frmPartnershipInfoChangeRefNo()
{
    setObjectName(QStringLiteral("frmPartnershipInfoChangeRefNo"));
    setWindowTitle(QStringLiteral("Change Reference No."));
    auto* g = new QGridLayout(this);

    cboRefNo = NewDropDownCombo(this, QStringLiteral("cboRefNo"), 2500);
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    txtNewRefNo = tpui::NewBox(this, QStringLiteral("txtNewRefNo"), 20);
    txtConfirmRefNo = tpui::NewBox(this, QStringLiteral("txtConfirmRefNo"), 20);
    for (QLineEdit* b : {txtNewRefNo, txtConfirmRefNo}) {
        b->setMinimumWidth(forms::twipsToPixels(2500));
        SelectAllOnFocus(b);
    }
    auto row = [this](std::initializer_list<QWidget*> widgets) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(tpui::NewLabel(w, kRefPrefix, true));
        for (QWidget* x : widgets) {
            x->setParent(w);
            h->addWidget(x);
        }
        h->addStretch(1);
        return w;
    };
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Old Reference No.")), 0, 0);
    g->addWidget(row({cboRefNo, Toolbar1}), 0, 1);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("New Reference No.")), 1, 0);
    g->addWidget(row({txtNewRefNo}), 1, 1);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Confirm New Reference No.")), 2, 0);
    g->addWidget(row({txtConfirmRefNo}), 2, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, 3, 1, Qt::AlignRight);

    cboRefNo->onDropDown = [this] { cboRefNo_DropDown(); };
    connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Click(); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

void frmPartnershipInfoChangeRefNo::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    tpui::EnableForRight(cmdSave, moduleNo_, QString(), QString(), QStringLiteral("Edit"));
}

void frmPartnershipInfoChangeRefNo::cboRefNo_DropDown()
{
    const QString text = cboRefNo->currentText();
    forms::Reported([&] { FillPartnershipRefNoCombo2(cboRefNo); });
    cboRefNo->setEditText(text);
}

void frmPartnershipInfoChangeRefNo::cboRefNo_LostFocus()
{
    if (cboRefNo->currentText().isEmpty())
        return;
    std::optional<QString> first;
    if (!forms::Reported([&] { first = formexport::FirstPartnershipStartingWith(gConnP, cboRefNo->currentText()); }))
        return;
    if (!first) {
        msgbox::MsgBox(notfound::Message(notfound::Kind::Partnership, cboRefNo->currentText()), msgbox::vbExclamation,
                       msgbox::kCaution);
        cboRefNo->setEditText(QString());
        return;
    }
    cboRefNo->setEditText(*first);
    cboRefNo_Click();
}

void frmPartnershipInfoChangeRefNo::cboRefNo_Click()
{
    const QString text = cboRefNo->currentText();
    if (text.isEmpty())
        return;
    tpui::EnableForRight(cmdSave, moduleNo_, QString(), text.trimmed(), QStringLiteral("Add"));
}

void frmPartnershipInfoChangeRefNo::Toolbar1_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Search"))
        return;
    SearchPartnershipRefNo(cboRefNo, QString(), QStringLiteral("Change Reference No"),
                           [this] { return GetPartnershipKey(gConnP, cboRefNo->currentText()); });
}

store::Answer frmPartnershipInfoChangeRefNo::store()
{
    // The window's checks read the register: they run here, where a failure is reported.
    const ReferenceChangePlan plan =
        PlanReferenceChange(gConnP, cboRefNo->currentText(), txtNewRefNo->text(), txtConfirmRefNo->text());
    if (plan.kind == ReferenceChangePlan::Stop)
        return store::Answer::refused({});
    if (plan.kind == ReferenceChangePlan::Refused)
        return store::Answer::refused(plan.refusal);
    PartnershipStores stores{&gConnP, &gConnCAP, &gSecurity};
    return ChangePartnershipReference(stores, plan.oldRefNo, plan.newRefNo, tpui::Rights(moduleNo_));
}

void frmPartnershipInfoChangeRefNo::afterStored()
{
    RefreshPartnershipProfileList(false);
}

void frmPartnershipInfoChangeRefNo::closeEvent(QCloseEvent* event)
{
    // Nothing here is kept for later: closing asks nothing.
    event->accept();
}
