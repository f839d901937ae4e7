#include "taxpayer/windows/frmClientFileDetailsAdd.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace taxpayer;

frmClientFileDetailsAdd::frmClientFileDetailsAdd() : ProfileWindow(ProfileMode::Add) {}

frmClientFileDetailsAdd* frmClientFileDetailsAdd::Open(QWidget* opener)
{
    if (auto* open = forms::loaded<frmClientFileDetailsAdd>()) {
        forms::showModeless(open);
        return open;
    }
    auto* w = forms::form<frmClientFileDetailsAdd>();
    w->Form_Load(opener);
    forms::ShowListForm(w);
    return w;
}

void frmClientFileDetailsAdd::Form_Load(QWidget* opener)
{
    opener_ = opener;
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, opener);
    presetWindow();
    SnapshotFormValues(this);
}

store::Answer frmClientFileDetailsAdd::saveProfile(TaxpayerProfile& p)
{
    return SaveNewProfile(gConnMain, p, tpui::Rights(moduleNo_), msgbox::Show);
}

void frmClientFileDetailsAdd::recordStored(const store::Answer&)
{
    savedRefNo_ = JoinRefNo(txtRefNo1->text(), txtRefNo2->text(), txtRefNo3->text());
}

void frmClientFileDetailsAdd::readyForNext()
{
    // The next taxpayer starts empty: no spouse, no sources, no billing of the one just saved.
    TaxpayerProfile fresh = TaxpayerProfile::forNewTaxpayer();
    fresh.collected = readProfile().collected;
    showProfile(fresh);
    SSTab1->setCurrentIndex(0);
    refreshOpener(savedRefNo_);
    presetWindow();
}

void frmClientFileDetailsAdd::refreshOpener(const QString& refNo)
{
    QWidget* opener = opener_;
    if (!opener)
        return;
    const QString name = opener->objectName();
    forms::Reported([&] {
        if (name == QLatin1String("frmClientFileDetails")) {
            SetCurrentTaxpayer(refNo);
            if (auto* search = tpui::CallerControl<QLineEdit>(opener, QStringLiteral("txtSearch")))
                search->setText(refNo.trimmed());
            return;  // the list refills on the save's signal
        }
        // The capital-allowance windows offer the new number from now on, showing what they showed.
        for (const char* w : {"frmCapitalAllowancesAdditionAdd", "frmCapitalAllowancesDisposalAdd",
                              "frmCapitalAllowancesOpeningAdd", "frmCapitalAllowancesSummary"}) {
            if (name != QLatin1String(w))
                continue;
            if (auto* combo = tpui::CallerControl<QComboBox>(opener, QStringLiteral("cboRefNo"))) {
                const QString kept = combo->currentText();
                FillRefNoCombo(combo);
                combo->setCurrentText(kept.trimmed());
            }
        }
    });
}
