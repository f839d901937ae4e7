#include "taxpayer/windows/SourceDialog.h"

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables/frmBusinessCode.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFileDetailsAdd.h"
#include "taxpayer/windows/frmClientFileDetailsEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

bool SourceDialog::listMode() const
{
    const QString name = tpui::WindowName(caller_);
    return name == QLatin1String("frmClientFileDetailsAdd") || name == QLatin1String("frmClientFileDetailsEdit");
}

ProfileSourceLists* SourceDialog::targetProfile() const
{
    if (gProfileIsNew)
        return forms::loaded<frmClientFileDetailsAdd>();
    return forms::loaded<frmClientFileDetailsEdit>();
}

QString SourceDialog::callerRefNo() const
{
    auto* combo = tpui::CallerControl<QComboBox>(caller_, QStringLiteral("cboRefNo"));
    return combo ? combo->currentText().trimmed() : QString();
}

QString SourceDialog::callerPrefix() const
{
    auto* label = tpui::CallerControl<QLabel>(caller_, QStringLiteral("lblPrefix"));
    return label ? label->text().trimmed() : QString();
}

std::optional<taxpayer::Refusal> SourceDialog::refusalWithoutTaxpayer() const
{
    if (listMode() || !callerRefNo().isEmpty())
        return std::nullopt;
    taxpayer::Refusal r;
    r.message = QStringLiteral("Reference No. expected !");
    r.style = msgbox::vbExclamation;
    return r;
}

void SourceDialog::takeCaller(QWidget* caller)
{
    caller_ = caller;
    forms::disableCallerWhileOpen(this, caller);
}

void SourceDialog::closeEvent(QCloseEvent* event)
{
    if (askBeforeClosing_ && ConfirmSaveChanges(this))
        event->ignore();
    else
        event->accept();
}

store::Answer SourceDialog::storeAdded(
    const std::function<std::optional<taxpayer::Refusal>(ProfileSourceLists&)>& intoList,
    const std::function<store::Answer()>& storeNow)
{
    if (!listMode())
        return storeNow();
    ProfileSourceLists* profile = targetProfile();
    if (!profile)
        return store::Answer::refused({});
    if (std::optional<taxpayer::Refusal> refusal = intoList(*profile))
        return store::Answer::refused(*refusal);
    return store::Answer::stored();
}

int SourceDialog::addYearRows(QGridLayout* g, int r, bool edit, bool selectButtons)
{
    if (edit) {
        txtYA = tpui::NewBox(this, QStringLiteral("txtYA"));
        tpui::Lock(txtYA);
        g->addWidget(tpui::NewLabel(this, QStringLiteral("Year of Assessment")), r, 0);
        g->addWidget(txtYA, r, 1);
        return r + 1;
    }
    lstView = tpui::NewList(this, QStringLiteral("lstView"), {QStringLiteral("Year of Assessment")}, {2000});
    lstView->setMaximumHeight(forms::twipsToPixels(1800));
    if (selectButtons) {
        cmdSelectAll = tpui::NewButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("Select &All"));
        cmdDeselectAll = tpui::NewButton(this, QStringLiteral("cmdDeselectAll"), QStringLiteral("&De-Select All"));
    }
    g->addWidget(lstView, r, 0, 1, 2);
    if (selectButtons) {
        auto* buttons = new QWidget(this);
        auto* v = new QVBoxLayout(buttons);
        v->addWidget(cmdSelectAll);
        v->addWidget(cmdDeselectAll);
        v->addStretch(1);
        g->addWidget(buttons, r, 2);
        connect(cmdSelectAll, &QPushButton::clicked, this, [this] { tpui::TickAll(lstView, true); });
        connect(cmdDeselectAll, &QPushButton::clicked, this, [this] { tpui::TickAll(lstView, false); });
    }
    return r + 1;
}

int SourceDialog::addYearAndSourceRows(QGridLayout* g, int r, bool edit)
{
    r = addYearRows(g, r, edit, true);
    txtSourceNo = tpui::NewBox(this, QStringLiteral("txtSourceNo"), 3);
    g->addWidget(tpui::NewLabel(this, edit ? QStringLiteral("Source No.") : QStringLiteral("Source No")), r, 0);
    g->addWidget(txtSourceNo, r++, 1);
    if (edit) {
        tpui::Lock(txtSourceNo);
    } else {
        InstallKeyFilter(txtSourceNo, FilterDigitKey);
        OnLostFocus(txtSourceNo, [this] {
            if (txtSourceNo->text().isEmpty() || taxpayer::SourceNumberValue(txtSourceNo->text()))
                return;
            msgbox::MsgBox(QStringLiteral("Not a valid number !"), msgbox::vbCritical, msgbox::kCaution);
            txtSourceNo->clear();
            txtSourceNo->setFocus();
        });
    }
    return r;
}

int SourceDialog::addBusinessRow(QGridLayout* g, int r, QComboBox*& combo, tpui::LookupBar*& toolbar)
{
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cboBusiness"));
    combo->setEditable(true);
    combo->setMinimumWidth(forms::twipsToPixels(4500));
    toolbar = new tpui::LookupBar(this, QStringLiteral("Toolbar2"));
    QWidget* w = tpui::FillingRow(this, {combo, toolbar});
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Type of Business")), r, 0);
    g->addWidget(w, r++, 1, 1, 2);
    return r;
}

QString SourceDialog::updatedMessage(bool allOfSource)
{
    return allOfSource ? QStringLiteral("All Record Updated !") : QStringLiteral("Record Updated !");
}

void SourceDialog::closeUpdated(bool allOfSource)
{
    msgbox::MsgBox(updatedMessage(allOfSource), msgbox::vbInformation);
    gSaveOK = true;
    SnapshotFormValues(this);
    close();
}

void SourceDialog::checkBusinessCode(QComboBox* combo)
{
    if (combo->currentText().isEmpty())
        return;
    std::optional<taxpayer::BusinessChoice> found;
    if (!forms::Reported([&] { found = taxpayer::LookupBusinessCode(gConnMain, combo->currentText()); }))
        return;
    if (found) {
        combo->setEditText(found->code + QStringLiteral(" - ") + found->type);
        return;
    }
    msgbox::MsgBox(notfound::Message(notfound::Kind::BusinessCode, combo->currentText().section(QLatin1Char('-'), 0, 0),
                                     notfound::Match::Whole),
                   msgbox::vbExclamation, msgbox::kCaution);
    combo->setFocus();
}

void SourceDialog::businessCodeButton(QComboBox* combo, const QString& key)
{
    if (!forms::Reported([&] {
            if (!combo->currentText().isEmpty() && !taxpayer::LookupBusinessCode(gConnMain, combo->currentText()))
                combo->setEditText(QString());
        }))
        return;
    if (key == QLatin1String("New")) {
        // A code added there is offered here at once, the text typed so far kept.
        auto* add = codetable::ShowEntry<frmBusinessCodeAdd>(this);
        if (add && add->opener == this)
            add->onSaved = [combo = QPointer<QComboBox>(combo)] {
                if (!combo)
                    return;
                forms::Reported([&] { RefillKeepingText(combo, FillBusinessCodeCombo); });
            };
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = combo;
        FindBusinessCode();
    }
}
