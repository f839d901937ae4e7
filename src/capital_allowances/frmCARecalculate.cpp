#include "capital_allowances/frmCARecalculate.h"

#include "capital_allowances/ca_window_support.h"
#include "capital_allowances/opening_store.h"
#include "capital_allowances/recalculate.h"
#include "income/common/taxpayer_identity.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace capital_allowances;

namespace {

const QString kCaller = QStringLiteral("CA Recalculate");

}  // namespace

frmCARecalculate::frmCARecalculate() : SourceChoiceWindow("Posting")
{
    setObjectName(QStringLiteral("frmCARecalculate"));
    setWindowTitle(QStringLiteral("ReCalculate Capital Allowances"));
    auto* grid = new QGridLayout;
    makeSourceBoxes(this, grid, QStringLiteral("Reference No"));
    cmdRecalculate = tpui::NewButton(this, QStringLiteral("cmdRecalculate"), QStringLiteral("&ReCalculate"));
    action_ = cmdRecalculate;
    ProgressBar1 = forms::namedChild<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1, 1);
    bottom->addWidget(cmdRecalculate);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addStretch(1);
    v->addLayout(bottom);
    resize(forms::twipsToPixels(6200), forms::twipsToPixels(2600));

    wireSourceBoxes(false);
    OnLostFocus(cboRefNo, [this] { refNoLeft(); });
    OnLostFocus(cboYA, [this] { yearLeft(); });
    connect(cmdRecalculate, &QPushButton::clicked, this, &frmCARecalculate::cmdRecalculate_Click);
}

void frmCARecalculate::Form_Load(QWidget* caller)
{
    beginSourceLoad(caller);
    forms::Reported([&] {
        FillRefNoCombo(cboRefNo);
        FillYearCombo(cboYA);
    });
    cboRefNo->setCurrentText(gCurRefNo.trimmed());
    refNoChanged();
    cboYA->setCurrentText(gCurYA.trimmed());
    // At opening the module's right alone decides; the taxpayer's and the year's come into play
    // as soon as either box changes.
    ApplyPostingRight(QString(), QString());
}

void frmCARecalculate::refNoLeft()
{
    if (ca_ui::CompleteFromList(cboRefNo, taxpayer::LookupList::ReferenceNumber))
        applyRightIfGiven();
}

void frmCARecalculate::yearLeft()
{
    skipSourceCheck_ = !ca_ui::CompleteFromList(cboYA, taxpayer::LookupList::Year);
    if (!skipSourceCheck_)
        applyRightIfGiven();
}

void frmCARecalculate::searchClicked(tpui::LookupBar* bar)
{
    searchSourceBoxes(bar, kCaller);
}

bool frmCARecalculate::ValidateRecalculation()
{
    if (cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, msgbox::kCaution);
        cboRefNo->setFocus();
        return false;
    }
    if (cboSourceNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Source No. expected !"), msgbox::vbInformation, msgbox::kCaution);
        cboSourceNo->setFocus();
        return false;
    }
    return true;
}

void frmCARecalculate::cmdRecalculate_Click()
{
    if (!cmdRecalculate->isEnabled() || !ValidateRecalculation())
        return;
    cmdRecalculate->setEnabled(false);
    ProgressBar1->setValue(0);
    QString failure;
    {
        forms::WaitCursor wait;
        try {
            RecalculateCurrentAmounts(gConnMain, cboRefNo->currentText(), cboSourceNo->currentText(),
                                      cboYA->currentText(), tpui::Rights(moduleNo_),
                                      [this](int p) { ProgressBar1->setValue(p); });
        } catch (const Refused& r) {
            failure = r.refusal().message;
        } catch (const platform::Failure& f) {
            failure = f.description();
        } catch (const std::runtime_error& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    cmdRecalculate->setEnabled(true);
    if (!failure.isEmpty()) {
        // Nothing was rewritten: the run is one transaction.
        msgbox::MsgBox(failure, msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    msgbox::MsgBox(QStringLiteral("Capital Allowances recalculated !"), msgbox::vbInformation);
    ProgressBar1->setValue(0);
}

// The recalculation has a menu item of its own (the component stand-in's "RECALCULATE" entry),
// with its own module number for the rights.
void registerCARecalculateWindow()
{
    ca_ui::RegisterComponentWindow<frmCARecalculate>("RECALCULATE");
}
