#include "capital_allowances/frmCapitalAllowancesAddition.h"

#include "capital_allowances/addition_store.h"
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
#include "reference/code_tables/CodeFamilies.h"
#include "reference/code_tables/CodeTableWindows.h"
#include "reference/code_tables/frmCapitalAllowancesRate.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace capital_allowances;

namespace {

const QString kCaller = QStringLiteral("Capital Allowance - Addition");
constexpr int kFixedColumns = 9;
constexpr int kFixedWidth = 8500;  // twips: the nine fixed columns together
constexpr int kRateWidth = 950;    // twips: at least, and the room of a seven-figure cost with its cents

QString rateCaption(double rate)
{
    return amount::general(rate) + QLatin1Char('%');
}

void setSectionPixels(QTreeWidget* list, int column, int pixels, bool right)
{
    list->header()->resizeSection(column, pixels);
    if (right)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

void setSection(QTreeWidget* list, int column, int twips, bool right)
{
    setSectionPixels(list, column, forms::twipsToPixels(twips), right);
}

// A rate's column shows a seven-figure cost whole, with its cents as it is stored, in the list's
// font on this display (the design width was chosen for a narrower font): the text, the cell's
// margins either side and a little air.
int rateColumnPixels(const QTreeWidget* list)
{
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int text = list->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99"));
    return std::max(forms::twipsToPixels(kRateWidth), text + margins + 6);
}

}  // namespace

// --- the list ------------------------------------------------------------------------------

frmCapitalAllowancesAddition::frmCapitalAllowancesAddition()
    : ca_ui::RecordList(QStringLiteral("frmCapitalAllowancesAddition"),
                        QStringLiteral("Capital Allowances - Addition during the year"), TaxpayerYearOptions(),
                        {"CA_ADDITION",
                         {"Reference No. expected !", "File No expected !", "Year of Assessment expected !"},
                         true,
                         DeleteAddition,
                         "Capital Allowances Addition",
                         true})
{
    opensEntryWindows<frmCapitalAllowancesAdditionAdd, frmCapitalAllowancesAdditionEdit>();
    addTotalsStrip(kFixedColumns);
    addImportExport(OpenCAWorkbookWindow);
    QWidget::setTabOrder(lstView2, cmdIE);
    placeInColumn({cmdIE}, {});
    resize(forms::twipsToPixels(14500), forms::twipsToPixels(6600));

    connect(optAll, &QRadioButton::clicked, this, &frmCapitalAllowancesAddition::cmdSearch_Click);
}

void frmCapitalAllowancesAddition::buildColumns()
{
    rates_.clear();
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT CA_RATE FROM CA_RATE ORDER BY CA_RATE"));
    while (rs.next())
        rates_.push_back(rs.number(QStringLiteral("CA_RATE")));

    QStringList headers = {QStringLiteral("No."),     QStringLiteral("OG/SG"),  QStringLiteral("Reference No."),
                           QStringLiteral("File No"), QStringLiteral("Y/A"),    QStringLiteral("Source No."),
                           QStringLiteral("IA Rate"), QStringLiteral("Assets"), QStringLiteral("Date of Purchase")};
    QStringList strip = {QString()};
    for (const double r : rates_) {
        headers << rateCaption(r);
        strip << rateCaption(r);
    }
    lstView->clear();
    lstView->setColumnCount(headers.size());
    lstView->setHeaderLabels(headers);
    lstView2->clear();
    lstView2->setColumnCount(strip.size());
    lstView2->setHeaderLabels(strip);
    const int widths[kFixedColumns] = {500, 500, 1200, 1200, 800, 800, 800, 1500, 1200};
    for (int c = 0; c < kFixedColumns; ++c)
        setSection(lstView, c, widths[c], false);
    setSection(lstView2, 0, kFixedWidth, false);
    const int rateWidth = rateColumnPixels(lstView);
    for (int i = 0; i < static_cast<int>(rates_.size()); ++i) {
        setSectionPixels(lstView, kFixedColumns + i, rateWidth, true);
        setSectionPixels(lstView2, 1 + i, rateWidth, true);
    }
}

void frmCapitalAllowancesAddition::Form_Load(QWidget* caller)
{
    beginLoad(caller, tpui::ModuleNoText());
    forms::Reported([this] { buildColumns(); });
    RefreshCapitalAllowancesAdditionList();
    endLoad();
}

bool frmCapitalAllowancesAddition::fillList(bool /*searching*/)
{
    QString column;
    QString text;
    if (!optAll->isChecked()) {
        column = optRefNo->isChecked()    ? QStringLiteral("CA_ADD_REF_NO")
                 : optFileNo->isChecked() ? QStringLiteral("CA_ADD_FILENO")
                                          : QStringLiteral("CA_ADD_YA");
        text = txtSearch->text().trimmed();
    }
    const QSignalBlocker quiet(lstView);
    if (!column.isEmpty() && text.isEmpty()) {
        showPages(nullptr);
        clearTotals();
        return true;
    }
    // The totals ask the rights of every taxpayer and year of the selection (each question once),
    // unless the user may see them all.
    const Security::AnswersKept kept(gSecurity);
    const taxpayer::VisibleCheck visible = tpui::YearAndPayerVisibleUnlessAll();
    std::unique_ptr<db::RowPages> pages = AdditionListPages(gConnMain, column, text, visible, rates_);
    if (!pages->anySelected()) {
        showPages(nullptr);
        clearTotals();
        return false;
    }
    showPages(std::move(pages), [](QTreeWidgetItem* item) {
        for (int c = kFixedColumns; c < item->columnCount(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    });
    selectFirstRow();
    // Each rate's total is summed exactly and rounded once, so many small amounts add up to what
    // the rows show.
    std::shared_ptr<PagedSums> sums = AdditionTotalsInPages(gConnMain, column, text, visible, rates_);
    sumInTurn([sums] { return sums->read(kTotalsPage); },
              [sums] {
                  QStringList total = {QStringLiteral("Total")};
                  for (const double t : sums->totals())
                      total << amount::formatWhole(amount::round(t, 0));
                  return total;
              });
    return true;
}

void RefreshCapitalAllowancesAdditionList()
{
    ca_ui::RefreshIfOpen<frmCapitalAllowancesAddition>();
}

// --- the entry and amendment windows -------------------------------------------------------

CapitalAllowancesAdditionEntry::CapitalAllowancesAdditionEntry(bool edit)
    : ca_ui::PoolEntryWindow(edit, "Addition", ::RefreshCapitalAllowancesAdditionList)
{
    createBoxes();
    layOut(edit);
    connectRules(edit);
}

// The boxes of an addition: the asset, where it sits (taxpayer, year, source, rates, category),
// its date and its amounts.
void CapitalAllowancesAdditionEntry::createBoxes()
{
    makePoolKeyBoxes(
        {{&Toolbar1, "Toolbar1"}, {&Toolbar4, "Toolbar4"}, {&Toolbar3, "Toolbar3"}, {&Toolbar2, "Toolbar2"}});
    txtFileNo = ca_ui::FileNoBox(this);
    txtName = ca_ui::LockedBox(this, "txtName");
    txtBusiness = ca_ui::LockedBox(this, "txtBusiness");
    makeIARateBox();
    txtAssets = tpui::NewBox(this, QStringLiteral("txtAssets"), 255);
    cboCategory = ca_ui::NewCodeCombo(this, "cboCategory");
    Toolbar5 = new tpui::LookupBar(this, QStringLiteral("Toolbar5"));
    txtCategory = ca_ui::LockedBox(this, "txtCategory");
    txtHPCode = tpui::NewBox(this, QStringLiteral("txtHPCode"), 255);
    txtHPCode->setText(QStringLiteral("0"));
    DTPDate = forms::namedChild<QDateEdit>(this, QStringLiteral("DTPDate"), QDate::currentDate());
    DTPDate->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    DTPDate->setLocale(QLocale::c());
    TypeDatesInDigits(DTPDate);
    DTPDate->setCalendarPopup(true);
    txtAmount = entryboxes::NewAmountBox(this, QStringLiteral("txtAmount"), false);
    txtQC = entryboxes::NewAmountBox(this, QStringLiteral("txtQC"), false);
    txtAmount->setText(QStringLiteral("0.00"));
    txtQC->setText(QStringLiteral("0.00"));
    makeNoteBox();
    makeSaveButton();
}

// Left: the fields that place the addition and its amounts; right: its note.
void CapitalAllowancesAdditionEntry::layOut(bool edit)
{
    auto* left = new QGridLayout;
    int row = 0;
    auto line = [&](const char* caption, QWidget* w, QWidget* after = nullptr, QWidget* after2 = nullptr) {
        addLine(left, row, caption, w, after, after2);
    };
    {
        QHBoxLayout* h = addRefNoRow(left, row);
        h->addWidget(tpui::NewLabel(this, QStringLiteral("File No")));
        h->addWidget(txtFileNo, 1);
    }
    line("Name", txtName);
    line("Year of Assessment", edit ? static_cast<QWidget*>(txtYA) : cboYA, Toolbar4);
    line("Source No.", edit ? static_cast<QWidget*>(txtSourceNo) : cboSourceNo, Toolbar3);
    line("Type of Business", txtBusiness);
    line("AA Rate", edit ? static_cast<QWidget*>(txtRate) : cboRate, Toolbar2,
         tpui::NewLabel(this, QStringLiteral("%")));
    line("IA Rate", txtIARate, tpui::NewLabel(this, QStringLiteral("%")));
    line("Assets", txtAssets);
    line("Category Code", cboCategory, Toolbar5);
    left->addWidget(txtCategory, row++, 1);
    line("Hire Purchase Code", txtHPCode);
    line("Date of Purchase", DTPDate);
    line("Purchase Amount", txtAmount, tpui::NewLabel(this, QStringLiteral("RM")));
    line("Qualifying Cost", txtQC, tpui::NewLabel(this, QStringLiteral("RM")));

    auto* right = new QVBoxLayout;
    right->addWidget(tpui::NewLabel(this, QStringLiteral("Description / Note")));
    right->addWidget(txtNote, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 2);
    placeBodyAndSave(body, false);
    resize(forms::twipsToPixels(11500), forms::twipsToPixels(6800));
}

// The amounts follow and format themselves; an edit keys nothing of where the addition sits.
void CapitalAllowancesAdditionEntry::connectRules(bool edit)
{
    // Amount boxes: an emptied box shows 0; the qualifying cost follows the purchase amount;
    // leaving formats.
    for (QLineEdit* b : {txtAmount, txtQC}) {
        // Ringgit and sen, as leaving writes them: an amount with more decimals is refused.
        static_cast<AmountBox*>(b)->setShownDecimals(2);
        wireAmountBox(b, [this, b](const QString& t) {
            if (b == txtAmount && amount::isNumeric(t))
                txtQC->setText(t);
        });
        OnLostFocus(b, [this, b] { amountLeft(b); });
    }
    wireCategory();
    Toolbar5->onButton = [this](const QString& k) { Toolbar_ButtonClick(Toolbar5, k); };
    if (edit)
        return;

    wireAmountBox(txtIARate);
    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] { refNoChanged(); });
    refusedRefNoClearsName_ = true;
    OnLostFocus(cboRefNo, [this] { refNoLeft(); });
    followAddRight(cboYA);
    OnLostFocus(cboYA, [this] { yearLeft(); });
    connect(cboRate, &QComboBox::currentTextChanged, this, [this] { rateChanged(); });
    wireSourceAndRate();
    for (tpui::LookupBar* bar : {Toolbar1, Toolbar4, Toolbar3, Toolbar2})
        bar->onButton = [this, bar](const QString& k) { Toolbar_ButtonClick(bar, k); };
    ca_ui::TabChain({cboRefNo, Toolbar1, cboYA, Toolbar4, cboSourceNo, Toolbar3, cboRate, Toolbar2, txtIARate,
                     txtAssets, cboCategory, Toolbar5, txtHPCode, DTPDate, txtAmount, txtQC, txtNote, cmdSave});
}

void CapitalAllowancesAdditionEntry::loadCommon(QWidget* caller)
{
    openFrom<frmCapitalAllowancesAddition>(caller);
    forms::Reported([&] {
        FillCACategoryCombo(cboCategory);
        if (!isEdit()) {
            FillCARateCombo(cboRate);
            FillRefNoCombo(cboRefNo);
            FillYearCombo(cboYA);
        }
        for (QComboBox* c : {cboCategory, cboYA, cboRate})
            if (c)
                c->setCurrentIndex(-1);
    });
}

void CapitalAllowancesAdditionEntry::refNoChanged()
{
    showTaxpayerOfRefNo(true);
    applyAddRight();
}

void CapitalAllowancesAdditionEntry::yearLeft()
{
    SkipSourceCheck = !ca_ui::CompleteFromList(cboYA, taxpayer::LookupList::Year);
}

// The initial allowance follows the annual rate (the law's rate for the kind of asset the annual
// rate names); the user may type another rate afterwards.
void CapitalAllowancesAdditionEntry::rateChanged()
{
    bool ok = false;
    const double rate = amount::parse(cboRate->currentText(), &ok);
    if (!ok || cboRate->currentText().trimmed().isEmpty())
        return;
    txtIARate->setText(amount::general(DefaultInitialAllowanceRate(rate)));
}

void CapitalAllowancesAdditionEntry::Toolbar_ButtonClick(tpui::LookupBar* bar, const QString& key)
{
    forms::Reported([&] {
        if (bar == Toolbar1)
            ca_ui::TaxpayerButton(this, cboRefNo, cboYA->currentText(), key, kCaller);
        else if (bar == Toolbar4)
            ca_ui::YearButton(this, cboYA, key, kCaller);
        else if (bar == Toolbar3)
            ca_ui::SourceButton(this, cboRefNo, cboYA, cboSourceNo, cboYA->currentText(), key, kCaller,
                                QStringLiteral("Year of Assessment expected !"));
        else if (bar == Toolbar2)
            ca_ui::RateButton(this, cboRate, key);
        else if (bar == Toolbar5)
            ca_ui::CategoryButton(this, cboCategory, txtCategory, key);
    });
}

Addition CapitalAllowancesAdditionEntry::addition() const
{
    Addition a;
    a.key = key_;
    a.prefix = lblPrefix->text();
    a.fileNo = txtFileNo->text();
    a.refNo = isEdit() ? txtRefNo->text() : cboRefNo->currentText();
    a.ya = isEdit() ? txtYA->text() : cboYA->currentText();
    a.sourceNo = isEdit() ? txtSourceNo->text() : cboSourceNo->currentText();
    a.rate = isEdit() ? txtRate->text() : cboRate->currentText();
    a.iaRate = txtIARate->text();
    a.assets = txtAssets->text();
    a.purchaseDate = DTPDate->date();
    a.amount = txtAmount->text();
    a.qualifyingCost = txtQC->text();
    a.category = cboCategory->currentText();
    a.hpCode = txtHPCode->text();
    a.note = txtNote->toPlainText();
    return a;
}

std::optional<store::Refusal> CapitalAllowancesAdditionEntry::checkRecord()
{
    const Addition a = addition();
    // The amendment asks only for what it can change; the description has its own wording.
    if (isEdit() && a.assets.trimmed().isEmpty()) {
        return store::Refusal{.message = QStringLiteral("Asset Description expected !"),
                              .control = QStringLiteral("txtAssets")};
    }
    // A question answered No leaves the refusal silent.
    taxpayer::Refusal refusal;
    if (!ValidateAddition(gConnMain, a, askCaution, &refusal))
        return refusal;
    if (!ca_ui::DateFitsBasisPeriod(DTPDate, QStringLiteral("Date of Purchase"), a.ya))
        return store::Refusal{};
    return std::nullopt;
}

store::Answer CapitalAllowancesAdditionEntry::store()
{
    return storeRecord(addition(), UpdateAddition, AddAddition);
}

void CapitalAllowancesAdditionEntry::readyForNext()
{
    txtAssets->clear();
    txtAmount->setText(QStringLiteral("0"));
    txtQC->setText(QStringLiteral("0"));
    txtNote->clear();
    txtAssets->setFocus();
}

frmCapitalAllowancesAdditionAdd::frmCapitalAllowancesAdditionAdd() : CapitalAllowancesAdditionEntry(false)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesAdditionAdd"));
}

void frmCapitalAllowancesAdditionAdd::Form_Load(QWidget* caller, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    loadCommon(caller);
    DTPDate->setDate(QDate::currentDate());
    cboRefNo->setCurrentText(gCurRefNo.trimmed());
    refNoChanged();
    if (!gCurYA.trimmed().isEmpty())
        cboYA->setCurrentText(gCurYA.trimmed());
    SnapshotFormValues(this);
}

frmCapitalAllowancesAdditionEdit::frmCapitalAllowancesAdditionEdit() : CapitalAllowancesAdditionEntry(true)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesAdditionEdit"));
}

bool frmCapitalAllowancesAdditionEdit::Form_Load(QWidget* caller, qint64 key, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    const std::optional<Addition> a = loadStored(key, version_, AdditionVersion, LoadAddition);
    if (!a)
        return false;
    loadCommon(caller);
    key_ = key;
    txtRefNo->setText(a->refNo);
    lblPrefix->setText(a->prefix.trimmed());
    txtFileNo->setText(a->fileNo.trimmed());
    txtYA->setText(a->ya);
    txtRate->setText(a->rate);
    txtAssets->setText(a->assets);
    txtAmount->setText(a->amount);
    txtSourceNo->setText(a->sourceNo);
    txtIARate->setText(a->iaRate);
    DTPDate->setDate(a->purchaseDate.isValid() ? a->purchaseDate : QDate::currentDate());
    txtQC->setText(a->qualifyingCost);
    cboCategory->setCurrentText(a->category);
    txtHPCode->setText(a->hpCode.isEmpty() ? QStringLiteral("0") : a->hpCode);
    txtNote->setPlainText(a->note);
    showStoredPool(a->category, a->refNo, a->sourceNo, {a->ya});
    txtAssets->setFocus();
    SnapshotFormValues(this);
    return true;
}

void frmCapitalAllowancesAdditionEdit::reloadStored()
{
    // The stored addition in place of the entry; the window stays open on it.
    const QString moduleNo = moduleNo_;
    Form_Load(nullptr, key_, moduleNo);
}

// The additions have a menu item of their own (the component stand-in's "ADDITION" entry),
// with its own module number for the rights.
void registerCapitalAllowanceAdditionWindows()
{
    ca_ui::RegisterComponentWindow<frmCapitalAllowancesAddition>("ADDITION");
}
