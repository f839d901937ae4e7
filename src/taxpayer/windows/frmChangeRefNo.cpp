#include "taxpayer/windows/frmChangeRefNo.h"

#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "session/MainModule.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace taxpayer;

namespace {

// The number boxes take digits and the point only.
void filterNumberKey(int& key)
{
    if (!((key >= '0' && key <= '9') || key == '.' || key == 8)) {
        key = kRefusedKey;
        msgbox::Beep();
    }
}

}  // namespace

frmChangeRefNo::frmChangeRefNo()
{
    setObjectName(QStringLiteral("frmChangeRefNo"));
    setWindowTitle(QStringLiteral("Change Reference No."));
    auto* g = new QGridLayout(this);

    cboRefNo = NewDropDownCombo(this, QStringLiteral("cboRefNo"), 2500);
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    lblPrefixOld = tpui::NewLabel(this, QString(), true);
    lblPrefixOld->setObjectName(QStringLiteral("lblPrefixOld"));
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Old Reference No.")), 0, 0);
    g->addWidget(lblPrefixOld, 0, 1);
    g->addWidget(tpui::InRow(this, {cboRefNo, Toolbar1}), 0, 2);

    g->addWidget(tpui::NewLabel(this, QStringLiteral("New Reference No.")), 1, 0);
    g->addWidget(newNumberRow(cboPrefixNew, QStringLiteral("cboPrefixNew"), txtNewRefNo, QStringLiteral("txtNewRefNo")),
                 1, 2);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Confirm New Reference No.")), 2, 0);
    g->addWidget(newNumberRow(cboPrefixConfirm, QStringLiteral("cboPrefixConfirm"), txtConfirmNewRefNo,
                              QStringLiteral("txtConfirmNewRefNo")),
                 2, 2);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, 3, 2, Qt::AlignRight);

    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Click(); });
    connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Click(); });
    FillOnDropDown(cboRefNo, [this] { FillRefNoCombo(cboRefNo); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    OnLostFocus(cboPrefixNew, [this] { prefixLostFocus(cboPrefixNew); });
    OnLostFocus(cboPrefixConfirm, [this] { prefixLostFocus(cboPrefixConfirm); });
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

// A reference number to type: its prefix and its three parts.
QWidget* frmChangeRefNo::newNumberRow(QComboBox*& prefix, const QString& prefixName, QLineEdit** parts,
                                      const QString& partName)
{
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    prefix = new QComboBox(w);
    prefix->setObjectName(prefixName);
    prefix->setEditable(true);
    prefix->setMaximumWidth(forms::twipsToPixels(900));
    const int widths[] = {20, 2, 1};
    for (int i = 0; i < 3; ++i) {
        parts[i] = tpui::NewBox(w, QStringLiteral("%1(%2)").arg(partName).arg(i), widths[i]);
        InstallKeyFilter(parts[i], filterNumberKey);
        SelectAllOnFocus(parts[i]);
    }
    parts[1]->setMaximumWidth(forms::twipsToPixels(500));
    parts[2]->setMaximumWidth(forms::twipsToPixels(400));
    h->addWidget(prefix);
    h->addWidget(parts[0]);
    h->addWidget(tpui::NewLabel(w, QStringLiteral("-")));
    h->addWidget(parts[1]);
    h->addWidget(tpui::NewLabel(w, QStringLiteral("(")));
    h->addWidget(parts[2]);
    h->addWidget(tpui::NewLabel(w, QStringLiteral(")")));
    h->addStretch(1);
    return w;
}

void frmChangeRefNo::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    lblPrefixOld->clear();
    cboRefNo->setEditText(gCurRefNo.trimmed());
    for (QComboBox* c : {cboPrefixNew, cboPrefixConfirm}) {
        FillRefPrefixCombo(c);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    tpui::EnableForRight(cmdSave, moduleNo_, QString(), QString(), QStringLiteral("Edit"));
}

void frmChangeRefNo::ApplyAddRight(const QString& year, const QString& refNo)
{
    tpui::EnableForRight(cmdSave, moduleNo_, year, refNo, QStringLiteral("Add"));
}

void frmChangeRefNo::cboRefNo_Click()
{
    const QString text = cboRefNo->currentText();
    if (text.isEmpty())
        return;
    if (!forms::Reported([&] {
            if (const auto found = FindTaxpayer(gConnMain, text))
                lblPrefixOld->setText(found->prefix);
        }))
        return;
    ApplyAddRight(QString(), text);
}

void frmChangeRefNo::cboRefNo_LostFocus()
{
    forms::Reported([&] {
        const auto first = tpui::CompleteFromList(cboRefNo, LookupList::ReferenceNumber);
        if (!first)
            return;
        if (const auto found = FindTaxpayer(gConnMain, *first))
            lblPrefixOld->setText(found->prefix);
    });
}

void frmChangeRefNo::Toolbar1_ButtonClick(const QString& key)
{
    if (!forms::Reported([&] { tpui::ClearUnlessListed(cboRefNo, LookupList::ReferenceNumber); }))
        return;
    if (key == QLatin1String("Search")) {
        gFinderTarget = cboRefNo;
        FindTaxpayer(QString(), QStringLiteral("Change Reference No"));
    }
}

void frmChangeRefNo::prefixLostFocus(QComboBox* combo)
{
    const QString text = combo->currentText().toUpper();
    combo->setEditText(text);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || taxpayer::IsRefPrefix(trimmed))
        return;
    msgbox::MsgBox(QStringLiteral("OG/SG expected !"), msgbox::vbCritical, msgbox::kCaution);
    combo->setEditText(QString());
    combo->setFocus();
}

void frmChangeRefNo::closeEvent(QCloseEvent* event)
{
    event->accept();
}

NewReference frmChangeRefNo::enteredReference() const
{
    NewReference entry;
    entry.prefix = cboPrefixNew->currentText();
    entry.part1 = txtNewRefNo[0]->text();
    entry.part2 = txtNewRefNo[1]->text();
    entry.part3 = txtNewRefNo[2]->text();
    entry.confirmPrefix = cboPrefixConfirm->currentText();
    entry.confirm1 = txtConfirmNewRefNo[0]->text();
    entry.confirm2 = txtConfirmNewRefNo[1]->text();
    entry.confirm3 = txtConfirmNewRefNo[2]->text();
    return entry;
}

std::optional<store::Refusal> frmChangeRefNo::checkEntries()
{
    oldRefNo_ = cboRefNo->currentText().trimmed();
    entry_ = enteredReference();
    prefixOnly_ = false;
    // The change rewrites every year of the taxpayer: any lock that covers him refuses it.
    if (!oldRefNo_.isEmpty())
        for (const char* function : {"Add", "Edit"})
            if (auto refusal = tpui::WholeTaxpayerRefusal(moduleNo_, oldRefNo_, QString::fromLatin1(function)))
                return refusal;
    return tpui::CheckedEntries([this]() -> std::optional<Refusal> {
        plan_ = PlanReferenceChange(gConnMain, oldRefNo_, entry_);
        switch (plan_.kind) {
            case ReferenceChangePlan::Stop:
                return Refusal{};
            case ReferenceChangePlan::Refused:
                return plan_.refusal;
            case ReferenceChangePlan::AskPrefixOnly:
                if (msgbox::MsgBox(plan_.question, msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) != msgbox::vbYes) {
                    // No: the user corrects the number.
                    return Refusal{.control = txtNewRefNo[0]->objectName()};
                }
                prefixOnly_ = true;
                break;
            case ReferenceChangePlan::Rewrite:
                break;
        }
        return std::nullopt;
    });
}

store::Answer frmChangeRefNo::store()
{
    TaxpayerStores stores = tpui::Stores();
    try {
        outcome_ = ChangeReferenceNumber(stores, oldRefNo_, entry_, prefixOnly_, tpui::Rights(moduleNo_));
    } catch (const schema::ValueTooLong& e) {
        Refusal tooLong;
        tooLong.message = e.message();
        tooLong.style = msgbox::vbExclamation;
        return store::Answer::refused(tooLong);
    }
    if (!outcome_.done && !outcome_.notReached.isEmpty()) {
        // Nothing was changed: every database the change writes must be reached first.
        QStringList named;
        for (const QString& dsn : outcome_.notReached) {
            const QString caption = schema::databaseNamed(dsn);
            named << (caption == dsn ? dsn : QStringLiteral("%1 (%2)").arg(caption, dsn));
        }
        Refusal r;
        r.message = QStringLiteral(
                        "The Reference No. was not changed: %1 %2 not connected, and the taxpayer's rows there "
                        "would keep the old number. Connect %3 and change the number again.")
                        .arg(named.join(QStringLiteral(" and ")),
                             named.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                             named.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        r.style = msgbox::vbExclamation;
        return store::Answer::refused(r);
    }
    if (!outcome_.done) {
        Refusal r = tpui::RefusalOfWholeTaxpayer(moduleNo_, oldRefNo_, QStringLiteral("Add"));
        if (r.message.startsWith(NoRightRefusal().message))
            r = tpui::RefusalOfWholeTaxpayer(moduleNo_, oldRefNo_, QStringLiteral("Edit"));
        return store::Answer::refused(r);
    }
    return store::Answer::stored();
}

void frmChangeRefNo::recordStored(const store::Answer&)
{
    // The working taxpayer follows its number, as its default-account file does.
    if (gCurRefNo.trimmed() == oldRefNo_)
        SetCurrentTaxpayer(prefixOnly_ ? oldRefNo_ : plan_.newRefNo);
}

void frmChangeRefNo::afterStored()
{
    tpui::ReportLeftUndone(outcome_);
}
