#include "income/profit_loss/ProfitLossWindow.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/adjusted/adjusted_store.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/header_controls.h"
#include "income/common/record_windows.h"
#include "income/common/taxpayer_identity.h"
#include "income/profit_loss/frmLessGeneral.h"
#include "income/profit_loss/pl_store.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables/CodeTableWindows.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/Progress.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kProfitAndLoss = QStringLiteral("Profit and Loss");

// A row of a tab: a caption, and an item's box and button, a total's box, or nothing (a heading).
struct TabRow {
    const char* caption;
    int item;           // 0: none
    const char* total;  // the total box's name, or null
};

// The rows of the five tabs, top to bottom.
const std::vector<std::vector<TabRow>>& tabRows()
{
    static const std::vector<std::vector<TabRow>> rows = {
        {{"Sales / Turnover", 1, nullptr},
         {"Less:", 0, nullptr},
         {"Opening Stock", 2, nullptr},
         {"Purchases", 3, nullptr},
         {"Production Cost", 0, nullptr},
         {"  - Depreciation", 43, nullptr},
         {"  - Other Allowable Expenses", 44, nullptr},
         {"  - Other Non Allowable Expenses", 45, nullptr},
         {"", 0, "txtProduction"},
         {"Purchases & Production Cost", 0, "txtPurchaseProduct"},
         {"Closing Stock", 5, nullptr},
         {"COGS (Opening + Purchases + Production Cost - Closing)", 0, "txtCOGS"},
         {"Gross Profit (Sales - COGS)", 0, "txtGrossProfit"}},
        {{"Business Income", 0, nullptr},
         {"Other Business Income", 6, nullptr},
         {"Non Business Income", 0, nullptr},
         {"Dividend Income", 47, nullptr},
         {"Rental Income", 48, nullptr},
         {"Royalty Income", 49, nullptr},
         {"Interest Income", 50, nullptr},
         {"Others", 51, nullptr},
         {"", 0, "txtNonBusTaxableIncome"},
         {"Non Taxable Income", 0, nullptr},
         {"Gain on Disposal of Fixed Assets", 7, nullptr},
         {"Gain on Foreign Exchange ", 8, nullptr},
         {"Gain on Investment", 9, nullptr},
         {"Others", 10, nullptr},
         {"", 0, "txtNTaxIn"}},
        {{"Less:  Expenses", 0, nullptr},
         {"Loan Interest", 11, nullptr},
         {"Salary, Allowance, Bonus", 12, nullptr},
         {"Rental and Mortgage", 13, nullptr},
         {"Contract and Sub-Contract", 14, nullptr},
         {"Commission", 15, nullptr},
         {"Bad Debts", 16, nullptr},
         {"Travelling, Transportation & Accommodation", 17, nullptr},
         {"Repair and Maintenance", 52, nullptr},
         {"Promotion and Advertisement", 53, nullptr},
         {"EPF (Personal)", 18, nullptr},
         {"EPF (Staff)", 19, nullptr},
         {"Legal Fee", 20, nullptr},
         {"Other Expenses", 46, nullptr}},
        {{"Non Allowable Loss", 0, nullptr},
         {"Loss on Disposal of Fixed Assets", 21, nullptr},
         {"Loss on Foreign Exchange", 22, nullptr},
         {"Loss on Investment", 23, nullptr},
         {"Others", 24, nullptr},
         {"", 0, "txtTotalNonAllowLoss"},
         {"Non-allowable Expenditure and Charges", 0, nullptr},
         {"Depreciation", 25, nullptr},
         {"Entertainment", 26, nullptr},
         {"Gift", 27, nullptr},
         {"Donation", 28, nullptr},
         {"Penalty / Fines / Compound", 29, nullptr},
         {"Drawing in P/L - Stock", 30, nullptr},
         {"Drawing in P/L - Cash", 31, nullptr},
         {"Provision for Doubtful Debt", 32, nullptr},
         {"Preliminary / Cessation Expenses", 33, nullptr},
         {"Capital Expenditure", 34, nullptr},
         {"Assets Written Off", 35, nullptr}},
        {{"Personal Expenses", 0, nullptr},
         {"- Motor Vehicle Usage", 36, nullptr},
         {"- Residential Benefit", 37, nullptr},
         {"- Telephone", 38, nullptr},
         {"- Subscription (not related to business)", 39, nullptr},
         {"- Seminar", 40, nullptr},
         {"- Medical Expenses", 41, nullptr},
         {"Other Non-allowable Expenditure and Charges", 42, nullptr},
         {"Total Non-allowable Expenditure and Charges", 0, "txtOthExp"},
         {"Total Expenses", 0, "txtTotExp"},
         {"Net Profit or Loss", 0, "txtNetProfitLoss"}}};
    return rows;
}

QLineEdit* amountBox(QWidget* parent, const QString& name)
{
    auto* box = new AmountBox(parent, name);
    box->setText(QStringLiteral("0"));
    box->setFixedWidth(forms::twipsToPixels(1600));
    tpui::Lock(box);
    return box;
}

}  // namespace

ProfitLossWindow::ProfitLossWindow(Mode mode) : mode_(mode)
{
    income_ui::NameForMode(this, !adding(), QStringLiteral("frmProfitLossAccount"),
                           QStringLiteral("Profit & Loss Account"));
    QWidget* header = buildHeader();
    buildTabs();
    cmdSave = income_ui::StackHeaderTabsAndSave(this, header, SSTab1);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    // Wide enough for the totals column at the right of every tab without a sideways scroll.
    resize(forms::twipsToPixels(11200), forms::twipsToPixels(8400));
}

QWidget* ProfitLossWindow::buildHeader()
{
    QGridLayout* g = income_ui::NewHeaderGrid(this, *this);
    QWidget* header = g->parentWidget();
    const income_ui::KeyWidgets keys = income_ui::NewKeyBoxes(header, adding(), *this);
    if (adding()) {
        cboYA->onDropDown = [this] { FillYearCombo(cboYA); };
        cboRefNo->onDropDown = [this] { FillRefNoCombo(cboRefNo); };
        connect(cboRefNo, &QComboBox::editTextChanged, this, [this] {
            income_ui::ShowTaxpayerIdentity(cboRefNo->currentText(), *this);
            applyAddRight();
        });
        connect(cboYA, &QComboBox::editTextChanged, this, [this] { applyAddRight(); });
        OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
        OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
        connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_LostFocus(); });
        connect(cboYA, &QComboBox::activated, this, [this] { cboYA_LostFocus(); });
        Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
        Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
    }
    income_ui::PlaceKeyRows(g, header, keys, *this);
    g->setColumnMinimumWidth(2, forms::twipsToPixels(2600));
    g->setColumnStretch(4, 1);
    return header;
}

void ProfitLossWindow::buildTabs()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    for (int tab = 0; tab < static_cast<int>(tabRows().size()); ++tab) {
        auto* scroll = new QScrollArea(SSTab1);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        if (tab == 0) {
            // The company and the main business source sit above the lines of the first tab.
            v->addLayout(buildSourceRows(page));
        }
        v->addLayout(buildLineRows(page, tab));
        v->addStretch(1);
        if (tab == 4) {
            // Kept with the account, never shown: the disallowed expenses.
            txtNAllowExp = amountBox(page, QStringLiteral("txtNAllowExp"));
            txtNAllowExp->hide();
        }
        scroll->setWidget(page);
        SSTab1->addTab(scroll, QStringLiteral("P && L %1").arg(tab + 1));
    }
}

// The company (picked when adding, shown when editing) and the main business source.
QGridLayout* ProfitLossWindow::buildSourceRows(QWidget* page)
{
    auto* src = new QGridLayout;
    QWidget* company = nullptr;
    if (adding()) {
        cboCompany = income_ui::NewEntryCombo(page, QStringLiteral("cboCompany"));
        cboCompany->onDropDown = [this] { FillBusinessCompanyCombo(trimmedYear(), trimmedRefNo(), cboCompany); };
        OnLostFocus(cboCompany, [this] { cboCompany_LostFocus(); });
        connect(cboCompany, &QComboBox::activated, this, [this] { cboCompany_LostFocus(); });
        company = cboCompany;
    } else {
        txtCompany = tpui::NewBox(page, QStringLiteral("txtCompany"));
        tpui::Lock(txtCompany);
        company = txtCompany;
    }
    chkDeclareInFormB = new QCheckBox(QStringLiteral("Declare in Form B"), page);
    chkDeclareInFormB->setObjectName(QStringLiteral("chkDeclareInFormB"));
    cboSourceNo = income_ui::NewEntryCombo(page, QStringLiteral("cboSourceNo"));
    cboSourceNo->onDropDown = [this] {
        FillBusinessSourceCombo(trimmedYear(), trimmedRefNo(), cboSourceNo, companyText());
    };
    connect(cboSourceNo, &QComboBox::editTextChanged, this, [this] { cboSourceNo_Change(); });
    connect(cboSourceNo, &QComboBox::activated, this, [this] { cboSourceNo_LostFocus(); });
    OnLostFocus(cboSourceNo, [this] { cboSourceNo_LostFocus(); });
    txtBusEntity = tpui::NewBox(page, QStringLiteral("txtBusEntity"));
    txtSource = tpui::NewBox(page, QStringLiteral("txtSource"));
    tpui::Lock(txtBusEntity);
    tpui::Lock(txtSource);
    forms::addGridRow(src, 0, {tpui::NewLabel(page, QStringLiteral("Company")), company, chkDeclareInFormB});
    forms::addGridRow(src, 1, {tpui::NewLabel(page, QStringLiteral("Main Business:")), cboSourceNo, txtBusEntity});
    if (adding()) {
        Toolbar3 = new tpui::LookupBar(page, QStringLiteral("Toolbar3"));
        Toolbar3->onButton = [this](const QString& key) { Toolbar3_ButtonClick(key); };
        src->addWidget(Toolbar3, 1, 3);
    }
    src->addWidget(txtSource, 2, 2);
    src->setColumnStretch(2, 1);
    return src;
}

// A tab's lines: each item with its box and its button to the breakdown, each total with its box.
QGridLayout* ProfitLossWindow::buildLineRows(QWidget* page, int tab)
{
    auto* g = new QGridLayout;
    int r = 0;
    for (const TabRow& row : tabRows()[static_cast<size_t>(tab)]) {
        QLabel* caption = tpui::NewLabel(page, QString::fromLatin1(row.caption), row.item == 0 && !row.total);
        g->addWidget(caption, r, 0);
        if (row.item) {
            const auto kind = pl::itemKind(row.item);
            QLineEdit* box = amountBox(page, QLatin1String(kind->box));
            QPushButton* button = tpui::NewButton(page, QLatin1String(kind->button), QStringLiteral("Add"));
            itemBoxes_[row.item] = box;
            itemButtons_[row.item] = button;
            const int item = row.item;
            connect(button, &QPushButton::clicked, this, [this, item] { OpenItemBreakdown(item); });
            g->addWidget(box, r, 1);
            g->addWidget(button, r, 2);
        } else if (row.total) {
            QLineEdit* box = amountBox(page, QLatin1String(row.total));
            totalBoxes_[QLatin1String(row.total)] = box;
            g->addWidget(box, r, 3);
        }
        ++r;
    }
    g->setColumnStretch(4, 1);
    return g;
}

QLineEdit* ProfitLossWindow::itemBox(int item) const
{
    const auto it = itemBoxes_.find(item);
    return it == itemBoxes_.end() ? nullptr : it->second;
}

QPushButton* ProfitLossWindow::itemButton(int item) const
{
    const auto it = itemButtons_.find(item);
    return it == itemButtons_.end() ? nullptr : it->second;
}

QLineEdit* ProfitLossWindow::totalBox(const QString& name) const
{
    const auto it = totalBoxes_.find(name);
    return it == totalBoxes_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------------
// Opening

bool ProfitLossWindow::Form_Load(QWidget* caller, const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    caller_ = caller;
    forms::disableCallerWhileOpen(this, caller);
    if (adding()) {
        income_ui::PresetWorkingKey(*this);
        rememberedYA_ = trimmedYear();
        rememberedRefNo_ = trimmedRefNo();
        applyAddRight();
        showTotals();
        SSTab1->setCurrentIndex(0);
        SnapshotFormValues(this);
        return true;
    }
    const std::optional<pl::Account> a = income_ui::ReadStored([&] {
        version_ = pl::AccountVersion(gConnMain, key);
        return pl::LoadAccount(gConnMain, key);
    });
    if (!a)
        return false;
    account_ = *a;
    income_ui::ShowTaxpayerAndYear(income_ui::TaxpayerAndYearOf(*a), txtYA, lblPrefix, txtRefNo, txtFileNo, txtName);
    txtCompany->setText(a->company);
    chkDeclareInFormB->setChecked(a->declareInFormB);
    forms::Reported([&] { FillBusinessSourceCombo(a->ya, a->refNo, cboSourceNo, a->company); });
    cboSourceNo->setEditText(a->mainBusiness);
    showSource(a->mainBusiness, false);
    showTotals();
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The figures

void ProfitLossWindow::showTotals()
{
    const pl::ItemTotals items = account_.itemTotals();
    for (const auto& [item, box] : itemBoxes_)
        box->setText(amount::formatWhole(items[static_cast<size_t>(item)]));
    const pl::SectionTotals t = pl::computeTotals(items);
    const std::pair<const char*, double> totals[] = {{"txtProduction", t.productionCost},
                                                     {"txtPurchaseProduct", t.purchasesAndProduction},
                                                     {"txtCOGS", t.costOfGoodsSold},
                                                     {"txtGrossProfit", t.grossProfit},
                                                     {"txtNonBusTaxableIncome", t.nonBusinessIncome},
                                                     {"txtNTaxIn", t.nonTaxableIncome},
                                                     {"txtTotalNonAllowLoss", t.nonAllowableLoss},
                                                     {"txtOthExp", t.nonAllowableExpenditure},
                                                     {"txtTotExp", t.totalExpenses},
                                                     {"txtNetProfitLoss", t.netProfitLoss}};
    for (const auto& [name, value] : totals)
        totalBoxes_.at(QLatin1String(name))->setText(amount::formatWhole(value));
    txtNAllowExp->setText(amount::formatWhole(account_.disallowedExpenses()));
}

void ProfitLossWindow::setItemLines(int item, std::vector<pl::Line> lines)
{
    const pl::Account before = account_;
    account_.setLines(item, std::move(lines));
    // Lines that came back as they went leave the window unchanged.
    const auto rows = [](const pl::Account& a, int n) {
        QStringList out;
        for (const pl::Line& l : a.linesOf(n)) {
            for (const pl::StoredLine& r : pl::storedRows(n, l))
                out << QStringList{QString::number(r.key), r.source, r.description, r.amount, r.flag, r.note}.join(
                    QLatin1Char('|'));
            for (const pl::SubLine& d : l.details)
                out << QStringList{d.description, d.amount, d.yes ? pl::kYes : pl::kNo, d.note}.join(QLatin1Char('|'));
        }
        return out;
    };
    if (rows(before, item) != rows(account_, item))
        MarkFormChanged(this);
    showTotals();
}

pl::Account ProfitLossWindow::account() const
{
    pl::Account a = account_;
    a.prefix = lblPrefix->text().trimmed();
    a.ya = trimmedYear();
    a.refNo = trimmedRefNo();
    a.company = companyText();
    a.fileNo = txtFileNo->text().trimmed();
    a.name = txtName->text().trimmed();
    a.mainBusiness = cboSourceNo->currentText().trimmed();
    a.declareInFormB = chkDeclareInFormB->isChecked();
    return a;
}

QString ProfitLossWindow::companyText() const
{
    return (adding() ? cboCompany->currentText() : txtCompany->text()).trimmed();
}

void ProfitLossWindow::applyAddRight()
{
    if (adding())
        tpui::EnableForRight(cmdSave, moduleNo_, trimmedYear(), trimmedRefNo(), QStringLiteral("Add"));
}

// ---------------------------------------------------------------------------------------------
// The header (add mode)

bool ProfitLossWindow::confirmHeaderChange(const QString& remembered, const QString& now)
{
    if (remembered.trimmed() == now.trimmed() || account_.lineCount() == 0)
        return true;
    if (msgbox::MsgBox(QStringLiteral("Delete all items associate to this Reference No / Assesment Year ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) != msgbox::vbYes)
        return false;
    clearItems();
    return true;
}

void ProfitLossWindow::clearItems()
{
    account_.lines.clear();
    showTotals();
}

void ProfitLossWindow::clearBusinessSource()
{
    cboSourceNo->setEditText(QString());
    txtBusEntity->clear();
    txtSource->clear();
}

bool ProfitLossWindow::accountTaken(const QString& company)
{
    return !trimmedYear().isEmpty() && !trimmedRefNo().isEmpty() && !company.isEmpty() &&
           pl::FindAccount(gConnMain, trimmedRefNo(), trimmedYear(), company);
}

void ProfitLossWindow::cboRefNo_LostFocus()
{
    keyLostFocus(cboRefNo, rememberedRefNo_, true);
}

void ProfitLossWindow::cboYA_LostFocus()
{
    keyLostFocus(cboYA, rememberedYA_, false);
}

void ProfitLossWindow::keyLostFocus(QComboBox* box, QString& remembered, bool refNo)
{
    const auto typed = [box] { return box->currentText().trimmed(); };
    if (!confirmHeaderChange(remembered, typed())) {
        box->setEditText(remembered);
        return;
    }
    forms::Reported([&] {
        // A typed beginning is completed to the lowest reference number or year on record that
        // begins so.
        if (!typed().isEmpty()) {
            const auto first = taxpayer::FirstStartingWith(
                gConnMain, refNo ? taxpayer::LookupList::ReferenceNumber : taxpayer::LookupList::Year, typed());
            if (!first) {
                msgbox::MsgBox(notfound::Message(refNo ? notfound::Kind::Taxpayer : notfound::Kind::Year, typed()),
                               msgbox::vbExclamation, msgbox::kCaution);
                box->setEditText(QString());
                if (refNo) {
                    cboCompany->setEditText(QString());
                    clearBusinessSource();
                }
                remembered.clear();
                box->setFocus();
                return;
            }
            if (box->currentText() != *first)
                box->setEditText(*first);
        }
        const QString now = typed();
        if (now != remembered) {
            cboCompany->setEditText(QString());
            clearBusinessSource();
        }
        if (accountTaken(companyText())) {
            // A taken reference number goes back to the one before; a taken year is emptied.
            if (refNo) {
                msgbox::MsgBox(QStringLiteral("Reference No. already exists for the selected year !"),
                               msgbox::vbCritical);
                box->setEditText(remembered);
            } else {
                msgbox::MsgBox(QStringLiteral("Y/A already exists for the selected Reference No. !"),
                               msgbox::vbCritical);
                box->setEditText(QString());
                remembered.clear();
            }
            box->setFocus();
            return;
        }
        remembered = now;
    });
}

void ProfitLossWindow::cboCompany_LostFocus()
{
    if (!confirmHeaderChange(rememberedCompany_, companyText())) {
        cboCompany->setEditText(rememberedCompany_);
        cboSourceNo->setEditText(rememberedSourceNo_);
        return;
    }
    if (companyText().isEmpty()) {
        if (!rememberedCompany_.isEmpty())
            clearBusinessSource();
        rememberedCompany_.clear();
        return;
    }
    if (trimmedYear().isEmpty() || trimmedRefNo().isEmpty()) {
        rememberedCompany_ = companyText();
        return;
    }
    forms::Reported([&] {
        // The lowest company code of the taxpayer's sources of the year that begins as typed.
        QString first;
        for (const QString& id : pl::CompanySources(gConnMain, trimmedRefNo(), trimmedYear(), QString())) {
            const QString company = id.section(QLatin1Char('-'), 0, 0);
            if (company.startsWith(companyText()) && (first.isEmpty() || company < first))
                first = company;
        }
        if (first.isEmpty()) {
            msgbox::MsgBox(notfound::Message(
                               QStringLiteral("Taxpayer %1 has no business source of a company whose code "
                                              "begins with \"%2\" for YA %3.")
                                   .arg(trimmedRefNo(), companyText().trimmed(), trimmedYear()),
                               notfound::SourceEnteredIn(notfound::SourceTab::Business, trimmedRefNo(), trimmedYear())),
                           msgbox::vbCritical);
            cboCompany->setEditText(QString());
            clearBusinessSource();
            rememberedCompany_.clear();
            cboCompany->setFocus();
            return;
        }
        if (cboCompany->currentText() != first)
            cboCompany->setEditText(first);
        if (first != rememberedCompany_)
            clearBusinessSource();
        if (accountTaken(first)) {
            msgbox::MsgBox(QStringLiteral("Company already existed for the selected Year and Reference No !"),
                           msgbox::vbCritical);
            cboCompany->setEditText(QString());
            rememberedCompany_.clear();
            cboCompany->setFocus();
            return;
        }
        rememberedCompany_ = first;
    });
}

void ProfitLossWindow::showSource(const QString& source, bool reportMissing)
{
    const QString id = source.trimmed();
    if (id.isEmpty()) {
        txtBusEntity->clear();
        txtSource->clear();
        return;
    }
    forms::Reported([&] {
        // Only a source of the account's company (of any company while none is chosen).
        const bool ofCompany = pl::CompanySources(gConnMain, trimmedRefNo(), trimmedYear(), companyText()).contains(id);
        const auto s =
            ofCompany ? adjusted::FindBusinessSource(gConnMain, trimmedRefNo(), trimmedYear(), id) : std::nullopt;
        if (!s) {
            if (reportMissing) {
                msgbox::MsgBox(pl::SourceNotFound(trimmedRefNo(), trimmedYear(), companyText(), id),
                               msgbox::vbExclamation, msgbox::kCaution);
                cboSourceNo->setEditText(QString());
                txtBusEntity->clear();
                txtSource->clear();
            }
            return;
        }
        txtBusEntity->setText(s->registration().trimmed());
        txtSource->setText(s->codeAndType().trimmed());
    });
}

void ProfitLossWindow::cboSourceNo_Change()
{
    showSource(cboSourceNo->currentText(), false);
}

void ProfitLossWindow::cboSourceNo_LostFocus()
{
    const QString typed = cboSourceNo->currentText().trimmed();
    if (typed.isEmpty()) {
        txtBusEntity->clear();
        txtSource->clear();
        rememberedSourceNo_.clear();
        return;
    }
    QString id = typed;
    // A typed beginning is completed to the lowest source of the company that begins so.
    if (!trimmedYear().isEmpty() && !trimmedRefNo().isEmpty() && !companyText().isEmpty()) {
        if (!forms::Reported([&] {
                for (const QString& s : pl::CompanySources(gConnMain, trimmedRefNo(), trimmedYear(), companyText()))
                    if (s.startsWith(typed)) {
                        id = s;
                        break;
                    }
            }))
            return;
    }
    if (cboSourceNo->currentText() != id)
        cboSourceNo->setEditText(id);
    showSource(cboSourceNo->currentText(), true);
    rememberedSourceNo_ = cboSourceNo->currentText();
}

void ProfitLossWindow::Toolbar1_ButtonClick(const QString& key)
{
    cboRefNo->setEditText(rememberedRefNo_);
    income_ui::OpenRefNoLookup(cboRefNo, trimmedYear(), this, kProfitAndLoss, key);
}

void ProfitLossWindow::Toolbar2_ButtonClick(const QString& key)
{
    cboYA->setEditText(rememberedYA_);
    income_ui::OpenYearLookup(cboYA, this, kProfitAndLoss, key);
}

void ProfitLossWindow::Toolbar3_ButtonClick(const QString& key)
{
    if (trimmedYear().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Y/A expected !"), msgbox::vbCritical);
        cboYA->setFocus();
        return;
    }
    if (trimmedRefNo().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No expected !"), msgbox::vbCritical);
        cboRefNo->setFocus();
        return;
    }
    if (key == QLatin1String("New")) {
        OpenBusinessSourceAdd(this);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboSourceNo;
        cboSourceNo->setFocus();
        // The company's sources only, so that an account never takes another company's source.
        FindBusinessSource(kProfitAndLoss, trimmedYear(), trimmedRefNo(), companyText());
    }
}

// ---------------------------------------------------------------------------------------------
// Breakdowns, saving and closing

bool ProfitLossWindow::CheckHeader()
{
    if (adding())
        return income_ui::KeyAndSourceGiven(*this, cboSourceNo, QStringLiteral("Main Business Source No. expected !"),
                                            msgbox::vbCritical, SSTab1);
    if (cboSourceNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Main Business expected !"), msgbox::vbInformation, msgbox::kCaution);
        SSTab1->setCurrentIndex(0);
        cboSourceNo->setFocus();
        return false;
    }
    return true;
}

void ProfitLossWindow::OpenItemBreakdown(int item)
{
    if (!pl::itemKind(item) || !CheckHeader())
        return;
    LessGeneralContext c;
    c.item = item;
    c.prefix = lblPrefix->text().trimmed();
    c.refNo = trimmedRefNo();
    c.ya = trimmedYear();
    c.company = companyText();
    c.mainBusiness = cboSourceNo->currentText().trimmed();
    QPointer<ProfitLossWindow> self(this);
    frmLessGeneral::Open(this, c, account_.linesOf(item), [self, item](std::vector<pl::Line> lines) {
        if (self)
            self->setItemLines(item, std::move(lines));
    });
}

std::optional<store::Refusal> ProfitLossWindow::checkEntries()
{
    // The header check says its own refusal.
    return forms::SilentRefusalUnless(CheckHeader());
}

store::Answer ProfitLossWindow::store()
{
    const pl::Account a = account();
    const auto rights = tpui::Rights(moduleNo_);
    // The save shows its steps; the re-save of the adjusted income with its recomputations may
    // take a moment. The dialog is gone before any message about the save is shown.
    progress::Show(QStringLiteral("Add: Updating Profit and Loss Account"));
    progress::SetValue(0);
    struct CloseProgress {
        ~CloseProgress() { progress::Close(); }
    } closing;
    computation::ComputationContext ctx = computation::ProgramContext();
    return adding() ? pl::SaveNewAccount(ctx, a, rights) : pl::SaveAccount(ctx, a, rights, &version_);
}

void ProfitLossWindow::reloadStored()
{
    // The stored account in place of the entry; the window stays open on it.
    const QPointer<QWidget> caller = caller_;
    const QString moduleNo = moduleNo_;
    Form_Load(nullptr, moduleNo, account_.key);
    caller_ = caller;
}

void ProfitLossWindow::recordStored(const store::Answer&)
{
    if (!adding()) {
        account_ = account();
        saved_ = true;
        return;
    }
    // The add window is empty for the next account before it says so.
    cboYA->setEditText(QString());
    cboRefNo->setEditText(QString());
    cboCompany->setEditText(QString());
    cboSourceNo->setEditText(QString());
    lblPrefix->clear();
    txtFileNo->clear();
    txtName->clear();
    txtBusEntity->clear();
    txtSource->clear();
    rememberedRefNo_.clear();
    rememberedYA_.clear();
    rememberedCompany_.clear();
    rememberedSourceNo_.clear();
    account_ = pl::Account{};
    showTotals();
}

QString ProfitLossWindow::storedMessage() const
{
    return adding() ? QStringLiteral("Record Saved !") : QStringLiteral("Record Updated !");
}

void ProfitLossWindow::readyForNext()
{
    SSTab1->setCurrentIndex(0);
    cmdSave->setEnabled(true);
}

void ProfitLossWindow::closeEvent(QCloseEvent* event)
{
    if (saved_)
        event->accept();
    else
        forms::RecordEntryWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // An edit closed without a save still shows the list as stored now (a save told it already).
    if (!adding() && !saved_)
        RefreshProfitLossList();
    if (caller_)
        caller_->setEnabled(true);
}
