#include "taxpayer/SourceDialog.h"

#include "platform/msgbox.h"
#include "platform/db.h"
#include "platform/schema.h"
#include "reference/ReferenceCombos.h"
#include "reference/frmBusinessCode.h"
#include "shell/MainModule.h"
#include "shell/mduFinderB.h"
#include "shell/ChangeTracking.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MduOmbri.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/frmClientFileDetailsAdd.h"
#include "taxpayer/frmClientFileDetailsEdit.h"
#include "taxpayer/lookups.h"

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

bool SourceDialog::callerHasTaxpayer() const
{
    if (!callerRefNo().isEmpty())
        return true;
    msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbExclamation, QStringLiteral("Caution"));
    return false;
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

bool SourceDialog::storeAdded(const std::function<std::optional<taxpayer::Refusal>(ProfileSourceLists&)>& intoList,
                              const std::function<std::optional<taxpayer::Refusal>()>& storeNow)
{
    try {
        std::optional<taxpayer::Refusal> refusal;
        if (listMode()) {
            ProfileSourceLists* profile = targetProfile();
            if (!profile)
                return false;
            refusal = intoList(*profile);
        } else {
            if (!callerHasTaxpayer())
                return false;
            refusal = storeNow();
        }
        if (refusal) {
            tpui::ShowRefusal(this, *refusal);
            return false;
        }
    } catch (const schema::ValueTooLong& tooLong) {
        msgbox::MsgBox(tooLong.message(), msgbox::vbExclamation, QStringLiteral("Caution"));
        return false;
    } catch (const db::DbError& failure) {
        tpui::ReportFailure(failure.description());
        return false;
    }
    return true;
}

int SourceDialog::addYearAndSourceRows(QGridLayout* g, int r, bool edit)
{
    if (edit) {
        txtYA = tpui::NewBox(this, QStringLiteral("txtYA"));
        tpui::Lock(txtYA);
        g->addWidget(tpui::NewLabel(this, QStringLiteral("Year of Assessment")), r, 0);
        g->addWidget(txtYA, r++, 1);
    } else {
        lstView = tpui::NewList(this, QStringLiteral("lstView"), {QStringLiteral("Year of Assessment")}, {2000});
        lstView->setMaximumHeight(forms::twipsToPixels(1800));
        cmdSelectAll = tpui::NewButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("Select &All"));
        cmdDeselectAll = tpui::NewButton(this, QStringLiteral("cmdDeselectAll"), QStringLiteral("&De-Select All"));
        g->addWidget(lstView, r, 0, 1, 2);
        auto* buttons = new QWidget(this);
        auto* v = new QVBoxLayout(buttons);
        v->addWidget(cmdSelectAll);
        v->addWidget(cmdDeselectAll);
        v->addStretch(1);
        g->addWidget(buttons, r++, 2);
        connect(cmdSelectAll, &QPushButton::clicked, this, [this] { tpui::TickAll(lstView, true); });
        connect(cmdDeselectAll, &QPushButton::clicked, this, [this] { tpui::TickAll(lstView, false); });
    }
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
            msgbox::MsgBox(QStringLiteral("Not a valid number !"), msgbox::vbCritical, QStringLiteral("Caution"));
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

void SourceDialog::closeUpdated(bool allOfSource)
{
    msgbox::MsgBox(allOfSource ? QStringLiteral("All Record Updated !") : QStringLiteral("Record Updated !"),
                   msgbox::vbInformation);
    gSaveOK = true;
    SnapshotFormValues(this);
    close();
}

void SourceDialog::checkBusinessCode(QComboBox* combo)
{
    if (combo->currentText().isEmpty())
        return;
    try {
        if (const auto found = taxpayer::LookupBusinessCode(gConnMain, combo->currentText())) {
            combo->setEditText(found->code + QStringLiteral(" - ") + found->type);
            return;
        }
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return;
    }
    msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, QStringLiteral("Caution"));
    combo->setFocus();
}

void SourceDialog::businessCodeButton(QComboBox* combo, const QString& key)
{
    try {
        if (!combo->currentText().isEmpty() && !taxpayer::LookupBusinessCode(gConnMain, combo->currentText()))
            combo->setEditText(QString());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return;
    }
    if (key == QLatin1String("New")) {
        // A code added there is offered here at once, the text typed so far kept.
        auto* add = codetable::ShowEntry<frmBusinessCodeAdd>(this);
        if (add && add->opener == this)
            add->onSaved = [combo = QPointer<QComboBox>(combo)] {
                if (!combo)
                    return;
                try {
                    RefillKeepingText(combo, FillBusinessCodeCombo);
                } catch (const db::DbError& e) {
                    tpui::ReportFailure(e.description());
                }
            };
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = combo;
        FindBusinessCode();
    }
}
