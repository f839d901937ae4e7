#include "capital_allowances/frmCARecalculate.h"

#include "capital_allowances/ca_window_support.h"
#include "capital_allowances/opening_store.h"
#include "capital_allowances/recalculate.h"
#include "income/common/taxpayer_identity.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/mduFinderB.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/lookups.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace capital_allowances;

namespace {

const QString kCaution = QStringLiteral("Caution");
const QString kCaller = QStringLiteral("CA Recalculate");

}  // namespace

frmCARecalculate::frmCARecalculate()
{
    setObjectName(QStringLiteral("frmCARecalculate"));
    setWindowTitle(QStringLiteral("ReCalculate Capital Allowances"));
    lblPrefix = tpui::NewLabel(this, QString(), true);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    lblPrefix->setMinimumWidth(forms::twipsToPixels(400));
    cboRefNo = ca_ui::NewCodeCombo(this, "cboRefNo");
    cboYA = ca_ui::NewCodeCombo(this, "cboYA");
    cboSourceNo = ca_ui::NewCodeCombo(this, "cboSourceNo");
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    Toolbar3 = new tpui::LookupBar(this, QStringLiteral("Toolbar3"), false);
    Toolbar2 = new tpui::LookupBar(this, QStringLiteral("Toolbar2"), false);
    cmdRecalculate = tpui::NewButton(this, QStringLiteral("cmdRecalculate"), QStringLiteral("&ReCalculate"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    auto* grid = new QGridLayout;
    auto line = [&](int row, const char* caption, QWidget* before, QComboBox* box, QWidget* bar) {
        grid->addWidget(tpui::NewLabel(this, QLatin1String(caption)), row, 0);
        if (before)
            grid->addWidget(before, row, 1);
        grid->addWidget(box, row, 2);
        grid->addWidget(bar, row, 3);
    };
    line(0, "Reference No", lblPrefix, cboRefNo, Toolbar1);
    line(1, "Year of Assessment", nullptr, cboYA, Toolbar3);
    line(2, "Source No.", nullptr, cboSourceNo, Toolbar2);
    grid->setColumnStretch(2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1, 1);
    bottom->addWidget(cmdRecalculate);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addStretch(1);
    v->addLayout(bottom);
    resize(forms::twipsToPixels(6200), forms::twipsToPixels(2600));

    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] { refNoChanged(); });
    OnLostFocus(cboRefNo, [this] { refNoLeft(); });
    connect(cboYA, &QComboBox::currentTextChanged, this, [this] { applyRightIfGiven(); });
    OnLostFocus(cboYA, [this] { yearLeft(); });
    ca_ui::FillSourcesOnFocus({lblPrefix, cboRefNo, cboYA, cboSourceNo});
    OnLostFocus(cboSourceNo, [this] { sourceLeft(); });
    for (tpui::LookupBar* bar : {Toolbar1, Toolbar3, Toolbar2})
        bar->onButton = [this, bar](const QString& key) {
            if (key == QLatin1String("Search"))
                Toolbar_ButtonClick(bar);
        };
    connect(cmdRecalculate, &QPushButton::clicked, this, &frmCARecalculate::cmdRecalculate_Click);
}

void frmCARecalculate::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    if (caller)
        forms::disableCallerWhileOpen(this, caller);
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

void frmCARecalculate::ApplyPostingRight(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(cmdRecalculate, moduleNo_, ya, refNo, QStringLiteral("Posting"));
}

void frmCARecalculate::applyRightIfGiven()
{
    if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
        ApplyPostingRight(cboYA->currentText(), cboRefNo->currentText());
}

void frmCARecalculate::refNoChanged()
{
    ca_ui::ShowTaxpayerPrefix({lblPrefix, cboRefNo, cboYA, cboSourceNo});
    applyRightIfGiven();
}

void frmCARecalculate::refNoLeft()
{
    if (ca_ui::CompleteFromList(cboRefNo, taxpayer::LookupList::ReferenceNumber))
        applyRightIfGiven();
}

void frmCARecalculate::yearLeft()
{
    // A refused year: the source box, left next, does not say it again.
    SkipSourceCheck = !ca_ui::CompleteFromList(cboYA, taxpayer::LookupList::Year);
    if (!SkipSourceCheck)
        applyRightIfGiven();
}

void frmCARecalculate::sourceLeft()
{
    if (SkipSourceCheck) {
        // The year box has just said why; the source does not say it again.
        SkipSourceCheck = false;
        return;
    }
    ca_ui::CheckSourceLeft({lblPrefix, cboRefNo, cboYA, cboSourceNo}, false);
}

void frmCARecalculate::Toolbar_ButtonClick(tpui::LookupBar* bar)
{
    const ca_ui::SourceBoxes boxes{lblPrefix, cboRefNo, cboYA, cboSourceNo};
    forms::Reported([&] {
        if (bar == Toolbar1)
            ca_ui::SearchTaxpayer(boxes, kCaller);
        else if (bar == Toolbar3)
            ca_ui::SearchYear(boxes, kCaller);
        else
            ca_ui::SearchSource(boxes, kCaller);
    });
}

bool frmCARecalculate::ValidateRecalculation()
{
    if (cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, kCaution);
        cboRefNo->setFocus();
        return false;
    }
    if (cboSourceNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Source No. expected !"), msgbox::vbInformation, kCaution);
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RecalculateCurrentAmounts(gConnMain, cboRefNo->currentText(), cboSourceNo->currentText(), cboYA->currentText(),
                                  tpui::Rights(moduleNo_), [this](int p) { ProgressBar1->setValue(p); });
    } catch (const Refused& r) {
        failure = r.refusal().message;
    } catch (const db::DbError& e) {
        failure = e.description();
    } catch (const std::runtime_error& e) {
        failure = QString::fromStdString(e.what());
    }
    QApplication::restoreOverrideCursor();
    cmdRecalculate->setEnabled(true);
    if (!failure.isEmpty()) {
        // Nothing was rewritten: the run is one transaction.
        msgbox::MsgBox(failure, msgbox::vbExclamation, kCaution);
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
