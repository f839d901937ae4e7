/*
 * Lists the balance sheets and runs the window in which one is added or edited. The add mode works
 * through a key of year, reference number and business source: each change of it is compared with
 * the remembered Prev values, and may reset the amounts, look for a sheet already kept and fetch
 * the capital brought forward. The edit mode loads a stored sheet under a fixed key. In both, the
 * amounts live in boxes_ under their box names, recompute derives the totals from them, and
 * sheet() gathers everything for the balance check and the save.
 */
#include "income/balance_sheet/BalanceSheetWindows.h"

#include "income/adjusted/adjusted_store.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_lines.h"
#include "income/common/header_controls.h"
#include "income/common/record_windows.h"
#include "income/common/taxpayer_identity.h"
#include "income/profit_loss/pl_store.h"
#include "law/forms.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/StoreWork.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kBalanceSheet = QStringLiteral("Balance Sheet");

// Cells of a list row: 0 key, 2 reference number, 3 year.
constexpr int kRefCell = 2;
constexpr int kYaCell = 3;

struct Tab {
    const char* caption;
    std::vector<const char*> headings;
    // Box names, which are also the keys of boxes_ and of the amounts in bs::BalanceSheet.
    std::vector<const char*> boxes;
};

const std::vector<Tab>& tabs()
{
    // Each box name must be one that bs::FieldOf knows, because buildTabs and recompute use its
    // result directly. The order here is the order on the page, and checkEntries counts on the
    // fourth tab holding txtPaidUp.
    static const std::vector<Tab> t = {
        {"Balance Sheet 1",
         {"Fixed Asset (NBV)"},
         {"txtBuilding", "txtMachinery", "txtVehicle", "txtOtherFA", "txtTotalFA", "txtInvestment"}},
        {"Balance Sheet 2",
         {"Current Asset"},
         {"txtStock", "txtTradeDebtors", "txtOtherDebtors", "txtCashBank", "txtBank", "txtOtherCA", "txtTotalCA",
          "txtTotalAssets"}},
        {"Balance Sheet 3",
         {"LIABILITY AND OWNERS' EQUITY", "Liability"},
         {"txtBorrowing", "txtTradeCreditor", "txtOtherCreditor", "txtOtherCL", "txtTotalCL", "txtLongTerm",
          "txtTotalLiability"}},
        {"Balance Sheet 4",
         {"Capital"},
         {"txtCapiitalaccount", "txtTotalEquity", "txtPaidUp", "txtAppropriation", "txtReserves", "txtTotalLE"}}};
    return t;
}

// A box the user may type into, or one only the program writes.
void setTyped(QLineEdit* box, bool typed)
{
    if (!typed) {
        tpui::Lock(box);
        return;
    }
    forms::setReadOnlyBox(box, false);
}

// Completes a typed beginning from its look-up list. False when nothing starts so (the box goes
// back to `previous`) or the list could not be read; an empty box is left as it is.
bool completeFromList(QComboBox* box, taxpayer::LookupList list, const QString& previous)
{
    // True here lets the caller go on to its click handler, so an emptied box is also taken as a
    // change of the key.
    if (box->currentText().isEmpty())
        return true;
    std::optional<QString> first;
    if (!forms::Reported([&] { first = taxpayer::FirstStartingWith(gConnMain, list, box->currentText()); }))
        return false;
    if (!first) {
        msgbox::MsgBox(taxpayer::NotFoundMessage(list, box->currentText()), msgbox::vbExclamation, msgbox::kCaution);
        // Setting the text runs the box's change handler, which brings the confirmed source back
        // when the other half of the key is unchanged too.
        box->setEditText(previous);
        return false;
    }
    if (box->currentText() != *first)
        box->setEditText(*first);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list

frmBalanceSheet::frmBalanceSheet()
    : IncomeListWindow(QStringLiteral("frmBalanceSheet"), kBalanceSheet, bs::BalanceSheetListSource(), kYaCell,
                       kRefCell)
{
    optFileNo->setText(QStringLiteral("File No."));
    opensRecordWindows<frmBalanceSheetAdd, frmBalanceSheetEdit>();
    printsReport(kBalanceSheet, true);
}

bool frmBalanceSheet::deleteRecord(const Selection& row)
{
    return forms::RunDelete(this,
                            [&] { return bs::DeleteBalanceSheet(gConnMain, row.key, tpui::Rights(moduleText())); });
}

void registerBalanceSheetWindows()
{
    menu::registerCallerWindow<frmBalanceSheet>("frmBalanceSheet");
}

// ---------------------------------------------------------------------------------------------
// The balance-sheet window

BalanceSheetWindow::BalanceSheetWindow(Mode mode) : mode_(mode)
{
    income_ui::NameForMode(this, !adding(), QStringLiteral("frmBalanceSheet"), QStringLiteral("Balance Sheet"));
    QWidget* header = buildHeader();
    buildTabs();
    cmdSave = income_ui::StackHeaderTabsAndSave(this, header, SSTab1);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    resize(forms::twipsToPixels(8400), forms::twipsToPixels(6600));
}

QWidget* BalanceSheetWindow::buildHeader()
{
    QGridLayout* g = income_ui::NewHeaderGrid(this, *this);
    QWidget* header = g->parentWidget();
    txtBCompanyDesc = tpui::NewBox(header, QStringLiteral("txtBCompanyDesc"));
    tpui::Lock(txtBCompanyDesc);
    const income_ui::KeyWidgets keys = income_ui::NewKeyBoxes(header, adding(), *this, this);
    if (adding()) {
        // Refills a list as it drops down without disturbing what is typed. The signals are
        // blocked because filling changes the edit text, and the change handlers would then empty
        // the source. The text is put back even when the fill failed.
        const auto refill = [](DropDownCombo* combo, const std::function<void()>& fill) {
            const QString text = combo->currentText();
            const QSignalBlocker block(combo);
            forms::Reported([&] { fill(); });
            combo->setEditText(text);
        };
        cboYA->onDropDown = [this, refill] { refill(cboYA, [this] { FillYearCombo(cboYA); }); };
        cboRefNo->onDropDown = [this, refill] { refill(cboRefNo, [this] { FillRefNoCombo(cboRefNo); }); };
        // The sources depend on the other two boxes, so they are read at the moment the list
        // drops, not when the window is built.
        cboSourceNo->onDropDown = [this, refill] {
            refill(cboSourceNo, [this] {
                FillBusinessSourceCombo(cboYA->currentText(), cboRefNo->currentText(), cboSourceNo, QString());
            });
        };
        // These run for every change of the text, those made by setEditText in the handlers below
        // included. The activated signals that follow come only from the user's choice in the
        // list.
        connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
        connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
        connect(cboSourceNo, &QComboBox::editTextChanged, this, [this] { cboSourceNo_Change(); });
        connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Click(); });
        connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Click(); });
        connect(cboSourceNo, &QComboBox::activated, this, [this] { cboSourceNo_Click(); });
        // Leaving a box completes the typed text and then runs the same click handler as a choice
        // from the list, so both ways of giving a key end alike.
        OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
        OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
        OnLostFocus(cboSourceNo, [this] { cboSourceNo_LostFocus(); });
        Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
        Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
        Toolbar3->onButton = [this](const QString& key) { Toolbar3_ButtonClick(key); };
    }
    income_ui::PlaceKeyRows(g, header, keys, *this);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Business Source")), 3, 0);
    g->addWidget(keys.source, 3, 2);
    g->addWidget(txtBCompanyDesc, 3, 3, 1, 2);
    g->setColumnMinimumWidth(2, forms::twipsToPixels(2400));
    g->setColumnStretch(4, 1);
    return header;
}

void BalanceSheetWindow::buildTabs()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    for (const Tab& t : tabs()) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        int r = 0;
        for (const char* heading : t.headings)
            g->addWidget(tpui::NewLabel(page, QLatin1String(heading), true), r++, 0, 1, 2);
        for (const char* name : t.boxes) {
            // The pointer is kept by the focus handler below, so the field it points to has to
            // outlive the window.
            const bs::Field* f = bs::FieldOf(QLatin1String(name));
            auto* box = new AmountBox(page, QLatin1String(name));
            box->setText(QStringLiteral("0"));
            box->setFixedWidth(forms::twipsToPixels(1800));
            boxes_[QLatin1String(name)] = box;
            QLabel* label = tpui::NewLabel(page, bs::Caption(QLatin1String(name)));
            // The edit mode shows this one box under a different label; the name and the stored
            // amount stay the same.
            if (!adding() && QLatin1String(f->box) == QLatin1String("txtReserves"))
                label->setText(QStringLiteral("Less:Drawing"));
            if (f->section == bs::Section::Total) {
                tpui::Lock(box);
            } else {
                // Bank balances may be overdrawn from the returns of 2006 on: the year is known
                // once the user is in the box.
                const auto takesNegative = [this, f] {
                    // A field without signedEntry refuses a negative whatever the year. txtBank
                    // also needs a year: with the year box empty it refuses one, and with a year
                    // whose edition is before Of2006 it does too.
                    return f->signedEntry &&
                           (QLatin1String(f->box) != QLatin1String("txtBank") ||
                            (!trimmedYear().isEmpty() && law::editionOf(trimmedYear()) >= law::Edition::Of2006));
                };
                // The rule until the box is first entered. txtBank starts without negatives, since
                // its year is not settled yet.
                box->setRule({f->signedEntry && QLatin1String(f->box) != QLatin1String("txtBank"), false});
                // The rule is set again on each entry because the year may have changed since the
                // last one. In the add mode the key check acts by moving the focus to the missing
                // key box, so its result is not needed here.
                OnGotFocus(box, [this, box, takesNegative] {
                    box->setRule({takesNegative(), false});
                    if (adding())
                        CheckKeyBeforeEntry();
                });
                // The totals follow each key that leaves an amount; once left, it shows in whole
                // ringgit.
                box->setShownDecimals(0);
                box->setFollowsKeys(true);
                connect(box, &AmountBox::figureEntered, this, [this] { recompute(); });
                // The capital brought forward follows the opening balances; only a source without
                // an equity line there takes a typed amount.
                if (f->section == bs::Section::BroughtForward)
                    tpui::Lock(box);
            }
            g->addWidget(label, r, 0);
            g->addWidget(box, r, 1);
            ++r;
        }
        g->setRowStretch(r, 1);
        g->setColumnStretch(2, 1);
        SSTab1->addTab(page, QLatin1String(t.caption));
    }
}

QLineEdit* BalanceSheetWindow::amountBox(const QString& name) const
{
    const auto it = boxes_.find(name);
    // Null for an unknown name, unlike the boxes_.at calls elsewhere, which throw.
    return it == boxes_.end() ? nullptr : it->second;
}

QString BalanceSheetWindow::sourceText() const
{
    // The one place that knows which widget holds the source in each mode. The text is trimmed, so
    // it can differ from the combo's own text; cboSourceNo_Click evens that out.
    return (adding() ? cboSourceNo->currentText() : txtSourceNo->text()).trimmed();
}

bs::BalanceSheet BalanceSheetWindow::sheet() const
{
    bs::BalanceSheet s;
    // key_ is set where the edit mode has loaded its sheet; the add mode never sets it.
    s.key = key_;
    s.prefix = lblPrefix->text().trimmed();
    s.refNo = trimmedRefNo();
    s.ya = trimmedYear();
    s.name = txtName->text().trimmed();
    s.fileNo = txtFileNo->text().trimmed();
    s.sourceNo = sourceText();
    // Takes the texts as they stand, the totals among them, so recompute has to run first wherever
    // the totals matter.
    for (const auto& [name, box] : boxes_)
        s.amounts[name] = box->text();
    return s;
}

void BalanceSheetWindow::recompute()
{
    // Keeps box changes made during a computation from starting another. Form_Load raises the same
    // flag while it fills the boxes, so that no total is worked out from a half-filled sheet.
    if (recomputing_)
        return;
    recomputing_ = true;
    bs::BalanceSheet s = sheet();
    // The totals follow what the boxes stand for: a text being typed that is not yet an amount,
    // or one its box refused, counts as the figure the box held before (an emptied box is 0). A
    // box the program filled with a text that is no amount keeps the totals as they were.
    bool numeric = true;
    for (const auto& [name, box] : boxes_) {
        // Changes the copy only. The box keeps the text being typed while the totals use its
        // figure.
        s.amounts[name] = FigureOf(box);
        bool ok = false;
        amount::parse(s.amounts[name], &ok);
        numeric = numeric && ok;
    }
    if (numeric) {
        bs::ComputeTotals(s);
        // Only the total boxes are written back. Writing the others would overwrite what the user
        // is typing.
        for (const auto& [name, box] : boxes_)
            if (bs::FieldOf(name)->section == bs::Section::Total)
                box->setText(s.text(name));
    }
    recomputing_ = false;
}

bool BalanceSheetWindow::IsBalanceSheetBlank() const
{
    // The comparison is with the text "0", so an emptied box counts as filled. The totals and the
    // capital brought forward count too: a sheet with nothing typed but 500 brought forward is not
    // blank, and changing its key asks first. txtCapiitalaccount is left out here and in
    // ClearBalanceSheetAmounts alike.
    for (const auto& [name, box] : boxes_)
        if (name != QLatin1String("txtCapiitalaccount") && box->text() != QLatin1String("0"))
            return false;
    return true;
}

void BalanceSheetWindow::ClearBalanceSheetAmounts()
{
    for (const auto& [name, box] : boxes_)
        if (name != QLatin1String("txtCapiitalaccount"))
            box->setText(QStringLiteral("0"));
    // The zeros were set box by box, so the totals are worked out once more from the final state.
    recompute();
}

void BalanceSheetWindow::setBroughtForwardTyped(bool typed)
{
    setTyped(boxes_.at(QStringLiteral("txtTotalEquity")), typed);
}

// --- opening --------------------------------------------------------------------------------------

bool BalanceSheetWindow::Form_Load(QWidget* caller, const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    caller_ = caller;
    // The caller is enabled again in closeEvent, once the close is accepted.
    forms::disableCallerWhileOpen(this, caller);
    if (adding()) {
        income_ui::PresetWorkingKey(*this);
        // The preset key counts as already confirmed, so leaving these boxes unchanged is not
        // taken as a change of the key.
        PrevYA = cboYA->currentText();
        PrevRefNo = cboRefNo->currentText();
        SSTab1->setCurrentIndex(0);
        // Taken after the preset, so that the values filled in by the program belong to the
        // starting state and not to the user's changes.
        SnapshotFormValues(this);
        return true;
    }
    std::optional<bs::BalanceSheet> s;
    std::optional<double> current;
    if (!forms::Reported([&] {
            // The version is read before the sheet. If someone saves between the two reads, the
            // older version goes with the newer data and the mismatch can still show at the save;
            // the other way round, a new version would cover old data.
            version_ = bs::BalanceSheetVersion(gConnMain, key);
            s = bs::LoadBalanceSheet(gConnMain, key);
            if (s)
                current = bs::BroughtForwardCapital(gConnMain, s->refNo, s->ya, s->sourceNo);
        }))
        return false;
    if (!s) {
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    key_ = key;
    income_ui::ShowTaxpayerAndYear(income_ui::TaxpayerAndYearOf(*s), txtYA, lblPrefix, txtRefNo, txtFileNo, txtName);
    txtSourceNo->setText(s->sourceNo);
    // The stored totals are shown as they were stored; nothing is recomputed while the boxes fill.
    recomputing_ = true;
    for (const auto& [name, box] : boxes_)
        box->setText(s->text(name));
    recomputing_ = false;
    forms::Reported([&] {
        if (const auto d = adjusted::FindBusinessSource(gConnMain, s->refNo, s->ya, s->sourceNo))
            txtBCompanyDesc->setText(d->registration());
    });
    // The capital brought forward follows the opening balances; a sheet whose source has no
    // equity line there keeps the amount typed for it.
    setBroughtForwardTyped(!current);
    // Runs only when the source has an equity line. With 1000 stored and 1500 now in the opening
    // balances, the user is told, the box becomes 1500 and the totals are worked out anew. Equal
    // amounts leave the stored totals untouched.
    if (current && amount::round(*current) != amount::parse(s->text(QStringLiteral("txtTotalEquity")))) {
        msgbox::MsgBox(QStringLiteral("Balance b/f for this record has been altered ! Please revise your entries."),
                       msgbox::vbOKOnly);
        boxes_.at(QStringLiteral("txtTotalEquity"))->setText(amount::formatWhole(*current));
        recompute();
    }
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}

// --- the header (add mode) --------------------------------------------------------------------------

void BalanceSheetWindow::ApplyAddRight() const
{
    // With both boxes empty there is nobody to ask the right for, and the button stays as it is.
    // One of the two is enough to ask.
    if (!cboYA->currentText().isEmpty() || !cboRefNo->currentText().isEmpty())
        tpui::EnableForRight(cmdSave, moduleNo_, trimmedYear(), trimmedRefNo(), QStringLiteral("Add"));
}

msgbox::Answer BalanceSheetWindow::askReset(int icon)
{
    // The callers go on only with Yes. No and Cancel both put the previous key back.
    return msgbox::MsgBox(QStringLiteral("This action will reset all entries for this record !\r"
                                         "Are you sure you want to proceed ?"),
                          msgbox::vbYesNoCancel | icon);
}

void BalanceSheetWindow::emptySource()
{
    // The source belongs to the taxpayer and year: it goes when either changes, and the one
    // confirmed for the remembered pair comes back with it.
    cboSourceNo->setEditText(QString());
    // With 2005 confirmed, typing 2006 empties the source; typing 2005 again, under the same
    // reference number, brings PrevSourceNo back. This is also how a refused reset in the click
    // handlers restores the source: they put the old text back and this handler does the rest.
    if (cboYA->currentText() == PrevYA && cboRefNo->currentText() == PrevRefNo)
        cboSourceNo->setEditText(PrevSourceNo);
}

void BalanceSheetWindow::cboYA_Change()
{
    emptySource();
    ApplyAddRight();
}

void BalanceSheetWindow::cboYA_LostFocus()
{
    if (completeFromList(cboYA, taxpayer::LookupList::Year, PrevYA))
        cboYA_Click();
}

void BalanceSheetWindow::cboYA_Click()
{
    // Compared before anything is written, since the branches below change the boxes. PrevYA is
    // moved on only at the end, whichever branch ran.
    const bool changed = cboYA->currentText() != PrevYA;
    if (changed && !IsBalanceSheetBlank()) {
        if (askReset(0) == msgbox::vbYes) {
            ClearBalanceSheetAmounts();
            // A new year drops the whole key after it, the reference number included. PrevYA still
            // holds the old year here, so the change handler this starts cannot bring the old
            // source back.
            cboRefNo->setEditText(QString());
            PrevRefNo.clear();
            cboSourceNo->clear();
            cboSourceNo->setEditText(QString());
            PrevSourceNo.clear();
        } else {
            // The old year matches the remembered pair again, so cboYA_Change also puts the source
            // back.
            cboYA->setEditText(PrevYA);
        }
    } else if (changed) {
        // With nothing entered there is nothing to ask about: the source goes, but the reference
        // number stays.
        cboSourceNo->setEditText(QString());
        PrevSourceNo.clear();
    }
    // Runs in every case, because the capital depends on the key as it now stands, whether kept,
    // changed or emptied.
    ShowBroughtForwardCapital();
    PrevYA = cboYA->currentText();
    ApplyAddRight();
}

void BalanceSheetWindow::cboRefNo_Change()
{
    // Follows each keystroke, so the name and file number shown belong to the text now in the box.
    income_ui::ShowTaxpayerIdentity(trimmedRefNo(), *this);
    emptySource();
    ApplyAddRight();
}

void BalanceSheetWindow::cboRefNo_LostFocus()
{
    if (completeFromList(cboRefNo, taxpayer::LookupList::ReferenceNumber, PrevRefNo))
        cboRefNo_Click();
}

void BalanceSheetWindow::cboRefNo_Click()
{
    const bool changed = cboRefNo->currentText() != PrevRefNo;
    if (changed && !IsBalanceSheetBlank()) {
        if (askReset(msgbox::vbCritical) == msgbox::vbYes) {
            // Unlike a change of year, this leaves the other half of the key alone: the year stays
            // and only the source goes.
            ClearBalanceSheetAmounts();
            cboSourceNo->clear();
            cboSourceNo->setEditText(QString());
            PrevSourceNo.clear();
            txtBCompanyDesc->clear();
        } else {
            cboRefNo->setEditText(PrevRefNo);
        }
    } else if (changed) {
        ShowRefPrefix(lblPrefix, cboRefNo);
        cboSourceNo->setEditText(QString());
        PrevSourceNo.clear();
    } else {
        ShowRefPrefix(lblPrefix, cboRefNo);
        // The user confirmed a number that was already there, such as a preset one. This lets
        // cboSourceNo_Click look for an existing sheet even though the source has not changed
        // either.
        RefNoReconfirmed = true;
    }
    ShowBroughtForwardCapital();
    PrevRefNo = cboRefNo->currentText();
    ApplyAddRight();
}

void BalanceSheetWindow::cboSourceNo_Change()
{
    // Emptied before the look-up, so that an unknown source or a failed read does not leave the
    // former source's description beside the new text.
    txtBCompanyDesc->clear();
    if (sourceText().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto d = adjusted::FindBusinessSource(gConnMain, trimmedRefNo(), trimmedYear(), sourceText()))
            txtBCompanyDesc->setText(d->registration());
    });
}

void BalanceSheetWindow::cboSourceNo_LostFocus()
{
    // Completion needs the full key, as the sources are those of one taxpayer in one year. With a
    // part missing the text is taken as it is.
    if (!trimmedRefNo().isEmpty() && !trimmedYear().isEmpty() && !sourceText().isEmpty()) {
        QString first;
        if (!forms::Reported([&] {
                for (const QString& id : pl::CompanySources(gConnMain, trimmedRefNo(), trimmedYear(), QString()))
                    if (id.startsWith(sourceText())) {
                        // The first source in the order of the list wins. With sources 01 and 02,
                        // typing 0 gives 01.
                        first = id;
                        break;
                    }
            }))
            return;
        if (first.isEmpty()) {
            msgbox::MsgBox(
                notfound::SourceMessage(notfound::SourceTab::Business, sourceText(), trimmedRefNo(), trimmedYear()),
                msgbox::vbExclamation, msgbox::kCaution);
            // The click handler is skipped on this path, so PrevSourceNo stays the last confirmed
            // source.
            cboSourceNo->setEditText(PrevSourceNo);
            cboSourceNo->setFocus();
            return;
        }
        if (cboSourceNo->currentText() != first)
            cboSourceNo->setEditText(first);
    }
    cboSourceNo_Click();
}

void BalanceSheetWindow::cboSourceNo_Click()
{
    const bool changed = cboSourceNo->currentText() != PrevSourceNo;
    if (changed && !IsBalanceSheetBlank()) {
        if (askReset(msgbox::vbCritical) == msgbox::vbYes) {
            // The amounts are cleared before the check, because the check fills in the capital
            // brought forward and clearing afterwards would wipe it out again.
            ClearBalanceSheetAmounts();
            existenceCheck();
        } else {
            cboSourceNo->setEditText(PrevSourceNo);
        }
    } else if (changed || (RefNoReconfirmed && !SourceChecked)) {
        // A changed source is checked each time. An unchanged one is checked only after the
        // reference number was confirmed again, and not once SourceChecked is set.
        existenceCheck();
    }
    if (!sourceText().isEmpty()) {
        forms::Reported([&] {
            if (const auto d = adjusted::FindBusinessSource(gConnMain, trimmedRefNo(), trimmedYear(), sourceText())) {
                // Takes surrounding blanks off the combo's text once the source is known to exist.
                if (cboSourceNo->currentText() != sourceText())
                    cboSourceNo->setEditText(sourceText());
                txtBCompanyDesc->setText(d->registration());
            }
        });
    }
    // Comes last because existenceCheck may have emptied the box: a source that already has a
    // sheet is not remembered as confirmed.
    PrevSourceNo = cboSourceNo->currentText();
}

void BalanceSheetWindow::existenceCheck()
{
    std::optional<qint64> found;
    // After a failed read neither answer is assumed: the source stays in the box and SourceChecked
    // keeps its value.
    if (!forms::Reported([&] { found = bs::FindBalanceSheet(gConnMain, trimmedRefNo(), trimmedYear(), sourceText()); }))
        return;
    // An empty source is never treated as taken, even if something was found for it. It goes on to
    // the capital, which shows 0 for an incomplete key.
    if (!found || sourceText().isEmpty()) {
        ShowBroughtForwardCapital();
        SourceChecked = true;
        return;
    }
    msgbox::MsgBox(bs::SheetTaken(), msgbox::vbCritical);
    // A source has one sheet a year, so the add mode gives this one up and waits for another.
    // Emptying the box also clears the description through its change handler.
    cboSourceNo->setEditText(QString());
    cboSourceNo->setFocus();
    SourceChecked = false;
}

void BalanceSheetWindow::ShowBroughtForwardCapital()
{
    QLineEdit* bf = boxes_.at(QStringLiteral("txtTotalEquity"));
    // The opening balances are kept by all three parts of the key, so none is looked up while a
    // part is missing.
    const bool complete = !sourceText().isEmpty() && !trimmedYear().isEmpty() && !trimmedRefNo().isEmpty();
    std::optional<double> line;
    forms::Reported([&] {
        if (complete)
            line = bs::BroughtForwardCapital(gConnMain, trimmedRefNo(), trimmedYear(), sourceText());
    });
    // An equity line fills the box and locks it, and an incomplete key shows 0 and locks it. Only
    // a full key without a line leaves the text alone and opens the box for typing.
    if (line)
        bf->setText(amount::formatWhole(*line));
    else if (!complete)
        bf->setText(QStringLiteral("0"));
    // A source without an equity line keeps what was typed for it.
    setBroughtForwardTyped(complete && !line);
    // The box may have been written above without a keystroke, so the totals are brought up to
    // date here.
    recompute();
    if (!trimmedRefNo().isEmpty()) {
        forms::Reported([&] {
            if (const auto t = income::FindTaxpayerIdentity(gConnMain, trimmedRefNo())) {
                // A null name or file number keeps what the header shows; an empty one that is not
                // null clears it.
                if (!t->name.isNull())
                    txtName->setText(t->name.trimmed());
                if (!t->fileNo.isNull())
                    txtFileNo->setText(t->fileNo.trimmed());
            }
        });
    }
}

bool BalanceSheetWindow::CheckKeyBeforeEntry()
{
    struct Missing {
        QComboBox* combo;
        const char* message;
    };
    // Asked in this order, and only the first missing part is named; the next shows when the user
    // tries again.
    const Missing order[] = {
        {cboRefNo, "Please specify the Reference No. for this record first."},
        {cboYA, "Please specify the Year of Assessment for this record first."},
        {cboSourceNo, "Please specify the Company Code and Source No for this record first."},
    };
    for (const Missing& m : order) {
        if (!m.combo->currentText().isEmpty())
            continue;
        // The focus moves first, so that the box does not take it back when the message closes.
        m.combo->setFocus();
        msgbox::MsgBox(QLatin1String(m.message), msgbox::vbCritical);
        return false;
    }
    return true;
}

void BalanceSheetWindow::Toolbar1_ButtonClick(const QString& key)
{
    income_ui::RefNoLookupButton(cboRefNo, cboYA->currentText(), this, kBalanceSheet, key);
}

void BalanceSheetWindow::Toolbar2_ButtonClick(const QString& key)
{
    income_ui::YearLookupButton(cboYA, this, kBalanceSheet, key);
}

void BalanceSheetWindow::Toolbar3_ButtonClick(const QString& key)
{
    if (!income_ui::KeyGivenForSource(*this))
        return;
    if (!forms::Reported([&] {
            // A typed source that is not among the taxpayer's sources for that year is dropped,
            // with its description, before the look-up is handed the box.
            if (!sourceText().isEmpty() &&
                !pl::CompanySources(gConnMain, trimmedRefNo(), trimmedYear(), QString()).contains(sourceText())) {
                cboSourceNo->setEditText(QString());
                txtBCompanyDesc->clear();
            }
        }))
        return;
    income_ui::SourceLookupButton(cboSourceNo, this, kBalanceSheet, key, cboYA->currentText(), cboRefNo->currentText(),
                                  QString());
}

// --- saving and closing -----------------------------------------------------------------------------

bool BalanceSheetWindow::saveAllowed() const
{
    if (!RecordEntryWindow::saveAllowed())
        return false;
    if (!adding())
        return true;
    // Brings the button in line with the year and reference number as they are now, before the
    // right itself is asked.
    ApplyAddRight();
    const RightAnswer add = tpui::AskAllowed(moduleNo_, trimmedYear(), trimmedRefNo(), QStringLiteral("Add"));
    // The answer has three values. Allowed goes on to the save, a failed question stops it without
    // the message below, and only a plain refusal reaches that message.
    if (add != RightAnswer::Refused)
        return add == RightAnswer::Allowed;  // a failure was said, and Save stays as it is
    msgbox::MsgBox(QStringLiteral("You are not authorized to add new record!"), msgbox::vbInformation, msgbox::kCaution);
    // Stays off until a change of year or reference number makes ApplyAddRight ask again.
    cmdSave->setEnabled(false);
    return false;
}

std::optional<store::Refusal> BalanceSheetWindow::checkEntries()
{
    // The header check says its own refusal.
    if (adding() && !income_ui::YearAndRefNoGiven(*this, msgbox::vbCritical))
        return store::Refusal{};
    // What leaving each box would have done: whole ringgit, and the totals of those.
    for (const auto& [name, box] : boxes_) {
        // Locked boxes hold the program's own figures, and a text that is no number cannot be
        // rounded, so both are left as they are.
        if (box->isReadOnly() || !amount::isNumeric(box->text()))
            continue;
        const QString whole = amount::formatWhole(amount::parse(box->text()));
        if (whole != box->text())
            box->setText(whole);
    }
    // The check reads the totals from the boxes, so they have to follow the rounded amounts first.
    recompute();
    const bs::BalanceCheck check = bs::CheckBalance(sheet());
    if (check.balances)
        return std::nullopt;
    // A sheet that does not balance can still be saved if the user says Yes. Any other answer
    // stops the save; the empty refusal carries no message, as the question was already put.
    if (msgbox::MsgBox(check.question, msgbox::vbYesNo | msgbox::vbCritical, msgbox::kCaution) == msgbox::vbYes)
        return std::nullopt;
    // The page is brought forward before its box gets the focus, since a box on a hidden page
    // cannot show it.
    SSTab1->setCurrentIndex(3);
    boxes_.at(QStringLiteral("txtPaidUp"))->setFocus();
    return store::Refusal{};
}

store::Answer BalanceSheetWindow::store()
{
    const bs::BalanceSheet s = sheet();
    const auto rights = tpui::Rights(moduleNo_);
    // Only a change of a stored sheet carries the version read in Form_Load; a new sheet has none
    // yet.
    return adding() ? bs::SaveNewBalanceSheet(gConnMain, s, rights)
                    : bs::SaveBalanceSheet(gConnMain, s, rights, &version_);
}

void BalanceSheetWindow::reloadStored()
{
    // The stored sheet in place of the entry; the window stays open on it.
    const QPointer<QWidget> caller = caller_;
    const QString moduleNo = moduleNo_;
    // Form_Load overwrites caller_ with the null passed here. The real caller is set aside above
    // and put back below, otherwise closeEvent could no longer enable it.
    Form_Load(nullptr, moduleNo, key_);
    caller_ = caller;
}

void BalanceSheetWindow::recordStored(const store::Answer&)
{
    // Lets closeEvent accept at once after an edit. The add mode leaves it unset, because the
    // window goes on to the next record and that entry still needs the usual close handling.
    if (!adding())
        saved_ = true;
}

void BalanceSheetWindow::afterStored()
{
    SSTab1->setCurrentIndex(0);
}

void BalanceSheetWindow::readyForNext()
{
    ClearBalanceSheetAmounts();
    // The key is about to be emptied, and without one the capital brought forward takes no typing.
    setBroughtForwardTyped(false);
    cboSourceNo->clear();
    cboSourceNo->setEditText(QString());
    lblPrefix->clear();
    cboRefNo->setEditText(QString());
    txtBCompanyDesc->clear();
    cboYA->setEditText(QString());
    // Cleared after the boxes. While the old pair is remembered, the emptied boxes do not match
    // it; with the pair cleared first, emptySource would see a match and put the old source back.
    PrevRefNo.clear();
    PrevYA.clear();
    PrevSourceNo.clear();
    // Both marks belong to the record just saved; the next one has to earn its own check for an
    // existing sheet.
    RefNoReconfirmed = false;
    SourceChecked = false;
}

void BalanceSheetWindow::closeEvent(QCloseEvent* event)
{
    if (saved_)
        event->accept();
    else
        forms::RecordEntryWindow::closeEvent(event);
    // A close that was turned down leaves the window open, so the caller must stay disabled. The
    // caller may also be null, as when none was given.
    if (event->isAccepted() && caller_)
        caller_->setEnabled(true);
}
