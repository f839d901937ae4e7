// The worksheet as a view of the model: loading, showing the model's figures, lists and control
// states, taking the user's edits into the model, the boxes' entry and leave discipline, the
// save's hooks and the close.

#include "computation/windows/frmIncomeCalculationEdit.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/loading.h"
#include "computation/engine/statutory.h"
#include "computation/linked_partnerships.h"
#include "computation/save/computation_store.h"
#include "computation/save/worksheet_lists.h"
#include "computation/save/worksheet_save.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/frmIncomeCalculation.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/StoreWork.h"
#include "shell/lookups/MduOmbri.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

frmIncomeCalculationEdit::~frmIncomeCalculationEdit()
{
    if (ws_ && observer_)
        ws_->removeObserver(observer_);
}

QWidget* frmIncomeCalculationEdit::control(const QString& name) const
{
    const std::string key = name == QLatin1String("txtIC") ? std::string("txtIc") : name.toStdString();
    const auto it = controls_.find(key);
    return it == controls_.end() ? nullptr : it->second.widget;
}

QLineEdit* frmIncomeCalculationEdit::box(const QString& name) const
{
    return qobject_cast<QLineEdit*>(control(name));
}

void frmIncomeCalculationEdit::setUpEditing()
{
    using C = Check;
    const std::pair<const char*, C> checked[] = {{"txtDiscount", C::W},
                                                 {"txtPremium", C::W},
                                                 {"txtAddition43", C::W},
                                                 {"txtIncomeTransferFrom", C::W},
                                                 {"txtCYPartnershipLoss", C::W},
                                                 {"txtInstalmentTransferTo", C::W2},
                                                 {"txtInstallmentsFrom", C::D},
                                                 {"txtSec110Dividend", C::D},
                                                 {"txtSec110Others", C::D},
                                                 {"txtSec132", C::D},
                                                 {"txtSec133", C::D},
                                                 {"txtPerintis", C::N},
                                                 {"txtPerintis_Exempted", C::N},
                                                 {"txtProspecting", C::N},
                                                 {"txtQualifyAgri", C::N},
                                                 {"txtPioneerLoss", C::N},
                                                 {"txtPioneerLossCF", C::N},
                                                 {"txtRAReinvest", C::N},
                                                 {"txtRAReinvest_P", C::Q}};
    for (const auto& [name, check] : checked) {
        QLineEdit* b = box(QLatin1String(name));
        checks_[b] = check;
        // The box keeps what leaving it writes, whole ringgit or two decimals: a typed figure with
        // more is refused by name rather than written rounded.
        if (auto* a = qobject_cast<AmountBox*>(b))
            a->setShownDecimals(check == C::W2 || check == C::D ? 2 : 0);
        OnLostFocus(b, [this, b] { box_LostFocus(b); });
    }
}

bool frmIncomeCalculationEdit::Form_Load(qint64 key, QWidget* caller)
{
    caller_ = caller;
    ctx_ = std::make_unique<computation::ComputationContext>(gConnMain);
    ctx_->capitalAllowance = gConnCA.isOpen() ? &gConnCA : nullptr;
    ctx_->partnership = gConnP.isOpen() ? &gConnP : nullptr;
    ctx_->partnershipCapitalAllowance = gConnCAP.isOpen() ? &gConnCAP : nullptr;
    ctx_->userId = gUserId;
    ws_ = std::make_unique<computation::Worksheet>(*ctx_);
    ws_->gComputationKey = QString::number(key);
    ws_->gSilentRecalc = false;

    observer_ = ws_->addObserver([this](std::string_view name) { onModelChanged(name); });
    loading_ = true;
    try {
        // Read before the figures, so that a change made while they load shows at the save.
        loaded_ = computation::ComputationVersion(gConnMain, key);
        computation::LoadWorksheet(*ws_);
    } catch (const platform::Failure& failure) {
        loading_ = false;
        forms::ReportFailure(failure);
        quietClose_ = true;
        close();
        return false;
    }
    loading_ = false;
    // The caller waits while the worksheet is open; a worksheet that could not be loaded never
    // opens and leaves it as it was.
    forms::disableCallerWhileOpen(this, caller);
    showAllFigures();
    applyNonResidentLayout();
    showLinkNotice();
    // A year whose dividends are single-tier counts none of them: the row says why it holds 0.
    static_cast<QLabel*>(control(QStringLiteral("lblDividend")))
        ->setText(law::dividendsExempt(ws_->text(computation::Fig::txtYA))
                      ? QStringLiteral("Dividend (single-tier: exempt)")
                      : QStringLiteral("Dividend"));
    // A year whose law limits no gift to 7 % of the aggregate income has no such line.
    const QString ya = ws_->text(computation::Fig::txtYA);
    const std::vector<int> limited = law::giftLinesWithinLimit(ya);
    const bool giftLimit =
        std::any_of(limited.begin(), limited.end(), [&](int k) { return law::giftLineApplies(ya, k); });
    for (const char* name : {"lblGiftsAboveLimit", "txtGiftsAboveLimit"})
        control(QLatin1String(name))->setVisible(giftLimit);
    SSTab1->setCurrentIndex(0);
    // Taken once the figures of the computation show: closing asks whether to save only after
    // the user changed one.
    SnapshotFormValues(this);
    return true;
}

void frmIncomeCalculationEdit::showLinkNotice()
{
    QString text;
    if (ctx_->partnership) {
        // A partnership database that cannot be read leaves the worksheet open, and says so.
        try {
            text = computation::ChangedSinceLinkedNotice(computation::PartnershipsChangedSinceLinked(
                gConnMain, *ctx_->partnership, ws_->gCurComputation.RefNo, ws_->gCurComputation.YA));
        } catch (const platform::Failure& failure) {
            text = QStringLiteral("Whether the linked partnership figures changed since the link could not be "
                                  "checked: %1")
                       .arg(failure.description());
        }
    }
    auto* notice = static_cast<QLabel*>(control(QStringLiteral("lblLinkNotice")));
    notice->setText(text);
    notice->setVisible(!text.isEmpty());
}

// --- model to view ---------------------------------------------------------------------------

void frmIncomeCalculationEdit::onModelChanged(std::string_view name)
{
    const std::string key(name);
    if (!loading_) {
        if (computation::figureCatalog().indexOf(name) >= 0)
            showFigure(key);
        else if (name == "lvNote")
            showNotes();
        else if (name == "lvOther")
            showOtherDeductions();
        else
            showList(name);
    }
    applyControlState(key);
}

void frmIncomeCalculationEdit::showFigure(const std::string& name)
{
    const auto it = controls_.find(name);
    if (it == controls_.end())
        return;
    const QString text = ws_->figure(QString::fromStdString(name));
    syncing_ = true;
    if (auto* a = qobject_cast<AmountBox*>(it->second.widget)) {
        a->showFigure(text);
    } else if (auto* b = qobject_cast<QLineEdit*>(it->second.widget)) {
        if (b->text() != text)
            b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(it->second.widget)) {
        l->setText(text.isEmpty() && name != "lbls132" && name != "lbls133" ? it->second.designText : text);
    } else if (auto* c = qobject_cast<QCheckBox*>(it->second.widget)) {
        c->setChecked(!text.trimmed().isEmpty() && text.trimmed() != QLatin1String("0"));
    }
    syncing_ = false;
}

void frmIncomeCalculationEdit::showAllFigures()
{
    const computation::FigureCatalog& catalog = computation::figureCatalog();
    for (int i = 0; i < catalog.size(); ++i)
        showFigure(std::string(computation::kFigureNames[i]));
    for (const char* list : computation::kSourceListNames)
        showList(list);
    showNotes();
    showOtherDeductions();
}

void frmIncomeCalculationEdit::showList(std::string_view name)
{
    const auto it = controls_.find(std::string(name));
    if (it == controls_.end())
        return;
    auto* tree = qobject_cast<QTreeWidget*>(it->second.widget);
    if (!tree)
        return;
    const computation::SourceLists lists = computation::sourceListsOf(*ws_);
    const computation::ListRows* rows = computation::listByName(lists, name);
    if (!rows)
        return;
    const int selected = tree->currentItem() ? tree->indexOfTopLevelItem(tree->currentItem()) : 0;
    tree->clear();
    for (const QStringList& r : *rows) {
        auto* item = new QTreeWidgetItem(tree, r);
        for (int c = 1; c < r.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // A list with rows always has one selected.
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(std::min(selected, tree->topLevelItemCount() - 1)));
}

void frmIncomeCalculationEdit::showNotes()
{
    syncing_ = true;
    lvNote->clear();
    for (const computation::NoteItem& n : ws_->lvNote)
        new QTreeWidgetItem(lvNote, {n.key, n.value});
    syncing_ = false;
}

void frmIncomeCalculationEdit::showOtherDeductions()
{
    syncing_ = true;
    lvOther->clear();
    for (const computation::OtherDeductionItem& o : ws_->lvOther)
        new QTreeWidgetItem(lvOther, {o.code, o.lineNo, o.note, o.amount});
    syncing_ = false;
}

namespace {

// The items of a hidden work list, one made from each row.
template <class Make>
auto itemsOf(const QTreeWidget* list, Make make)
{
    std::vector<decltype(make(list->topLevelItem(0)))> items;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        items.push_back(make(list->topLevelItem(i)));
    return items;
}

}  // namespace

void frmIncomeCalculationEdit::takeNotes()
{
    if (ws_)
        ws_->lvNote = itemsOf(lvNote, [](const QTreeWidgetItem* row) {
            return computation::NoteItem{row->text(0), row->text(1)};
        });
}

void frmIncomeCalculationEdit::takeOtherDeductions()
{
    if (ws_)
        ws_->lvOther = itemsOf(lvOther, [](const QTreeWidgetItem* row) {
            return computation::OtherDeductionItem{row->text(0), row->text(1), row->text(2), row->text(3)};
        });
}

void frmIncomeCalculationEdit::setLocked(QLineEdit* b, bool locked)
{
    forms::setReadOnlyBox(b, locked);
}

// A step set the state of a control: what it set goes over the window's design, and what no
// step ever set keeps its design. A control hidden by design that a step shows appears.
void frmIncomeCalculationEdit::applyControlState(const std::string& name)
{
    const computation::Worksheet::ControlState now = ws_->controlState(name);
    if (!now.enabled && !now.visible && !now.locked)
        return;
    State& applied = modelStates_[name];
    QWidget* w = control(QString::fromStdString(name));
    if (w) {
        if (now.enabled && now.enabled != applied.enabled)
            w->setEnabled(*now.enabled);
        if (now.visible && now.visible != applied.visible) {
            w->setVisible(*now.visible);
            // The special relief's caption goes with its box.
            if (name == "txtAggIncomeSR")
                control(QStringLiteral("Label11"))->setVisible(*now.visible);
        }
        if (now.locked && now.locked != applied.locked)
            if (auto* b = qobject_cast<QLineEdit*>(w))
                setLocked(b, *now.locked);
    }
    applied = {now.enabled, now.visible, now.locked};
}

// A non-resident's worksheet shows the tax at other rates instead of the scale's bands, and
// no reliefs.
void frmIncomeCalculationEdit::applyNonResidentLayout()
{
    if (!ws_->IsNonResident)
        return;
    auto show = [this](std::initializer_list<const char*> names, bool visible) {
        for (const char* n : names)
            control(QLatin1String(n))->setVisible(visible);
    };
    show({"Label92", "txtGrossIncome", "cmdView(8)", "txtSch1Tax", "Label36", "Label99", "txtSch1Amount", "txtSch1Rate",
          "cmdView(12)", "cmdIncTax", "Label95", "txtGrandTotalIncome", "cmdExemptionClaim", "lblScheduleOnTaxCharged"},
         true);
    show({"Label44", "Label45", "txtOnTheFirstAmount", "txtOnTheBalAmount", "Label28", "txtOnTheBalanceRate",
          "txtOnTheBalanceTax", "txtOnTheFirstTax", "cmdReliefs", "cmdSec132"},
         false);
    // The captions a step may have set already.
    auto caption = [this](const char* name) {
        return ws_->hasFigure(QLatin1String(name)) ? ws_->figure(QLatin1String(name)) : QString();
    };
    if (caption("Label16").isEmpty() || caption("Label16") == QLatin1String("Tax relief S132"))
        static_cast<QLabel*>(control(QStringLiteral("Label16")))->setText(QStringLiteral("Tax relief S130"));
    if (caption("Label101").isEmpty())
        static_cast<QLabel*>(control(QStringLiteral("Label101")))->setText(QStringLiteral("Rental"));
    setLocked(box(QStringLiteral("txtRelief")), true);
    const QString ya = ws_->text(computation::Fig::txtYA);
    const bool sec133 = law::hasNonResidentSection133(ya);
    const bool sec132 = law::hasNonResidentSection132(ya);
    control(QStringLiteral("Label15"))->setEnabled(sec133);
    setLocked(box(QStringLiteral("txtSec133")), !sec133);
    control(QStringLiteral("cmdSec133"))->setVisible(sec133);
    box(QStringLiteral("txtSec132"))->setEnabled(sec132);
    setLocked(box(QStringLiteral("txtSec132")), !sec132);
}

// --- view to model ---------------------------------------------------------------------------

void frmIncomeCalculationEdit::setFigureFromView(const QString& name, const QString& text)
{
    if (!ws_)
        return;
    forms::Reported([&] { ws_->setFigure(name, text); });
}

void frmIncomeCalculationEdit::boxEdited(QLineEdit* b, const QString& text)
{
    if (syncing_ || loading_ || !ws_)
        return;
    const QString name = b->objectName() == QLatin1String("txtIC") ? QStringLiteral("txtIc") : b->objectName();
    if (ws_->hasFigure(name))
        setFigureFromView(name, text);
}

void frmIncomeCalculationEdit::box_GotFocus(QLineEdit* b)
{
    b->selectAll();
}

// The box took the amount the user entered (an empty box is 0): the figure is written in the
// box's format, and a few boxes work out further figures.
void frmIncomeCalculationEdit::box_LostFocus(QLineEdit* b)
{
    const auto it = checks_.find(b);
    if (it == checks_.end() || !ws_)
        return;
    const Check check = it->second;
    const QString name = b->objectName();
    switch (check) {
        case Check::W:
        case Check::W2:
        case Check::D: {
            // With relief lines, the section 132 and 133 reliefs are worked out from them.
            if (name == QLatin1String("txtSec132") || name == QLatin1String("txtSec133"))
                forms::Reported([&] { computation::RefreshData(*ws_); });
            const double v = amount::parse(ws_->figure(name));
            setFigureFromView(name, check == Check::W ? amount::formatWhole(v) : amount::formatTwo(v));
            break;
        }
        case Check::N:
        case Check::Q:
            setFigureFromView(name, amount::formatWhole(amount::parse(ws_->figure(name))));
            break;
        case Check::None:
            break;
    }
}

// --- save and close --------------------------------------------------------------------------

bool frmIncomeCalculationEdit::saveAllowed() const
{
    return ws_ && forms::RecordEntryWindow::saveAllowed();
}

std::optional<store::Refusal> frmIncomeCalculationEdit::checkEntries()
{
    const computation::WorksheetSaveCheck check = computation::ConfirmWorksheetSave(*ws_);
    if (check.refusal)
        return store::Refusal{check.refusal->text, check.refusal->style, check.refusal->title};
    if (!check.question)
        return std::nullopt;
    // The question is asked only of a save that can go ahead: a computation changed or deleted
    // since the worksheet read it is said first, as its save would say it, and nothing is asked.
    std::optional<store::Answer> changed;
    // Read as a step of the save: a server gone away here says that nothing was saved.
    if (!forms::RunSaveStep([&] {
            if (!loaded_.isRead())
                return;
            const db::RecordVersion now = computation::ComputationVersion(ws_->db(), ws_->gComputationKey.toLongLong());
            if (now != loaded_)
                changed = store::Answer::changed(db::RecordChanged(!now.exists(), loaded_.changedParts(now)));
        }))
        return store::Refusal{};
    if (changed) {
        answerChanged(*changed);
        return store::Refusal{};
    }
    // No to the instalment question goes back to the worksheet without a further box.
    return forms::SilentRefusalUnless(msgbox::Show(*check.question) == msgbox::vbYes);
}

store::Answer frmIncomeCalculationEdit::store()
{
    return computation::SaveComputation(*ws_, &loaded_);
}

void frmIncomeCalculationEdit::reloadStored()
{
    // The worksheet is worked out again from what is stored now.
    const QPointer<QWidget> caller = caller_;
    const qint64 key = ws_->gComputationKey.toLongLong();
    if (observer_)
        ws_->removeObserver(observer_);
    observer_ = 0;
    ws_.reset();
    if (Form_Load(key, nullptr))
        caller_ = caller;
}

void frmIncomeCalculationEdit::closeEvent(QCloseEvent* event)
{
    if (quietClose_) {
        event->accept();
        return;
    }
    forms::RecordEntryWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The list shows the figures as they are stored now.
    if (frmIncomeCalculation* list = forms::loaded<frmIncomeCalculation>())
        forms::Reported([list] {
            list->lstView->clear();
            list->RefreshComputationList();
        });
}

bool frmIncomeCalculationEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblScheduleOnTaxCharged && event->type() == QEvent::MouseButtonRelease) {
        cmdSchedule_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
