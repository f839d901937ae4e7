#include "capital_allowances/frmCapitalAllowancesOpening.h"

#include "capital_allowances/ca_window_support.h"
#include "capital_allowances/frmIECAOpening.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/RecordListRights.h"
#include "income/common/entry_boxes.h"
#include "income/common/entry_lines.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace capital_allowances;

namespace {

const QString kCaller = QStringLiteral("Capital Allowance - Opening");

QString comboText(const QComboBox* c)
{
    return c ? c->currentText() : QString();
}

}  // namespace

// --- the list ------------------------------------------------------------------------------

frmCapitalAllowancesOpening::frmCapitalAllowancesOpening()
    : ca_ui::RecordList(
          QStringLiteral("frmCapitalAllowancesOpening"), QStringLiteral("Capital Allowances - Opening"),
          {{"optRefNo", "Reference No"}, {"optFileNo", "File No"}, {"optYA", "Purchase Y/E"}, {"optAll", "All Record"}},
          {"CA_OPENING",
           {"Reference No. expected !", "File No expected !", "Purchase Y/E expected !"},
           false,
           DeleteOpeningBalance,
           "Capital Allowances Opening",
           true})
{
    opensEntryWindows<frmCapitalAllowancesOpeningAdd, frmCapitalAllowancesOpeningEdit>();
    OnOpeningBalancesImported([] { ::RefreshCAOpeningList(); });

    lstView->setHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("OG/SG"), QStringLiteral("Reference No."), QStringLiteral("File No"),
         QStringLiteral("YearOfAssessment"), QStringLiteral("Purchase Y/E"), QStringLiteral("Source No."),
         QStringLiteral("Rate %"), QStringLiteral("Assets"), QStringLiteral("Purchase Cost Balance b/f"),
         QStringLiteral("QC Balance b/f"), QStringLiteral("Remaining QC"), QStringLiteral("TWDV Balance b/f")});
    const int widths[] = {500, 500, 1200, 1200, 1440, 800, 800, 800, 2500, 1500, 1500, 1400, 1700};
    for (int c = 0; c < 13; ++c)
        lstView->setColumnWidth(c, forms::twipsToPixels(widths[c]));
    forms::fitColumnsToHeaders(this);

    addImportExport(OpenCAWorkbookWindow);
    placeInColumn({}, {cmdIE});
    resize(forms::twipsToPixels(13000), forms::twipsToPixels(6600));

    connect(optAll, &QRadioButton::clicked, this, &frmCapitalAllowancesOpening::optAll_Click);
}

void frmCapitalAllowancesOpening::Form_Load(QWidget* caller)
{
    beginLoad(caller, tpui::ModuleNoText());
    RefreshCAOpeningList();
    endLoad();
}

bool frmCapitalAllowancesOpening::fillList(bool searching)
{
    QString column;
    if (!optAll->isChecked()) {
        column = optRefNo->isChecked()    ? QStringLiteral("CA_OPN_REF_NO")
                 : optFileNo->isChecked() ? QStringLiteral("CA_OPN_FILENO")
                                          : QStringLiteral("CA_OPN_YA");
    }
    const QString text = txtSearch->text().trimmed();
    if (!column.isEmpty() && text.isEmpty()) {
        showPages(nullptr);
        return true;
    }
    std::unique_ptr<db::RowPages> pages =
        capital_allowances::OpeningListPages(gConnMain, column, text, tpui::YearAndPayerVisible());
    // A search that finds nothing keeps what was listed.
    if (searching && !pages->anySelected())
        return false;
    const QSignalBlocker quiet(lstView);
    showPages(std::move(pages));
    selectFirstRow();
    return true;
}

void frmCapitalAllowancesOpening::optAll_Click()
{
    RefreshCAOpeningList();
}

void RefreshCAOpeningList()
{
    ca_ui::RefreshIfOpen<frmCapitalAllowancesOpening>();
}

// --- the entry window ----------------------------------------------------------------------

CapitalAllowancesOpeningEntry::CapitalAllowancesOpeningEntry(EntryMode mode)
    : ca_ui::PoolEntryWindow(mode == EntryMode::Edit, "Opening", ::RefreshCAOpeningList), mode_(mode)
{
    const bool edit = isEdit();
    createBoxes(edit);
    layOut(edit);
    connectRules(edit);
}

// The boxes of a balance: where it sits (taxpayer, years, source, rate, category) and its amounts;
// a new balance starts at nothing.
void CapitalAllowancesOpeningEntry::createBoxes(bool edit)
{
    makePoolKeyBoxes(
        {{&Toolbar1, "Toolbar1"}, {&Toolbar2, "Toolbar2"}, {&Toolbar3, "Toolbar3"}, {&Toolbar4, "Toolbar4"}});
    Toolbar5 = new tpui::LookupBar(this, QStringLiteral("Toolbar5"));
    Toolbar6 = new tpui::LookupBar(this, QStringLiteral("Toolbar6"));
    txtFileNo = ca_ui::FileNoBox(this);
    txtName = ca_ui::LockedBox(this, "txtName");
    cboCurrYA = ca_ui::NewCodeCombo(this, "cboCurrYA");
    txtBusiness = ca_ui::LockedBox(this, "txtBusiness");
    txtAssets = tpui::NewBox(this, QStringLiteral("txtAssets"), 255);
    cboCategory = ca_ui::NewCodeCombo(this, "cboCategory");
    txtCategory = ca_ui::LockedBox(this, "txtCategory");
    txtHPCode = tpui::NewBox(this, QStringLiteral("txtHPCode"), 255);
    txtHPCode->setText(QStringLiteral("0"));
    makeNoteBox();
    txtPurCost = entryboxes::NewAmountBox(this, QStringLiteral("txtPurCost"), false);
    txtQCBal = entryboxes::NewAmountBox(this, QStringLiteral("txtQCBal"), false);
    txtRQC = entryboxes::NewAmountBox(this, QStringLiteral("txtRQC"), true);
    txtTWDVBal = entryboxes::NewAmountBox(this, QStringLiteral("txtTWDVBal"), false);
    if (!edit)
        for (QLineEdit* b : {txtPurCost, txtQCBal, txtRQC, txtTWDVBal})
            b->setText(QStringLiteral("0.00"));
    makeSaveButton();
}

void CapitalAllowancesOpeningEntry::layOut(bool edit)
{
    // Left: the fields that place the balance; right: its four amounts.
    auto* left = new QGridLayout;
    int row = 0;
    auto line = [&](const char* caption, QWidget* w, QWidget* after = nullptr, QWidget* after2 = nullptr) {
        addLine(left, row, caption, w, after, after2);
    };
    addRefNoRow(left, row);
    line("Name", txtName);
    line("Current Y/A", cboCurrYA, Toolbar6);
    line("Purchase Y/E", edit ? static_cast<QWidget*>(txtYA) : cboYA, Toolbar2);
    line("Source No.", edit ? static_cast<QWidget*>(txtSourceNo) : cboSourceNo, Toolbar4);
    line("Type of Business", txtBusiness);
    line("Rate", edit ? static_cast<QWidget*>(txtRate) : cboRate, tpui::NewLabel(this, QStringLiteral("%")), Toolbar3);
    line("Assets", txtAssets);
    line("Category Code", cboCategory, Toolbar5);
    left->addWidget(txtCategory, row++, 1);
    line("Hire Purchase Code", txtHPCode);
    left->addWidget(tpui::NewLabel(this, QStringLiteral("Description / Note")), row, 0, Qt::AlignTop);
    left->addWidget(txtNote, row++, 1);

    auto* right = new QVBoxLayout;
    {
        auto* h = new QHBoxLayout;
        h->addWidget(tpui::NewLabel(this, QStringLiteral("File No")));
        h->addWidget(txtFileNo, 1);
        right->addLayout(h);
    }
    auto frame = [&](const char* caption, QLineEdit* box) {
        auto* g = new QGroupBox(QLatin1String(caption), this);
        auto* h = new QHBoxLayout(g);
        h->addWidget(tpui::NewLabel(g, QStringLiteral("Balance b/f")));
        h->addWidget(box, 1);
        right->addWidget(g);
    };
    frame("Purchase Cost", txtPurCost);
    frame("Qualifying Cost", txtQCBal);
    frame("Remaining Qualifying Cost", txtRQC);
    frame("Tax Written Down Value", txtTWDVBal);
    right->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 2);
    placeBodyAndSave(body, true);
    resize(forms::twipsToPixels(10500), forms::twipsToPixels(6400));
}

// The amounts follow and format themselves; an edit keys nothing of where the balance sits.
void CapitalAllowancesOpeningEntry::connectRules(bool edit)
{
    // Amount boxes: an emptied box shows 0; leaving formats.
    for (QLineEdit* b : {txtPurCost, txtQCBal, txtTWDVBal}) {
        // Ringgit and sen, as leaving writes them: an amount with more decimals is refused.
        static_cast<AmountBox*>(b)->setShownDecimals(2);
        wireAmountBox(b, [this, b](const QString& t) {
            if (b == txtQCBal) {
                // The remaining qualifying cost follows: what the save stores, the balance less
                // what its disposals took.
                bool ok = false;
                const double value = amount::parse(t, &ok);
                if (ok)
                    txtRQC->setText(amount::formatTwo(value - disposed_));
            }
        });
        OnLostFocus(b, [this, b] { amountLeft(b); });
    }
    wireCategory();
    for (tpui::LookupBar* bar : {Toolbar1, Toolbar2, Toolbar3, Toolbar4, Toolbar5, Toolbar6})
        if (bar)
            bar->onButton = [this, bar](const QString& k) { Toolbar_ButtonClick(bar, k); };

    if (edit) {
        OnLostFocus(cboCurrYA, [this] { currentYearLeftInEdit(); });
        ca_ui::TabChain({cboCurrYA, Toolbar6, txtAssets, cboCategory, Toolbar5, txtHPCode, txtNote, txtPurCost,
                         txtQCBal, txtTWDVBal, cmdSave});
        return;
    }
    ca_ui::TabChain({cboRefNo, Toolbar1,   cboCurrYA, Toolbar6,   cboYA,       Toolbar2, cboSourceNo,
                     Toolbar4, cboRate,    Toolbar3,  txtAssets,  cboCategory, Toolbar5, txtHPCode,
                     txtNote,  txtPurCost, txtQCBal,  txtTWDVBal, cmdSave,     txtRQC});
    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] { refNoChanged(); });
    OnLostFocus(cboRefNo, [this] { refNoLeft(); });
    followAddRight(cboCurrYA);
    for (QComboBox* year : {cboYA, cboCurrYA})
        OnLostFocus(year, [this, year] { SkipSourceCheck = !completeYear(year); });
    sourceClearsBusiness_ = true;
    // A balance brought forward belongs to a source of the year whose figures these are; the
    // asset was often bought in a year before the source was first kept here.
    sourceYear_ = cboCurrYA;
    wireSourceAndRate();
}

void CapitalAllowancesOpeningEntry::loadCommon(QWidget* caller)
{
    openFrom<frmCapitalAllowancesOpening>(caller);
    forms::Reported([&] {
        FillYearCombo(cboCurrYA);
        FillCACategoryCombo(cboCategory);
        if (!isEdit()) {
            FillRefNoCombo(cboRefNo);
            FillYearCombo(cboYA);
            FillCARateCombo(cboRate);
        }
        // The lists offer the stored codes; the boxes start empty until the record or the user
        // fills them.
        for (QComboBox* c : {cboCurrYA, cboCategory, cboYA, cboRate})
            if (c)
                c->setCurrentIndex(-1);
    });
}

void CapitalAllowancesOpeningEntry::refNoChanged()
{
    showTaxpayerOfRefNo(false);
    // The save checks the Add right on the current year, the year whose figures these are: the
    // button follows the same year, so that it is never enabled for a save that is refused.
    applyAddRight();
}

void CapitalAllowancesOpeningEntry::Toolbar_ButtonClick(tpui::LookupBar* bar, const QString& key)
{
    forms::Reported([&] {
        if (bar == Toolbar1) {
            ca_ui::TaxpayerButton(this, cboRefNo, cboCurrYA->currentText(), key, kCaller);
        } else if (bar == Toolbar6) {
            if (isEdit()) {
                // A current year in which the balance's source does not exist is no year for it.
                tpui::ClearUnlessListed(cboCurrYA, taxpayer::LookupList::Year);
                if (!cboCurrYA->currentText().trimmed().isEmpty() &&
                    !BusinessOfSource(gConnMain, txtSourceNo->text(), txtRefNo->text(), cboCurrYA->currentText()))
                    cboCurrYA->setEditText(QString());
            }
            ca_ui::YearButton(this, cboCurrYA, key, kCaller);
        } else if (bar == Toolbar2) {
            ca_ui::YearButton(this, cboYA, key, kCaller);
        } else if (bar == Toolbar4) {
            ca_ui::SourceButton(this, cboRefNo, cboCurrYA, cboSourceNo, cboCurrYA->currentText(), key, kCaller,
                                QStringLiteral("Year expected !"));
        } else if (bar == Toolbar3) {
            ca_ui::RateButton(this, cboRate, key);
        } else if (bar == Toolbar5) {
            ca_ui::CategoryButton(this, cboCategory, txtCategory, key);
        }
    });
}

bool CapitalAllowancesOpeningEntry::completeYear(QComboBox* box)
{
    return ca_ui::CompleteFromList(box, taxpayer::LookupList::Year);
}

void CapitalAllowancesOpeningEntry::currentYearLeftInEdit()
{
    if (cboCurrYA->currentText().trimmed().isEmpty() || !completeYear(cboCurrYA))
        return;
    forms::Reported([&] {
        if (!BusinessOfSource(gConnMain, txtSourceNo->text(), txtRefNo->text(), cboCurrYA->currentText())) {
            msgbox::MsgBox(notfound::SourceMessage(notfound::SourceTab::Business, txtSourceNo->text(), txtRefNo->text(),
                                                   cboCurrYA->currentText(),
                                                   QStringLiteral("Business Source not found for Current Y/A !")),
                           msgbox::vbExclamation, msgbox::kCaution);
            cboCurrYA->setFocus();
        }
    });
}

void CapitalAllowancesOpeningEntry::amountLeft(QLineEdit* box)
{
    PoolEntryWindow::amountLeft(box);
}

OpeningBalance CapitalAllowancesOpeningEntry::balance() const
{
    OpeningBalance b;
    b.key = key_;
    b.prefix = lblPrefix->text();
    b.fileNo = txtFileNo->text();
    b.refNo = isEdit() ? txtRefNo->text() : comboText(cboRefNo);
    b.purchaseYa = isEdit() ? txtYA->text() : comboText(cboYA);
    b.sourceNo = isEdit() ? txtSourceNo->text() : comboText(cboSourceNo);
    b.rate = isEdit() ? txtRate->text() : comboText(cboRate);
    b.currentYa = cboCurrYA->currentText();
    b.category = cboCategory->currentText();
    b.hpCode = txtHPCode->text();
    b.assets = txtAssets->text();
    b.note = txtNote->toPlainText();
    b.purchaseCost = txtPurCost->text();
    b.qualifyingCost = txtQCBal->text();
    b.remainingQc = txtRQC->text();
    b.writtenDownValue = txtTWDVBal->text();
    return b;
}

std::optional<store::Refusal> CapitalAllowancesOpeningEntry::checkRecord()
{
    // A question answered No leaves the refusal silent.
    taxpayer::Refusal refusal;
    if (!ValidateOpeningBalance(gConnMain, balance(), mode_, askCaution, &refusal))
        return refusal;
    return std::nullopt;
}

store::Answer CapitalAllowancesOpeningEntry::store()
{
    return storeRecord(balance(), UpdateOpeningBalance, AddOpeningBalance);
}

void CapitalAllowancesOpeningEntry::readyForNext()
{
    for (QLineEdit* box : {txtPurCost, txtQCBal, txtTWDVBal})
        box->setText(QStringLiteral("0.00"));
}

frmCapitalAllowancesOpeningAdd::frmCapitalAllowancesOpeningAdd() : CapitalAllowancesOpeningEntry(EntryMode::Add)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesOpeningAdd"));
}

void frmCapitalAllowancesOpeningAdd::Form_Load(QWidget* caller, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    loadCommon(caller);
    cboRefNo->setCurrentText(gCurRefNo.trimmed());
    // The balances are entered for the working year, as a rule.
    cboCurrYA->setCurrentText(gCurYA.trimmed());
    refNoChanged();
    SnapshotFormValues(this);
}

frmCapitalAllowancesOpeningEdit::frmCapitalAllowancesOpeningEdit() : CapitalAllowancesOpeningEntry(EntryMode::Edit)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesOpeningEdit"));
}

bool frmCapitalAllowancesOpeningEdit::Form_Load(QWidget* caller, qint64 key, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    const std::optional<OpeningBalance> b = loadStored(key, version_, OpeningBalanceVersion, LoadOpeningBalance);
    if (!b)
        return false;
    loadCommon(caller);
    key_ = key;
    forms::Reported([&] { disposed_ = DisposedOfBalance(gConnMain, key); });
    lblPrefix->setText(b->prefix);
    txtFileNo->setText(b->fileNo);
    txtRefNo->setText(b->refNo);
    txtYA->setText(b->purchaseYa);
    cboCurrYA->setCurrentText(b->currentYa);
    txtRate->setText(b->rate);
    txtQCBal->setText(b->qualifyingCost);
    txtRQC->setText(b->remainingQc);
    txtTWDVBal->setText(b->writtenDownValue);
    txtAssets->setText(b->assets);
    txtSourceNo->setText(b->sourceNo);
    cboCategory->setCurrentText(b->category);
    txtPurCost->setText(b->purchaseCost);
    txtHPCode->setText(b->hpCode.isEmpty() ? QStringLiteral("0") : b->hpCode);
    txtNote->setPlainText(b->note);
    showStoredPool(b->category, b->refNo, b->sourceNo, {b->currentYa, b->purchaseYa});
    SnapshotFormValues(this);
    return true;
}

void frmCapitalAllowancesOpeningEdit::reloadStored()
{
    // The stored balance in place of the entry; the window stays open on it.
    const QString moduleNo = moduleNo_;
    Form_Load(nullptr, key_, moduleNo);
}

// The opening balances have a menu item of their own (the component stand-in's "OPENING"
// entry), with its own module number for the rights.
void registerCapitalAllowanceWindows()
{
    ca_ui::RegisterComponentWindow<frmCapitalAllowancesOpening>("OPENING");
}
