#include "taxpayer/SourceDialog.h"

#include "platform/msgbox.h"
#include "platform/db.h"
#include "platform/schema.h"
#include "shell/ChangeTracking.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/frmClientFileDetailsAdd.h"
#include "taxpayer/frmClientFileDetailsEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>

bool SourceDialog::listMode() const
{
    const QString name = tpui::WindowName(caller_);
    return name == QLatin1String("frmClientFileDetailsAdd") || name == QLatin1String("frmClientFileDetailsEdit");
}

ProfileWindow* SourceDialog::targetProfile() const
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

bool SourceDialog::storeAdded(const std::function<std::optional<taxpayer::Refusal>(ProfileWindow&)>& intoList,
                              const std::function<std::optional<taxpayer::Refusal>()>& storeNow)
{
    try {
        std::optional<taxpayer::Refusal> refusal;
        if (listMode()) {
            ProfileWindow* profile = targetProfile();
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
