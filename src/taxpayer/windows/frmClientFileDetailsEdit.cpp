#include "taxpayer/windows/frmClientFileDetailsEdit.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "taxpayer/windows/TaxpayerWindows.h"

using namespace taxpayer;

frmClientFileDetailsEdit::frmClientFileDetailsEdit() : ProfileWindow(ProfileMode::Edit) {}

frmClientFileDetailsEdit* frmClientFileDetailsEdit::Open(QWidget* opener, const QString& refNo)
{
    if (auto* open = forms::loaded<frmClientFileDetailsEdit>()) {
        forms::showModeless(open);
        return open;
    }
    auto* w = forms::form<frmClientFileDetailsEdit>();
    if (!w->Form_Load(opener, refNo)) {
        // Never shown: it goes without a save question, and its opener is enabled again.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->deleteLater();
        return nullptr;
    }
    forms::ShowListForm(w);
    return w;
}

bool frmClientFileDetailsEdit::Form_Load(QWidget* opener, const QString& refNo)
{
    opener_ = opener;
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, opener);
    presetWindow();
    std::optional<TaxpayerProfile> profile;
    refNo_ = refNo;
    if (!forms::Reported([&] {
            version_ = ProfileVersion(gConnMain, refNo);
            profile = LoadProfile(gConnMain, refNo);
        }))
        return false;
    if (!profile) {
        // Deleted on another workstation since the list was filled.
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    showProfile(*profile);
    SnapshotFormValues(this);
    return true;
}

store::Answer frmClientFileDetailsEdit::saveProfile(TaxpayerProfile& p)
{
    // The profile's save rewrites the sources and copies of every year of the taxpayer: any lock
    // that covers him refuses it, and says which.
    if (auto refusal = tpui::WholeTaxpayerRefusal(moduleNo_, p.joinedRefNo(), QStringLiteral("Edit")))
        return store::Answer::refused(*refusal);
    return SaveEditedProfile(gConnMain, p, tpui::Rights(moduleNo_), &version_);
}

void frmClientFileDetailsEdit::afterStored()
{
    mainwindow::refreshCaption();
}

void frmClientFileDetailsEdit::reloadStored()
{
    forms::Reported([this] {
        version_ = ProfileVersion(gConnMain, refNo_);
        if (const std::optional<TaxpayerProfile> stored = LoadProfile(gConnMain, refNo_))
            showProfile(*stored);
    });
}
