#include "income/balance_sheet/BalanceSheetWindows.h"

#include "income/adjusted/adjusted_store.h"
#include "income/common/entry_lines.h"
#include "income/common/header_controls.h"
#include "income/common/record_windows.h"
#include "income/common/taxpayer_identity.h"
#include "income/profit_loss/pl_store.h"
#include "platform/amount.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "shell/ChangeTracking.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "shell/mduFinderB.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCaution = QStringLiteral("Caution");
const QString kBalanceSheet = QStringLiteral("Balance Sheet");

// Cells of a list row: 0 key, 2 reference number, 3 year.
constexpr int kRefCell = 2;
constexpr int kYaCell = 3;

struct Row {
    const char* caption;
    const char* box;
};
struct Tab {
    const char* caption;
    const char* heading;
    std::vector<Row> rows;
};

const std::vector<Tab>& tabs()
{
    static const std::vector<Tab> t = {
        {"Balance Sheet 1",
         "Fixed Asset (NBV)",
         {{"Land & Building", "txtBuilding"},
          {"Plant & Machinery", "txtMachinery"},
          {"Motor Vehicle", "txtVehicle"},
          {"Other Fixed Assets", "txtOtherFA"},
          {"Total Fixed Assets", "txtTotalFA"},
          {"Investment", "txtInvestment"}}},
        {"Balance Sheet 2",
         "Current Asset",
         {{"Stock", "txtStock"},
          {"Trade Debtors", "txtTradeDebtors"},
          {"Other Debtors", "txtOtherDebtors"},
          {"Cash", "txtCashBank"},
          {"Bank", "txtBank"},
          {"Other Current Assets", "txtOtherCA"},
          {"Total Current Assets", "txtTotalCA"},
          {"Total Assets", "txtTotalAssets"}}},
        {"Balance Sheet 3",
         "Liability",
         {{"Borrowing", "txtBorrowing"},
          {"Trade Creditor", "txtTradeCreditor"},
          {"Other Creditor", "txtOtherCreditor"},
          {"Other Current Liability", "txtOtherCL"},
          {"Total Current Liability", "txtTotalCL"},
          {"Long Term Liability", "txtLongTerm"},
          {"Total Liability", "txtTotalLiability"}}},
        {"Balance Sheet 4",
         "Capital",
         {{"Capital Account", "txtCapiitalaccount"},
          {"Balance Brought Forward", "txtTotalEquity"},
          {"Capital Contribution / Advances", "txtPaidUp"},
          {"Current year profit /loss", "txtAppropriation"},
          {"Less: Drawing", "txtReserves"},
          {"Balance Carried Forward", "txtTotalLE"}}}};
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list

frmBalanceSheet::frmBalanceSheet()
    : IncomeListWindow(QStringLiteral("frmBalanceSheet"), kBalanceSheet, bs::BalanceSheetListSource(), kYaCell,
                       kRefCell)
{
    optFileNo->setText(QStringLiteral("File No."));
}

void frmBalanceSheet::addRecord()
{
    income_ui::OpenRecordWindow<frmBalanceSheetAdd>(this, moduleText(), 0);
}

void frmBalanceSheet::editRecord(const Selection& row)
{
    income_ui::OpenRecordWindow<frmBalanceSheetEdit>(this, moduleText(), row.key);
}

bool frmBalanceSheet::deleteRecord(const Selection& row)
{
    return income_ui::RunDelete(this, [&] { bs::DeleteBalanceSheet(gConnMain, row.key, tpui::Rights(moduleText())); });
}

void frmBalanceSheet::printRecords(const std::optional<Selection>& row)
{
    const QString refNo = row ? row->cells.value(kRefCell).trimmed() : QString();
    const QString ya = row ? row->cells.value(kYaCell).trimmed() : QString();
    reports::OpenReportDialog(this, kBalanceSheet, refNo, ya);
}

void RefreshBalanceSheetList()
{
    income_ui::RefreshIfOpen<frmBalanceSheet>();
}

// ---------------------------------------------------------------------------------------------
// The balance-sheet window

BalanceSheetWindow::BalanceSheetWindow(Mode mode) : mode_(mode)
{
    setObjectName(adding() ? QStringLiteral("frmBalanceSheetAdd") : QStringLiteral("frmBalanceSheetEdit"));
    setWindowTitle(adding() ? QStringLiteral("Balance Sheet - Add") : QStringLiteral("Balance Sheet - Edit"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(buildHeader());
    buildTabs();
    v->addWidget(SSTab1, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    connect(cmdSave, &QPushButton::clicked, this, &BalanceSheetWindow::cmdSave_Click);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(cmdSave);
    v->addLayout(b);
    resize(forms::twipsToPixels(8400), forms::twipsToPixels(6600));
}

QWidget* BalanceSheetWindow::buildHeader()
{
    auto* header = new QWidget(this);
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 0, 0, 0);
    lblPrefix = new QLabel(header);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    lblPrefix->setMinimumWidth(forms::twipsToPixels(400));
    txtFileNo = tpui::NewBox(header, QStringLiteral("txtFileNo"));
    txtName = tpui::NewBox(header, QStringLiteral("txtName"));
    txtBCompanyDesc = tpui::NewBox(header, QStringLiteral("txtBCompanyDesc"));
    for (QLineEdit* b : {txtFileNo, txtName, txtBCompanyDesc})
        tpui::Lock(b);
    QWidget* year = nullptr;
    QWidget* ref = nullptr;
    QWidget* source = nullptr;
    auto withBar = [header](QWidget* box, QWidget* bar) { return income_ui::WithLookupBar(header, box, bar); };
    if (adding()) {
        cboYA = income_ui::NewEntryCombo(header, QStringLiteral("cboYA"));
        cboRefNo = income_ui::NewEntryCombo(header, QStringLiteral("cboRefNo"));
        cboSourceNo = income_ui::NewEntryCombo(header, QStringLiteral("cboSourceNo"));
        Toolbar1 = new tpui::LookupBar(header, QStringLiteral("Toolbar1"), false);
        Toolbar2 = new tpui::LookupBar(header, QStringLiteral("Toolbar2"), false);
        Toolbar3 = new tpui::LookupBar(header, QStringLiteral("Toolbar3"));
        year = withBar(cboYA, Toolbar2);
        ref = withBar(cboRefNo, Toolbar1);
        source = withBar(cboSourceNo, Toolbar3);
        cboYA->onDropDown = [this] { FillYearCombo(cboYA); };
        cboRefNo->onDropDown = [this] { FillRefNoCombo(cboRefNo); };
        cboSourceNo->onDropDown = [this] {
            FillBusinessSourceCombo(yearText(), refNoText(), cboSourceNo, QString());
        };
        OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
        OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
        OnLostFocus(cboSourceNo, [this] { cboSourceNo_LostFocus(); });
        connect(cboYA, &QComboBox::activated, this, [this] { cboYA_LostFocus(); });
        connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_LostFocus(); });
        connect(cboSourceNo, &QComboBox::activated, this, [this] { cboSourceNo_LostFocus(); });
        connect(cboRefNo, &QComboBox::editTextChanged, this, [this] {
            cmdSave->setEnabled(tpui::Allowed(moduleNo_, yearText(), refNoText(), QStringLiteral("Add")));
        });
        connect(cboYA, &QComboBox::editTextChanged, this, [this] {
            cmdSave->setEnabled(tpui::Allowed(moduleNo_, yearText(), refNoText(), QStringLiteral("Add")));
        });
        Toolbar1->onButton = [this](const QString& key) {
            if (key == QLatin1String("Search")) {
                gFinderTarget = cboRefNo;
                FindTaxpayer(yearText(), kBalanceSheet);
            }
        };
        Toolbar2->onButton = [this](const QString& key) {
            if (key == QLatin1String("Search")) {
                gFinderTarget = cboYA;
                FindYearOfAssessment(kBalanceSheet);
            }
        };
        Toolbar3->onButton = [this](const QString& key) {
            if (key == QLatin1String("New")) {
                OpenBusinessSourceAdd(this);
            } else if (key == QLatin1String("Search")) {
                gFinderTarget = cboSourceNo;
                FindBusinessSource(kBalanceSheet, yearText(), refNoText(), QString());
            }
        };
    } else {
        txtYA = tpui::NewBox(header, QStringLiteral("txtYA"));
        txtRefNo = tpui::NewBox(header, QStringLiteral("txtRefNo"));
        txtSourceNo = tpui::NewBox(header, QStringLiteral("txtSourceNo"));
        for (QLineEdit* b : {txtYA, txtRefNo, txtSourceNo})
            tpui::Lock(b);
        year = txtYA;
        ref = txtRefNo;
        source = txtSourceNo;
    }
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Year of Assessment")), 0, 0);
    g->addWidget(year, 0, 2);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Reference No.")), 1, 0);
    g->addWidget(lblPrefix, 1, 1);
    g->addWidget(ref, 1, 2);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("File No")), 1, 3);
    g->addWidget(txtFileNo, 1, 4);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Name")), 2, 0);
    g->addWidget(txtName, 2, 2, 1, 3);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Business Source")), 3, 0);
    g->addWidget(source, 3, 2);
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
        g->addWidget(tpui::NewLabel(page, QLatin1String(t.heading), true), 0, 0, 1, 2);
        int r = 1;
        for (const Row& row : t.rows) {
            const bs::Field* f = bs::FieldOf(QLatin1String(row.box));
            QLineEdit* box = tpui::NewBox(page, QLatin1String(row.box));
            box->setText(QStringLiteral("0"));
            box->setAlignment(Qt::AlignRight);
            box->setFixedWidth(forms::twipsToPixels(1800));
            boxes_[QLatin1String(row.box)] = box;
            if (f->section == bs::Section::Total) {
                tpui::Lock(box);
            } else {
                const QString name = QLatin1String(row.box);
                InstallAmountFilter(box, [this, f](int key) {
                    // Bank balances may be overdrawn from 2006 on.
                    const bool signedEntry =
                        f->signedEntry && (QLatin1String(f->box) != QLatin1String("txtBank") ||
                                           (!yearText().isEmpty() && yearText() >= QLatin1String("2006")));
                    return signedEntry ? NumericKeyAllowed(key) : UnsignedAmountKeyAllowed(key);
                });
                SelectAllOnFocus(box);
                connect(box, &QLineEdit::textChanged, this, [this, box] {
                    if (box->text().isEmpty()) {
                        box->setText(QStringLiteral("0"));
                        return;
                    }
                    recompute();
                });
                OnLostFocus(box, [this, box] { leave(box); });
            }
            g->addWidget(tpui::NewLabel(page, QLatin1String(row.caption)), r, 0);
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
    return it == boxes_.end() ? nullptr : it->second;
}

QString BalanceSheetWindow::yearText() const
{
    return (adding() ? cboYA->currentText() : txtYA->text()).trimmed();
}

QString BalanceSheetWindow::refNoText() const
{
    return (adding() ? cboRefNo->currentText() : txtRefNo->text()).trimmed();
}

QString BalanceSheetWindow::sourceText() const
{
    return (adding() ? cboSourceNo->currentText() : txtSourceNo->text()).trimmed();
}

bs::BalanceSheet BalanceSheetWindow::sheet() const
{
    bs::BalanceSheet s;
    s.key = key_;
    s.prefix = lblPrefix->text().trimmed();
    s.refNo = refNoText();
    s.ya = yearText();
    s.name = txtName->text().trimmed();
    s.fileNo = txtFileNo->text().trimmed();
    s.sourceNo = sourceText();
    for (const auto& [name, box] : boxes_)
        s.amounts[name] = box->text();
    return s;
}

void BalanceSheetWindow::recompute()
{
    if (recomputing_)
        return;
    recomputing_ = true;
    bs::BalanceSheet s = sheet();
    // A box whose text is not a number yet keeps the totals as they were.
    bool numeric = true;
    for (const auto& [name, box] : boxes_)
        numeric = numeric && amount::isNumeric(box->text());
    if (numeric) {
        bs::ComputeTotals(s);
        for (const auto& [name, box] : boxes_)
            if (bs::FieldOf(name)->section == bs::Section::Total && name != QLatin1String("txtTotalEquity"))
                box->setText(s.text(name));
    }
    recomputing_ = false;
}

void BalanceSheetWindow::leave(QLineEdit* box)
{
    if (amount::isNumeric(box->text())) {
        box->setText(amount::formatWhole(amount::parse(box->text())));
        return;
    }
    msgbox::MsgBox(QStringLiteral("Not a valid number !"), msgbox::vbCritical);
    box->setText(QStringLiteral("0"));
}

void BalanceSheetWindow::clearAmounts()
{
    for (const auto& [name, box] : boxes_)
        if (name != QLatin1String("txtCapiitalaccount"))
            box->setText(QStringLiteral("0"));
    recompute();
}

bool BalanceSheetWindow::Form_Load(QWidget* caller, const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    caller_ = caller;
    if (caller)
        forms::disableCallerWhileOpen(this, caller);
    if (adding()) {
        cboYA->setEditText(gCurYA.trimmed());
        cboRefNo->setEditText(gCurRefNo.trimmed());
        showTaxpayer();
        SSTab1->setCurrentIndex(0);
        SnapshotFormValues(this);
        return true;
    }
    std::optional<bs::BalanceSheet> s;
    double current = 0;
    try {
        s = bs::LoadBalanceSheet(gConnMain, key);
        if (s)
            current = bs::BroughtForwardCapital(gConnMain, s->refNo, s->ya, s->sourceNo);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return false;
    }
    if (!s) {
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
        return false;
    }
    key_ = key;
    lblPrefix->setText(s->prefix);
    txtRefNo->setText(s->refNo);
    txtYA->setText(s->ya);
    txtName->setText(s->name);
    txtFileNo->setText(s->fileNo);
    txtSourceNo->setText(s->sourceNo);
    recomputing_ = true;
    for (const auto& [name, box] : boxes_)
        box->setText(s->text(name));
    recomputing_ = false;
    try {
        if (const auto d = adjusted::FindBusinessSource(gConnMain, s->refNo, s->ya, s->sourceNo))
            txtBCompanyDesc->setText(d->registration());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    // The capital brought forward follows the opening balances.
    if (amount::round(current) != amount::parse(s->text(QStringLiteral("txtTotalEquity")))) {
        msgbox::MsgBox(QStringLiteral("Balance b/f for this record has been altered ! Please revise your entries."),
                       msgbox::vbOKOnly);
        boxes_.at(QStringLiteral("txtTotalEquity"))->setText(amount::formatWhole(current));
        recompute();
    }
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}

void BalanceSheetWindow::showTaxpayer()
{
    lblPrefix->clear();
    txtName->clear();
    txtFileNo->clear();
    if (refNoText().isEmpty())
        return;
    try {
        if (const auto t = income::FindTaxpayerIdentity(gConnMain, refNoText())) {
            lblPrefix->setText(t->prefix.trimmed());
            txtName->setText(t->name.trimmed());
            txtFileNo->setText(t->fileNo.trimmed());
        }
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void BalanceSheetWindow::ShowBroughtForwardCapital()
{
    double v = 0;
    try {
        v = bs::BroughtForwardCapital(gConnMain, refNoText(), yearText(), sourceText());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    boxes_.at(QStringLiteral("txtTotalEquity"))->setText(amount::formatWhole(v));
    recompute();
}

void BalanceSheetWindow::cboYA_LostFocus()
{
    ShowBroughtForwardCapital();
}

void BalanceSheetWindow::cboRefNo_LostFocus()
{
    showTaxpayer();
    if (!refNoText().isEmpty() && lblPrefix->text().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
        cboRefNo->setEditText(QString());
        cboRefNo->setFocus();
        return;
    }
    ShowBroughtForwardCapital();
}

void BalanceSheetWindow::cboSourceNo_LostFocus()
{
    txtBCompanyDesc->clear();
    const QString source = sourceText();
    if (source.isEmpty())
        return;
    try {
        const auto d = adjusted::FindBusinessSource(gConnMain, refNoText(), yearText(), source);
        if (!d) {
            msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
            cboSourceNo->setEditText(QString());
            cboSourceNo->setFocus();
            return;
        }
        if (bs::FindBalanceSheet(gConnMain, refNoText(), yearText(), source)) {
            msgbox::MsgBox(QStringLiteral("Source already exists for selected\nReference No. and Year !"),
                           msgbox::vbInformation);
            cboSourceNo->setEditText(QString());
            cboSourceNo->setFocus();
            return;
        }
        if (cboSourceNo->currentText() != source)
            cboSourceNo->setEditText(source);
        txtBCompanyDesc->setText(d->registration());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return;
    }
    ShowBroughtForwardCapital();
}

bool BalanceSheetWindow::ValidateBalanceSheet()
{
    const bs::BalanceCheck check = bs::CheckBalance(sheet());
    if (check.balances)
        return true;
    if (msgbox::MsgBox(check.question, msgbox::vbYesNo | msgbox::vbCritical, kCaution) == msgbox::vbYes)
        return true;
    SSTab1->setCurrentIndex(3);
    boxes_.at(QStringLiteral("txtPaidUp"))->setFocus();
    return false;
}

void BalanceSheetWindow::cmdSave_Click()
{
    if (!cmdSave->isEnabled())
        return;
    bs::BalanceSheet s = sheet();
    if (adding()) {
        if (!tpui::Allowed(moduleNo_, yearText(), refNoText(), QStringLiteral("Add"))) {
            msgbox::MsgBox(QStringLiteral("You are not authorized to add new record!"), msgbox::vbInformation,
                           kCaution);
            cmdSave->setEnabled(false);
            return;
        }
        if (yearText().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Y/A expected !"), msgbox::vbCritical, kCaution);
            cboYA->setFocus();
            return;
        }
        if (refNoText().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbCritical, kCaution);
            cboRefNo->setFocus();
            return;
        }
    }
    if (!ValidateBalanceSheet())
        return;
    const auto rights = tpui::Rights(moduleNo_);
    const bool stored = income_ui::RunSave(this, cmdSave, [&] {
        if (adding())
            bs::SaveNewBalanceSheet(gConnMain, s, rights);
        else
            bs::SaveBalanceSheet(gConnMain, s, rights);
    });
    if (!stored)
        return;
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    SSTab1->setCurrentIndex(0);
    RefreshBalanceSheetList();
    gSaveOK = true;
    if (adding()) {
        clearAmounts();
        cboSourceNo->clear();
        lblPrefix->clear();
        cboRefNo->setEditText(QString());
        cboYA->setEditText(QString());
        txtBCompanyDesc->clear();
        SnapshotFormValues(this);
        return;
    }
    saved_ = true;
    SnapshotFormValues(this);
    close();
}

void BalanceSheetWindow::closeEvent(QCloseEvent* event)
{
    if (!saved_ && ConfirmSaveChanges(this)) {
        event->ignore();
        return;
    }
    if (caller_)
        caller_->setEnabled(true);
    event->accept();
}
