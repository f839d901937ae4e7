#include "income/adjusted/AdjustedIncomeWindow.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/windows/WorksheetWindows.h"
#include "income/adjusted/adjusted_store.h"
#include "income/adjusted/frmAdjustedIncomeFurtherDeduct.h"
#include "income/adjusted/frmAdjustedIncomeView.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/header_controls.h"
#include "income/common/record_windows.h"
#include "income/common/taxpayer_identity.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "session/Security.h"
#include "shell/dialogs/frmOther.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using adjusted::Box;

namespace {

const QString kAdjustedIncome = QStringLiteral("Adjusted Income");

QString norm(const QString& s)
{
    return s.trimmed().toUpper();
}

// Rights questions that cannot be answered refuse, after telling why.
bool yearVisible(const QString& ya)
{
    try {
        return gSecurity.SecListViewMaster(gUserId, ya, QString());
    } catch (const db::DbError& e) {
        return forms::DeniedShown(e);
    }
}

bool payerVisible(const QString& refNo)
{
    try {
        return gSecurity.SecListViewPayer(gUserId, QString(), refNo);
    } catch (const db::DbError& e) {
        return forms::DeniedShown(e);
    }
}

// Refills a combo's list and keeps what the box shows.
void refill(QComboBox* combo, const QStringList& items)
{
    const QString text = combo->currentText();
    const bool blocked = combo->blockSignals(true);
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
    combo->blockSignals(blocked);
}

// The item buttons and the category each opens.
struct ItemButton {
    const char* name;
    const char* category;
};
const ItemButton kItemButtons[] = {
    {"cmdNALossOther", "1"},          {"cmdSurplusMiningAllowance", "2"},
    {"cmdTaxableIncomeNotInPL", "3"}, {"cmdNTaxIn", "4"},
    {"cmdMiningAllowing", "5"},       {"cmdAddMiningExp", "6"},
    {"cmdFurtherDeduct", "7"},        {"cmdOtherAdj", "8"},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building the window

AdjustedIncomeWindow::AdjustedIncomeWindow(Mode mode) : mode_(mode)
{
    income_ui::NameForMode(this, !adding(), QStringLiteral("frmAdjustedIncome"), QStringLiteral("Adjusted Income"));

    QWidget* header = buildHeader();
    buildTabs();
    cmdSave = income_ui::StackHeaderTabsAndSave(this, header, SSTab1);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);

    // The record's lines, never shown.
    lvOther = tpui::NewList(this, QStringLiteral("lvOther"), {"ID", "No", "Item", "Amount"}, {});
    lvOtherFD = tpui::NewList(this, QStringLiteral("lvOtherFD"),
                              {"ID", "No", "Claim Code", "Claim", "Deduction", "Amount"}, {});
    lvView = tpui::NewList(this, QStringLiteral("lvView"),
                           {"Type", "Item", "Line No", "Source No", "Desc", "Amount", "Deductable"}, {});
    for (QTreeWidget* hidden : {lvOther, lvOtherFD, lvView})
        hidden->hide();
}

QWidget* AdjustedIncomeWindow::buildHeader()
{
    QGridLayout* g = income_ui::NewHeaderGrid(this, *this);
    QWidget* header = g->parentWidget();
    header->setObjectName(QStringLiteral("header"));
    auto label = [&](const char* caption, int row, int column) {
        g->addWidget(tpui::NewLabel(header, QLatin1String(caption)), row, column);
    };
    txtIc = tpui::NewBox(header, QStringLiteral("txtIc"));
    txtCompRegNO = tpui::NewBox(header, QStringLiteral("txtCompRegNO"));
    txtSource = tpui::NewBox(header, QStringLiteral("txtSource"));
    for (QLineEdit* b : {txtIc, txtCompRegNO, txtSource})
        tpui::Lock(b);

    label("Year of Assessment", 0, 0);
    label("Reference No", 1, 0);
    label("File No", 2, 0);
    label("IC No", 2, 3);
    label("Name", 3, 0);
    label("Business Source", 4, 0);
    // Taxpayers and years come from the accounts on record: their look-ups offer no "New".
    const income_ui::KeyWidgets keys = income_ui::NewKeyBoxes(header, adding(), *this, this, false);
    if (adding()) {
        connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
        connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Change(); });
        cboRefNo->onDropDown = [this] { cboRefNo_DropDown(); };
        OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
        connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
        connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Change(); });
        OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
        connect(cboSourceNo, &QComboBox::editTextChanged, this, [this] { cboSourceNo_Change(); });
        connect(cboSourceNo, &QComboBox::activated, this, [this] { cboSourceNo_Click(); });
        cboSourceNo->onDropDown = [this] { cboSourceNo_DropDown(); };
        OnLostFocus(cboSourceNo, [this] { cboSourceNo_LostFocus(); });
        Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
        Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
        Toolbar3->onButton = [this](const QString& key) { Toolbar3_ButtonClick(key); };
    }
    g->addWidget(keys.year, 0, 2);
    g->addWidget(lblPrefix, 1, 1);
    g->addWidget(keys.ref, 1, 2);
    g->addWidget(txtFileNo, 2, 2);
    g->addWidget(txtIc, 2, 4);
    g->addWidget(txtName, 3, 2, 1, 3);
    g->addWidget(keys.source, 4, 2);
    g->addWidget(txtCompRegNO, 4, 3, 1, 2);
    g->addWidget(txtSource, 5, 3, 1, 2);
    g->setColumnMinimumWidth(2, forms::twipsToPixels(2600));
    g->setColumnStretch(4, 1);
    return header;
}

AmountBox* AdjustedIncomeWindow::amountBox(Box b)
{
    // A loss may be entered negative.
    auto* box = new AmountBox(nullptr, adjusted::BoxName(b), {b == Box::BalLoss, false});
    box->setText(QStringLiteral("0"));
    box->setFixedWidth(forms::twipsToPixels(1600));
    boxes_[static_cast<size_t>(b)] = box;
    if (!adjusted::IsTypeable(b)) {
        // Totals and the figures behind item lines and account lines are never typed: the
        // statement always agrees with its parts.
        tpui::Lock(box);
    } else {
        // The totals follow each key that leaves an amount; once left, it shows in whole ringgit.
        box->setShownDecimals(0);
        box->setFollowsKeys(true);
    }
    if (!adjusted::IsTotal(b))
        connect(box, &AmountBox::figureEntered, this, [this, b] { figureChanged(b); });
    return box;
}

// A page of the statement: its lines in a grid under the "+" and "-" columns.
struct AdjustedIncomeWindow::StatementPage {
    QWidget* widget;
    QGridLayout* grid;
    int row = 1;
};

void AdjustedIncomeWindow::buildTabs()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    buildIncomePage();
    buildAdjustmentPage();
    buildExpenditurePage();
}

AdjustedIncomeWindow::StatementPage AdjustedIncomeWindow::newPage(const char* caption)
{
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    auto* plus = tpui::NewLabel(w, QStringLiteral("+"), true);
    auto* minus = tpui::NewLabel(w, QStringLiteral("-"), true);
    plus->setAlignment(Qt::AlignCenter);
    minus->setAlignment(Qt::AlignCenter);
    g->addWidget(plus, 0, 1);
    g->addWidget(minus, 0, 2);
    g->setColumnStretch(0, 1);
    SSTab1->addTab(w, QLatin1String(caption));
    return StatementPage{w, g};
}

// A line of the statement: its caption, its boxes in the "+" and "-" columns (`kNoBox`: none)
// and a button beside them.
void AdjustedIncomeWindow::addLine(StatementPage& p, const char* caption, int plus, int minus, QWidget* extra,
                                   bool bold)
{
    p.grid->addWidget(tpui::NewLabel(p.widget, QLatin1String(caption), bold), p.row, 0);
    if (plus != kNoBox)
        p.grid->addWidget(amountBox(static_cast<Box>(plus)), p.row, 1);
    if (minus != kNoBox)
        p.grid->addWidget(amountBox(static_cast<Box>(minus)), p.row, 2);
    if (extra) {
        extra->setParent(p.widget);
        p.grid->addWidget(extra, p.row, 3);
    }
    ++p.row;
}

void AdjustedIncomeWindow::addHeading(StatementPage& p, const char* caption)
{
    addLine(p, caption, kNoBox, kNoBox, nullptr, true);
}

// The "Add" button that opens the item lines of a category.
QPushButton* AdjustedIncomeWindow::newItemButton(const char* category)
{
    for (const ItemButton& i : kItemButtons) {
        if (qstrcmp(i.category, category) != 0)
            continue;
        QPushButton* button = tpui::NewButton(this, QLatin1String(i.name), QStringLiteral("Add"));
        const QString code = QLatin1String(category);
        connect(button, &QPushButton::clicked, this, [this, code] { ItemButton_Click(code); });
        return button;
    }
    return nullptr;
}

// The "..." button that shows the accounts behind a figure taken up in the profit and loss.
QPushButton* AdjustedIncomeWindow::viewButton(int index)
{
    static const char* const tips[] = {"View Non Allowable Loss taken up in P/L",
                                       "View Non Taxable Income / Gain taken up in P/L",
                                       "View Non Allowable Expenditure and Charges taken up in P/L"};
    QPushButton* button = tpui::NewButton(this, QStringLiteral("cmdViewPL(%1)").arg(index), QStringLiteral("..."));
    button->setToolTip(QLatin1String(tips[index]));
    connect(button, &QPushButton::clicked, this, [this, index] { cmdViewPL_Click(index); });
    cmdViewPL[static_cast<size_t>(index)] = button;
    return button;
}

void AdjustedIncomeWindow::addSourceCaption(StatementPage& p, int index)
{
    QLabel* l = tpui::NewLabel(p.widget, QString(), true);
    l->setObjectName(QStringLiteral("lblSourceNo(%1)").arg(index));
    p.grid->addWidget(l, 0, 0);
    lblSourceNo[static_cast<size_t>(index)] = l;
}

// The balance of the profit and loss, less the non-business income: the business income.
void AdjustedIncomeWindow::buildIncomePage()
{
    StatementPage one = newPage("Adjusted Income 1");
    addSourceCaption(one, 0);
    addLine(one, "A.  Balance in Profit and Loss Account ", boxOf(Box::BalProfit), boxOf(Box::BalLoss));
    addHeading(one, "Less : Segregation of Income Based on Classes of Income");
    addLine(one, "      Dividend Income", kNoBox, boxOf(Box::NBDividend));
    addLine(one, "      Rental Income", kNoBox, boxOf(Box::NBRental));
    addLine(one, "      Royalty Income", kNoBox, boxOf(Box::NBRoyalty));
    addLine(one, "      Interest Income", kNoBox, boxOf(Box::NBInterest));
    addLine(one, "      Others", kNoBox, boxOf(Box::NBOther));
    addLine(one, "B.  Total Non - Business Income ", kNoBox, boxOf(Box::TotNonBs));
    addLine(one, "Less: Other Business Source Income", kNoBox, boxOf(Box::OtherSourceIncome));
    addLine(one, "Less: Other Business Income", kNoBox, boxOf(Box::OtherBusinessIncome));
    addLine(one, "C.  Total Business Income", boxOf(Box::TotBsIncome), boxOf(Box::TotBsLoss), nullptr, true);
    one.grid->setRowStretch(one.row, 1);
}

// The adjustments of the business income.
void AdjustedIncomeWindow::buildAdjustmentPage()
{
    StatementPage two = newPage("Adjusted Income 2");
    addHeading(two, "D.  Adjustment for Business Income ");
    addHeading(two, "ADD : ");
    addLine(two, "1. Non-allowable loss", boxOf(Box::NALoss), kNoBox, viewButton(0));
    addLine(two, "      Others", boxOf(Box::NALossOther), kNoBox, newItemButton("1"));
    addLine(two, "2. Surplus Recovered Mining Expenditure", boxOf(Box::SurplusMiningAllowance), kNoBox,
            newItemButton("2"));
    addLine(two, "3. Taxable Income gain not taken up in P/L", boxOf(Box::TaxableIncomeNotInPL), kNoBox,
            newItemButton("3"));
    addLine(two, "4. Total", boxOf(Box::TotalNonAllowable), kNoBox);
    addHeading(two, "LESS : ");
    addLine(two, "5. Non-taxable income/gain taken up in Profit and Loss Account", kNoBox, boxOf(Box::NTaxIn),
            viewButton(1));
    addLine(two, "      Others", kNoBox, boxOf(Box::NTaxInOther), newItemButton("4"));
    addLine(two, "6. Total", boxOf(Box::TotBIProfit), boxOf(Box::TotBILoss));
    addLine(two, "E.  Business Income", boxOf(Box::BusinessIncomeProfit), boxOf(Box::BusinessIncomeLoss), nullptr,
            true);
    two.grid->setRowStretch(two.row, 1);
}

// The adjustments of the business expenditure: the adjusted income or loss.
void AdjustedIncomeWindow::buildExpenditurePage()
{
    StatementPage three = newPage("Adjusted Income 3");
    addSourceCaption(three, 1);
    addHeading(three, "F.  Adjustment for Business Expenditure ");
    addHeading(three, "ADD:");
    addLine(three, "1. Non-allowable Expenditure and Charges", boxOf(Box::NonAllowExpCharges), kNoBox, viewButton(2));
    addLine(three, "ADD / LESS :   1.1  Other Adjustment", boxOf(Box::OtherAdj), kNoBox, newItemButton("8"));
    addHeading(three, "LESS:");
    addLine(three, "2.  Mining Allowance", kNoBox, boxOf(Box::MiningAllowing), newItemButton("5"));
    addLine(three, "3.  Surplus Mining Expenses", kNoBox, boxOf(Box::AddMiningExp), newItemButton("6"));
    addLine(three, "4.  Further Deductions", kNoBox, boxOf(Box::FurtherDeduct), newItemButton("7"));
    addLine(three, "5.  Total ", kNoBox, boxOf(Box::TotBSExp));
    addLine(three, "6. Total Adjustment of Expenditure ", boxOf(Box::TotalAdjustExpAdd),
            boxOf(Box::TotalAdjustExpLess));
    addLine(three, "G.  ADJUSTED INCOME", boxOf(Box::AdIn), kNoBox, nullptr, true);
    addLine(three, "OR", kNoBox, kNoBox);
    addLine(three, "H.  ADJUSTED LOSS", kNoBox, boxOf(Box::AdLoss), nullptr, true);
    three.grid->setRowStretch(three.row, 1);
}

QPushButton* AdjustedIncomeWindow::itemButton(const QString& category) const
{
    for (const ItemButton& i : kItemButtons)
        if (category == QLatin1String(i.category))
            return findChild<QPushButton*>(QLatin1String(i.name));
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Opening

frmAdjustedIncomeAdd* frmAdjustedIncomeAdd::Open(QWidget* caller, const QString& moduleNo)
{
    if (auto* open = forms::loaded<frmAdjustedIncomeAdd>()) {
        forms::showModeless(open);
        return open;
    }
    auto* w = forms::form<frmAdjustedIncomeAdd>();
    w->Form_Load(caller, moduleNo);
    forms::ShowListForm(w);
    return w;
}

frmAdjustedIncomeEdit* frmAdjustedIncomeEdit::Open(QWidget* caller, const QString& moduleNo, qint64 key)
{
    if (auto* open = forms::loaded<frmAdjustedIncomeEdit>()) {
        forms::showModeless(open);
        return open;
    }
    auto* w = forms::form<frmAdjustedIncomeEdit>();
    if (!w->Form_Load(caller, moduleNo, key)) {
        // Never shown: it goes without a save question, and its opener is enabled again.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->deleteLater();
        return nullptr;
    }
    forms::ShowListForm(w);
    return w;
}

void AdjustedIncomeWindow::Form_Load(QWidget* caller, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] {
        QStringList years;
        for (const QString& ya : adjusted::ProfitLossYears(gConnMain))
            if (yearVisible(ya))
                years << ya;
        refill(cboYA, years);
    });
    income_ui::PresetWorkingKey(*this);
    acceptedYA_ = cboYA->currentText();
    acceptedRefNo_ = cboRefNo->currentText();
    ItemsEntered = false;
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
}

bool AdjustedIncomeWindow::Form_Load(QWidget* caller, const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    forms::disableCallerWhileOpen(this, caller);
    return showStored(key);
}

bool AdjustedIncomeWindow::showStored(qint64 key)
{
    const std::optional<adjusted::AdjustedIncomeRecord> r = income_ui::ReadStored([&] {
        version_ = adjusted::AdjustedIncomeVersion(gConnMain, key);
        return adjusted::LoadAdjustedIncome(gConnMain, key);
    });
    if (!r)
        return false;
    loaded_ = *r;
    income_ui::ShowTaxpayerAndYear(income_ui::TaxpayerAndYearOf(*r), txtYA, lblPrefix, txtRefNo, txtFileNo, txtName,
                                   txtIc);
    txtSourceNo->setText(r->business);
    fillSourceDetails(r->business);
    setSourceCaptions(r->business);
    showRecord(*r);
    SSTab1->setCurrentIndex(0);
    // A record whose taxpayer may not be changed by this user shows its Save button disabled;
    // the save asks again.
    tpui::EnableForRight(cmdSave, moduleNo_, r->ya, r->refNo, QStringLiteral("Edit"));
    SnapshotFormValues(this);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The figures

void AdjustedIncomeWindow::figureChanged(Box b)
{
    if (recomputing_)
        return;
    AmountBox* changed = box(b);
    // A figure the program emptied shows 0 (and comes back here); the user's own empty box
    // counts as 0 until he leaves it.
    if (changed->text().isEmpty() && !changed->isBeingEdited()) {
        changed->setText(QStringLiteral("0"));
        return;
    }
    recompute();
}

void AdjustedIncomeWindow::recompute()
{
    adjusted::Statement s;
    for (int i = 0; i < adjusted::kBoxCount; ++i)
        s[static_cast<Box>(i)] = boxes_[static_cast<size_t>(i)]->figure();  // as far as typed as an amount
    adjusted::WorkOutTotals(s);
    recomputing_ = true;
    for (int i = 0; i < adjusted::kBoxCount; ++i) {
        const Box b = static_cast<Box>(i);
        if (adjusted::IsTotal(b) && box(b)->text() != s[b])
            box(b)->setText(s[b]);
    }
    recomputing_ = false;
}

void AdjustedIncomeWindow::showRecord(const adjusted::AdjustedIncomeRecord& r)
{
    recomputing_ = true;
    for (int i = 0; i < adjusted::kBoxCount; ++i)
        boxes_[static_cast<size_t>(i)]->setText(r.statement[static_cast<Box>(i)]);
    recomputing_ = false;
    std::vector<QStringList> other;
    for (const adjusted::AdjustmentLine& l : r.adjustments)
        other.push_back({l.category, l.number, l.item, l.amount, QStringLiteral("0")});
    tpui::SetListRows(lvOther, other);
    std::vector<QStringList> further;
    for (const adjusted::FurtherDeduction& d : r.furtherDeductions)
        further.push_back({QStringLiteral("7"), d.number, d.claimCode, d.claim, d.deduction, d.amount});
    tpui::SetListRows(lvOtherFD, further);
    showTakenUp(r.takenUp);
    recompute();
}

void AdjustedIncomeWindow::showTakenUp(const std::vector<adjusted::TakenUpLine>& lines)
{
    std::vector<QStringList> rows;
    for (const adjusted::TakenUpLine& l : lines)
        rows.push_back(l.cells());
    tpui::SetListRows(lvView, rows);
}

adjusted::AdjustedIncomeRecord AdjustedIncomeWindow::record() const
{
    adjusted::AdjustedIncomeRecord r;
    if (adding()) {
        r.ya = yearText().trimmed();
        r.prefix = lblPrefix->text().trimmed();
        r.refNo = refNoText().trimmed();
        r.name = txtName->text().trimmed();
        r.fileNo = txtFileNo->text().trimmed();
        r.ic = txtIc->text().trimmed();
        r.business = sourceText().trimmed();
    } else {
        r = loaded_;
        r.adjustments.clear();
        r.furtherDeductions.clear();
    }
    for (int i = 0; i < adjusted::kBoxCount; ++i)
        r.statement[static_cast<Box>(i)] = boxes_[static_cast<size_t>(i)]->text();
    for (int i = 0; i < lvOther->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvOther->topLevelItem(i);
        r.adjustments.push_back({item->text(0).trimmed(), item->text(1), item->text(2), item->text(3)});
    }
    for (int i = 0; i < lvOtherFD->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvOtherFD->topLevelItem(i);
        if (item->text(0).trimmed() != QLatin1String("7"))
            continue;
        r.furtherDeductions.push_back({item->text(1), item->text(2), item->text(3), item->text(4), item->text(5)});
    }
    r.takenUp.clear();
    for (int i = 0; i < lvView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvView->topLevelItem(i);
        r.takenUp.push_back(
            {item->text(0), item->text(1), item->text(2), item->text(3), item->text(4), item->text(5), item->text(6)});
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Taxpayer, year and source (add mode)

QString AdjustedIncomeWindow::yearText() const
{
    return adding() ? cboYA->currentText() : txtYA->text();
}

QString AdjustedIncomeWindow::refNoText() const
{
    return adding() ? cboRefNo->currentText() : txtRefNo->text();
}

QString AdjustedIncomeWindow::sourceText() const
{
    return adding() ? cboSourceNo->currentText() : txtSourceNo->text();
}

void AdjustedIncomeWindow::ApplyAddRightToSave(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(cmdSave, moduleNo_, ya, refNo, QStringLiteral("Add"));
}

void AdjustedIncomeWindow::cboRefNo_Change()
{
    income_ui::ShowTaxpayerIdentity(cboRefNo->currentText(), *this, txtIc);
    if (!cboYA->currentText().isEmpty() || !cboRefNo->currentText().isEmpty())
        ApplyAddRightToSave(cboYA->currentText(), cboRefNo->currentText());
}

void AdjustedIncomeWindow::cboRefNo_DropDown()
{
    forms::Reported([&] {
        QStringList refs;
        for (const QString& ref : adjusted::ProfitLossRefNos(gConnMain, cboYA->currentText()))
            if (payerVisible(ref))
                refs << ref;
        refill(cboRefNo, refs);
    });
}

void AdjustedIncomeWindow::cboRefNo_LostFocus()
{
    const QString ref = cboRefNo->currentText().trimmed();
    if (ref.isEmpty()) {
        income_ui::ShowTaxpayerIdentity(QString(), *this, txtIc);
        ClearAdjustedIncomeWindow();
        return;
    }
    forms::Reported([&] {
        if (!income::FindTaxpayerIdentity(gConnMain, ref)) {
            msgbox::MsgBox(notfound::Message(notfound::Kind::Taxpayer, ref, notfound::Match::Whole,
                                             QStringLiteral("Reference No not found !")),
                           msgbox::vbCritical, msgbox::kCaution);
            ClearAdjustedIncomeWindow();
            cboRefNo->setEditText(acceptedRefNo_);
            cboRefNo->setFocus();
            return;
        }
        ConfirmSelectionChange(acceptedRefNo_, cboRefNo);
        // Only the taxpayer whose number was typed in full is taken, and only with an account
        // of the year: a beginning is never completed to another taxpayer's number.
        const QString chosen = cboRefNo->currentText().trimmed();
        if (!adjusted::HasProfitLossAccount(gConnMain, chosen, cboYA->currentText())) {
            msgbox::MsgBox(
                notfound::Message(
                    QStringLiteral("Taxpayer %1 has no profit and loss account for YA %2.")
                        .arg(chosen, cboYA->currentText().trimmed()),
                    QStringLiteral("An account is entered first in \"B.2   Profit & Loss Account\" (Management "
                                   "Account): Add; its adjusted income is worked out from it."),
                    QStringLiteral("Profit & Loss Account not found\nfor the selected year!")),
                msgbox::vbExclamation, msgbox::kCaution);
            cboRefNo->setEditText(QString());
            ClearAdjustedIncomeWindow();
            cboRefNo->setFocus();
            return;
        }
        if (cboRefNo->currentText() != chosen)
            cboRefNo->setEditText(chosen);
        acceptedRefNo_ = chosen;
        ItemsEntered = false;
    });
}

void AdjustedIncomeWindow::cboYA_Change()
{
    if (!cboYA->currentText().isEmpty() || !cboRefNo->currentText().isEmpty())
        ApplyAddRightToSave(cboYA->currentText(), cboRefNo->currentText());
}

void AdjustedIncomeWindow::cboYA_LostFocus()
{
    if (cboYA->currentText().trimmed().isEmpty())
        return;
    ConfirmSelectionChange(acceptedYA_, cboYA);
    forms::Reported([&] {
        const QString year = adjusted::FirstProfitLossYearStartingWith(gConnMain, cboYA->currentText());
        if (year.isEmpty()) {
            msgbox::MsgBox(
                notfound::Message(
                    QStringLiteral("No profit and loss account is on file for a year of assessment beginning with "
                                   "\"%1\".")
                        .arg(cboYA->currentText().trimmed()),
                    QStringLiteral("An account is entered first in \"B.2   Profit & Loss Account\" (Management "
                                   "Account): Add; its adjusted income is worked out from it."),
                    QStringLiteral("Profit & Loss Account does not exist\nfor the selected year !")),
                msgbox::vbExclamation, msgbox::kCaution);
            cboYA->setFocus();
            return;
        }
        if (cboYA->currentText() != year)
            cboYA->setEditText(year);
        acceptedYA_ = year;
        ItemsEntered = false;
    });
}

void AdjustedIncomeWindow::ConfirmSelectionChange(const QString& previous, QComboBox* combo)
{
    if (combo->currentText().trimmed() == previous.trimmed())
        return;
    if (ItemsEntered &&
        msgbox::MsgBox(QStringLiteral("Clear records associate to this Reference No / Assesment Year ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) == msgbox::vbNo) {
        combo->setEditText(previous);
        return;
    }
    ClearAdjustedIncomeWindow();
    ItemsEntered = false;
}

void AdjustedIncomeWindow::ClearAdjustedIncomeWindow()
{
    takenUpSource_.clear();
    if (cboSourceNo)
        cboSourceNo->setEditText(QString());
    txtSource->clear();
    txtCompRegNO->clear();
    setSourceCaptions(QString());
    showRecord(adjusted::AdjustedIncomeRecord{});
}

void AdjustedIncomeWindow::fillSourceDetails(const QString& source)
{
    txtSource->clear();
    txtCompRegNO->clear();
    if (source.trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto s = adjusted::FindBusinessSource(gConnMain, refNoText(), yearText(), source)) {
            txtSource->setText(s->codeAndType());
            txtCompRegNO->setText(s->registration());
        }
    });
}

void AdjustedIncomeWindow::setSourceCaptions(const QString& source)
{
    // No caption while no source is chosen.
    for (QLabel* l : lblSourceNo)
        l->setText(source.trimmed().isEmpty() ? QString()
                                              : QStringLiteral("( Source ") + source + QStringLiteral(" )"));
}

void AdjustedIncomeWindow::cboSourceNo_Change()
{
    fillSourceDetails(cboSourceNo->currentText());
}

void AdjustedIncomeWindow::cboSourceNo_DropDown()
{
    forms::Reported([&] {
        QStringList ids;
        BusinessSourceItems(cboYA->currentText(), cboRefNo->currentText(), QString(),
                            [&ids](const QString& id) { ids << id; });
        refill(cboSourceNo, ids);
    });
}

void AdjustedIncomeWindow::cboSourceNo_Click()
{
    // Picking the source already shown keeps what was entered for it.
    if (!takenUpSource_.isEmpty() && norm(takenUpSource_) == norm(cboSourceNo->currentText()))
        return;
    acceptSource();
}

void AdjustedIncomeWindow::cboSourceNo_LostFocus()
{
    // A source typed or found through the lookup is taken up when the box is left.
    if (cboSourceNo->currentText().trimmed().isEmpty()) {
        if (!takenUpSource_.isEmpty() || !txtSource->text().isEmpty())
            ClearAdjustedIncomeWindow();
        return;
    }
    if (norm(takenUpSource_) != norm(cboSourceNo->currentText()))
        acceptSource();
}

bool AdjustedIncomeWindow::acceptSource()
{
    const QString source = cboSourceNo->currentText().trimmed();
    if (source.isEmpty()) {
        ClearAdjustedIncomeWindow();
        return false;
    }
    bool found = false;
    if (!forms::Reported([&] {
            const auto details =
                adjusted::FindBusinessSource(gConnMain, cboRefNo->currentText(), cboYA->currentText(), source);
            if (!details) {
                msgbox::MsgBox(notfound::SourceMessage(notfound::SourceTab::Business, source, cboRefNo->currentText(),
                                                       cboYA->currentText()),
                               msgbox::vbExclamation, msgbox::kCaution);
                ClearAdjustedIncomeWindow();
                cboSourceNo->setFocus();
                return;
            }
            txtSource->setText(details->codeAndType());
            txtCompRegNO->setText(details->registration());
            if (adjusted::AdjustedIncomeExists(gConnMain, cboRefNo->currentText(), cboYA->currentText(), source)) {
                msgbox::MsgBox(QStringLiteral("Source already exists for selected\nReference No. and Year !"),
                               msgbox::vbInformation);
                ClearAdjustedIncomeWindow();
                cboSourceNo->setFocus();
                return;
            }
            found = true;
        }) ||
        !found)
        return false;
    DeriveFromProfitLoss();
    return norm(takenUpSource_) == norm(source);
}

void AdjustedIncomeWindow::DeriveFromProfitLoss()
{
    const QString source = sourceText().trimmed();
    setSourceCaptions(sourceText());
    adjusted::AdjustedIncomeRecord r;
    if (!forms::Reported([&] { r = adjusted::NewAdjustedIncome(gConnMain, refNoText(), yearText(), source); }))
        return;
    // A source starts afresh: its own figures and no item line of another source.
    showRecord(r);
    takenUpSource_ = source;
}

void AdjustedIncomeWindow::Toolbar1_ButtonClick(const QString& key)
{
    if (cboYA->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please enter Year of Assessment !"), msgbox::vbCritical);
        cboYA->setFocus();
        return;
    }
    cboRefNo->setEditText(acceptedRefNo_);
    // The bar offers no "New".
    income_ui::OpenRefNoLookup(cboRefNo, cboYA->currentText(), this, kAdjustedIncome, key);
}

void AdjustedIncomeWindow::Toolbar2_ButtonClick(const QString& key)
{
    cboYA->setEditText(acceptedYA_);
    income_ui::OpenYearLookup(cboYA, this, kAdjustedIncome, key);
}

void AdjustedIncomeWindow::Toolbar3_ButtonClick(const QString& key)
{
    if (!income_ui::KeyGivenForSource(*this))
        return;
    if (!cboSourceNo->currentText().trimmed().isEmpty()) {
        if (!forms::Reported([&] {
                if (!adjusted::FindBusinessSource(gConnMain, cboRefNo->currentText(), cboYA->currentText(),
                                                  cboSourceNo->currentText())) {
                    cboSourceNo->setEditText(QString());
                    txtSource->clear();
                }
            }))
            return;
    }
    income_ui::SourceLookupButton(cboSourceNo, this, kAdjustedIncome, key, cboYA->currentText(),
                                  cboRefNo->currentText(), QString());
}

// ---------------------------------------------------------------------------------------------
// Item buttons and views

bool AdjustedIncomeWindow::ValidateEntry()
{
    if (!adding())
        return true;
    ApplyAddRightToSave(cboYA->currentText(), cboRefNo->currentText());
    if (!cmdSave->isEnabled()) {
        msgbox::MsgBox(QStringLiteral("You are not authorized to add new record!"), msgbox::vbInformation, msgbox::kCaution);
        return false;
    }
    return income_ui::KeyAndSourceGiven(*this, cboSourceNo, QStringLiteral("Source No. expected !"),
                                        msgbox::vbInformation, SSTab1);
}

void AdjustedIncomeWindow::ItemButton_Click(const QString& category)
{
    const adjusted::Category* cat = adjusted::CategoryOf(category);
    if (!cat || !ValidateEntry())
        return;
    // A source typed but not yet taken up is taken up first: its lines start from it.
    if (adding() && norm(takenUpSource_) != norm(cboSourceNo->currentText()) && !acceptSource())
        return;
    if (adding())
        ItemsEntered = true;
    QLineEdit* target = box(cat->box);
    if (cat->code == QLatin1String("7")) {
        std::vector<adjusted::FurtherDeduction> lines;
        for (int i = 0; i < lvOtherFD->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lvOtherFD->topLevelItem(i);
            if (item->text(0).trimmed() == QLatin1String("7"))
                lines.push_back({item->text(1), item->text(2), item->text(3), item->text(4), item->text(5)});
        }
        QPointer<AdjustedIncomeWindow> self(this);
        frmAdjustedIncomeFurtherDeduct::Open(
            this, cat->title, lines, [self, target](const std::vector<adjusted::FurtherDeduction>& result) {
                if (!self)
                    return;
                std::vector<QStringList> rows;
                for (int i = 0; i < self->lvOtherFD->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* item = self->lvOtherFD->topLevelItem(i);
                    if (item->text(0).trimmed() != QLatin1String("7"))
                        rows.push_back(tpui::Cells(item, 6));
                }
                for (const adjusted::FurtherDeduction& d : result)
                    rows.push_back({QStringLiteral("7"), d.number, d.claimCode, d.claim, d.deduction, d.amount});
                tpui::SetListRows(self->lvOtherFD, rows);
                target->setText(adjusted::FurtherDeductionTotalText(result));
            });
        return;
    }
    gItemTitle = cat->title;
    gItemType = cat->code;
    gItemTargetBox = target;
    frmOther::Show(this);
}

void AdjustedIncomeWindow::cmdViewPL_Click(int index)
{
    frmAdjustedIncomeView::Open(this, frmAdjustedIncomeView::ViewModeOf(index), record().takenUp);
}

// ---------------------------------------------------------------------------------------------
// Saving and closing

bool AdjustedIncomeWindow::saveAllowed() const
{
    return !adding() || RecordEntryWindow::saveAllowed();
}

std::optional<store::Refusal> AdjustedIncomeWindow::checkEntries()
{
    if (adding()) {
        // The entry check says its own refusal.
        if (!ValidateEntry())
            return store::Refusal{};
        if (norm(takenUpSource_) != norm(cboSourceNo->currentText()) && !acceptSource())
            return store::Refusal{};
        return std::nullopt;
    }
    switch (tpui::AskAllowed(moduleNo_, loaded_.ya, loaded_.refNo, QStringLiteral("Edit"))) {
        case RightAnswer::Allowed:
            return std::nullopt;
        case RightAnswer::Unanswered:
            return store::Refusal{};  // the failure was said
        case RightAnswer::Refused:
            break;
    }
    return taxpayer::NoRightRefusal(forms::WhyRefused(moduleNo_, loaded_.ya, loaded_.refNo, QStringLiteral("Edit")));
}

store::Answer AdjustedIncomeWindow::store()
{
    const adjusted::AdjustedIncomeRecord r = record();
    computation::ComputationContext ctx = computation::ProgramContext();
    return adding() ? adjusted::SaveNewAdjustedIncome(ctx, r) : adjusted::SaveAdjustedIncome(ctx, r, &version_);
}

void AdjustedIncomeWindow::reloadStored()
{
    // The stored record in place of the entry; the window stays open.
    showStored(loaded_.key);
}

void AdjustedIncomeWindow::recordStored(const store::Answer&)
{
    if (!adding()) {
        loaded_ = record();
        return;
    }
    // The add window starts the next record from the working year and taxpayer before it says
    // the record was saved.
    cboYA->setEditText(QString());
    cboRefNo->setEditText(QString());
    ClearAdjustedIncomeWindow();
    income_ui::PresetWorkingKey(*this);
}

QString AdjustedIncomeWindow::storedMessage() const
{
    return adding() ? QStringLiteral("Record Saved !") : QStringLiteral("Record Updated !");
}

void AdjustedIncomeWindow::readyForNext()
{
    SSTab1->setCurrentIndex(0);
    cmdSave->setEnabled(true);
    if (!cboYA->currentText().isEmpty() || !cboRefNo->currentText().isEmpty())
        ApplyAddRightToSave(cboYA->currentText(), cboRefNo->currentText());
}
