#include "capital_allowances/frmCapitalAllowancesDisposal.h"

#include "capital_allowances/ca_window_support.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/RecordListRights.h"
#include "income/common/entry_boxes.h"
#include "income/common/entry_lines.h"
#include "income/common/taxpayer_identity.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "shell/Progress.h"
#include "session/Security.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

using namespace capital_allowances;

namespace {

const QString kCaller = QStringLiteral("Capital Allowance - Disposal");
const QDate kNoDate(1900, 1, 1);

double num(const QString& t)
{
    return amount::parse(t);
}

bool isNumber(const QString& t)
{
    return !t.trimmed().isEmpty() && amount::isNumeric(t);
}

void setSection(QTreeWidget* list, int column, int twips, bool right)
{
    list->header()->resizeSection(column, forms::twipsToPixels(twips));
    if (right)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

QDateEdit* newDateBox(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    d->setLocale(QLocale::c());
    TypeDatesInDigits(d);
    d->setCalendarPopup(true);
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    return d;
}

void warn(const char* text, QWidget* focus)
{
    msgbox::MsgBox(QLatin1String(text), msgbox::vbExclamation, msgbox::kCaution);
    if (focus)
        focus->setFocus();
}

// The last column holds balancing charges and, with their minus sign, balancing allowances. Its
// caption, and the longer ones beside it, stand whole in lines over columns of their design
// widths, so that every column and caption of the list fits a window on a screen 1024 pixels
// wide.
const QString kBalancingCaption = QStringLiteral("Balancing\nCharges /\nAllowances");
const QString kQualifyingCaption = QStringLiteral("Qualifying\nCost");
const QString kBoughtCaption = QStringLiteral("Bought In\nY/E");

}  // namespace

// --- the list ------------------------------------------------------------------------------

frmCapitalAllowancesDisposal::frmCapitalAllowancesDisposal()
    : ca_ui::RecordList(QStringLiteral("frmCapitalAllowancesDisposal"), QStringLiteral("Capital Allowances - Disposal"),
                        {{"optRefNo", "Reference No"},
                         {"optFileNo", "File No"},
                         {"optYA", "Year of Assessment"},
                         {"optBYA", "Bought In Y/E"},
                         {"optAll", "All Record"}},
                        {"CA_DISPOSAL",
                         {"Reference No. expected !", "File No expected !", "Year of Assessment expected !",
                          "Bought in Y/E expected !"},
                         true,
                         DeleteDisposal,
                         "Capital Allowances Disposal",
                         false})
{
    optBYA = option(3);
    const QStringList headers = {QStringLiteral("No."),
                                 QStringLiteral("OG/SG"),
                                 QStringLiteral("Reference No."),
                                 QStringLiteral("File No"),
                                 QStringLiteral("Y/A"),
                                 QStringLiteral("Source No."),
                                 kBoughtCaption,
                                 QStringLiteral("Rate %"),
                                 QStringLiteral("Assets"),
                                 kQualifyingCaption,
                                 QStringLiteral("TWDV"),
                                 QStringLiteral("Proceeds"),
                                 kBalancingCaption};
    lstView->setHeaderLabels(headers);
    const int widths[] = {500, 500, 1200, 1200, 800, 800, 800, 800, 1450, 1300, 1300, 1300, 1300};
    for (int c = 0; c < 13; ++c)
        setSection(lstView, c, widths[c], c >= 9);
    addTotalsStrip(9);
    placeInColumn({}, {});
    resize(forms::twipsToPixels(16400), forms::twipsToPixels(6600));

    connect(optAll, &QRadioButton::clicked, this, &frmCapitalAllowancesDisposal::cmdSearch_Click);
}

void frmCapitalAllowancesDisposal::Form_Load(QWidget* caller)
{
    beginLoad(caller, tpui::ModuleNoText());
    lstView2->clear();
    lstView2->setColumnCount(5);
    lstView2->setHeaderLabels(
        {QString(), kQualifyingCaption, QStringLiteral("TWDV"), QStringLiteral("Proceeds"), kBalancingCaption});
    setSection(lstView2, 0, 8050, false);
    for (int c = 1; c <= 3; ++c)
        setSection(lstView2, c, 1300, true);
    // Fixed, not stretched: the strip keeps each total under its column of the main list.
    lstView2->header()->setStretchLastSection(false);
    setSection(lstView2, 4, 2900, true);
    RefreshCapitalAllowancesDisposalList();
    endLoad();
}

DisposalSearch frmCapitalAllowancesDisposal::mode() const
{
    return optAll->isChecked()      ? DisposalSearch::All
           : optRefNo->isChecked()  ? DisposalSearch::RefNo
           : optFileNo->isChecked() ? DisposalSearch::FileNo
           : optYA->isChecked()     ? DisposalSearch::YA
                                    : DisposalSearch::BoughtYA;
}

bool frmCapitalAllowancesDisposal::fillList(bool /*searching*/)
{
    const QSignalBlocker quiet(lstView);
    const DisposalSearch search = mode();
    const QString text = txtSearch->text();
    if (search != DisposalSearch::All && text.trimmed().isEmpty()) {
        showPages(nullptr);
        clearTotals();
        return false;
    }
    // The totals ask the rights of every taxpayer and year of the selection (each question once),
    // unless the user may see them all.
    const Security::AnswersKept kept(gSecurity);
    const taxpayer::VisibleCheck visible = tpui::YearAndPayerVisibleUnlessAll();
    std::unique_ptr<db::RowPages> pages = DisposalListPages(gConnMain, search, text, visible);
    if (!pages->anySelected()) {
        showPages(nullptr);
        clearTotals();
        return false;
    }
    showPages(std::move(pages), [](QTreeWidgetItem* item) {
        for (int c = 9; c < 13; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    });
    selectFirstRow();
    std::shared_ptr<PagedSums> read = DisposalTotalsInPages(gConnMain, search, text, visible);
    sumInTurn([read] { return read->read(kTotalsPage); },
              [read] {
                  const DisposalTotals sums = DisposalTotalsOf(*read);
                  return QStringList{QStringLiteral("Total"), amount::formatWhole(amount::round(sums.qc, 0)),
                                     amount::formatWhole(amount::round(sums.twdv, 0)),
                                     amount::formatWhole(amount::round(sums.proceeds, 0)),
                                     amount::formatWhole(amount::round(sums.balancing, 0))};
              });
    return true;
}

void frmCapitalAllowancesDisposal::addRecord()
{
    auto* w = forms::loaded<frmCapitalAllowancesDisposalAdd>();
    if (!w) {
        w = forms::form<frmCapitalAllowancesDisposalAdd>();
        forms::RefillOnSave(w, this, [this] { refreshListed(); });
        w->Form_Load(this, moduleNo());
    }
    forms::ShowListForm(w);
    // With a current taxpayer the user starts by choosing the asset.
    if (!gCurRefNo.trimmed().isEmpty()) {
        w->reset_CADisposal_value();
        w->showPicker();
    }
}

void frmCapitalAllowancesDisposal::editRecord(const Selection& row)
{
    openEditWindow<frmCapitalAllowancesDisposalEdit>(row.key);
}

void RefreshCapitalAllowancesDisposalList()
{
    ca_ui::RefreshIfOpen<frmCapitalAllowancesDisposal>();
}

// --- the entry and amendment windows -------------------------------------------------------

CapitalAllowancesDisposalEntry::CapitalAllowancesDisposalEntry(bool edit)
    : ca_ui::EntryWindow(edit, "Disposal", ::RefreshCapitalAllowancesDisposalList)
{
    createBoxes(edit);
    layOut(edit);
    connectRules();
}

// The boxes of a disposal: the asset disposed of, its dates and its amounts; the key boxes and
// the amounts of a new disposal start empty.
void CapitalAllowancesDisposalEntry::createBoxes(bool edit)
{
    makeKeyBoxes({{"RefNo", &cboRefNo, &txtRefNo}, {"YA", &cboYA, &txtYA}, {"BYA", &cboBYA, &txtBYA}},
                 {{&Toolbar1, "Toolbar1"}, {&Toolbar2, "Toolbar2"}});
    if (!edit)
        cboBYA->setEnabled(false);
    txtFileNo = ca_ui::FileNoBox(this);
    txtName = ca_ui::LockedBox(this, "txtName");
    txtSourceNo = ca_ui::LockedBox(this, "txtSourceNo");
    txtBusiness = ca_ui::LockedBox(this, "txtBusiness");
    txtRate = ca_ui::LockedBox(this, "txtRate");
    txtRate->setAlignment(Qt::AlignRight);
    makeIARateBox();
    txtAssets = tpui::NewBox(this, QStringLiteral("txtAssets"), 255);
    txtCategory = ca_ui::LockedBox(this, "txtCategory");
    txtCategoryDesc = ca_ui::LockedBox(this, "txtCategoryDesc");
    txtHPCode = ca_ui::LockedBox(this, "txtHPCode");
    DTPDatePurchase = newDateBox(this, "DTPDatePurchase");
    DTPDateDisposal = newDateBox(this, "DTPDateDisposal");
    optWithin2Years[0] = new QRadioButton(QStringLiteral("Yes"), this);
    optWithin2Years[1] = new QRadioButton(QStringLiteral("No"), this);
    optWithin2Years[0]->setObjectName(QStringLiteral("optWithin2Years_0"));
    optWithin2Years[1]->setObjectName(QStringLiteral("optWithin2Years_1"));
    optWithin2Years[1]->setChecked(!edit);
    txtAmount = entryboxes::NewAmountBox(this, QStringLiteral("txtAmount"), false);
    txtQC = entryboxes::NewAmountBox(this, QStringLiteral("txtQC"), edit);
    txtRQC = entryboxes::NewAmountBox(this, QStringLiteral("txtRQC"), true);
    txtTWDV = entryboxes::NewAmountBox(this, QStringLiteral("txtTWDV"), false);
    txtProceeds = entryboxes::NewAmountBox(this, QStringLiteral("txtProceeds"), false);
    txtBalancing = entryboxes::NewAmountBox(this, QStringLiteral("txtBalancing"), false);
    for (QLineEdit* b : {txtAmount, txtQC, txtRQC, txtTWDV, txtProceeds, txtBalancing})
        b->setText(QStringLiteral("0"));
    makeNoteBox();
    txtKey = forms::namedChild<QLineEdit>(this, QStringLiteral("txtKey"));
    txtKey->hide();
    txtTbl = forms::namedChild<QLineEdit>(this, QStringLiteral("txtTbl"));
    txtTbl->hide();
    makeSaveButton();
}

// Left: the asset and its dates; right: the amounts and the note.
void CapitalAllowancesDisposalEntry::layOut(bool edit)
{
    auto* left = new QGridLayout;
    int l = 0;
    addRefNoRow(left, l);
    addLine(left, l, "Name", txtName);
    addLine(left, l, "Year of Assessment", edit ? static_cast<QWidget*>(txtYA) : cboYA, Toolbar2);
    addLine(left, l, "Source No.", txtSourceNo);
    addLine(left, l, "Type of Business", txtBusiness);
    addLine(left, l, "AA Rate", txtRate, tpui::NewLabel(this, QStringLiteral("%")));
    addLine(left, l, "IA Rate", txtIARate, tpui::NewLabel(this, QStringLiteral("%")));
    addLine(left, l, "Bought In Y/E", edit ? static_cast<QWidget*>(txtBYA) : cboBYA);
    addLine(left, l, "Assets", txtAssets);
    addLine(left, l, "Category Code", txtCategory);
    left->addWidget(txtCategoryDesc, l++, 1);
    addLine(left, l, "Hire Purchase Code", txtHPCode);
    addLine(left, l, "Date of Purchase", DTPDatePurchase);
    addLine(left, l, "Date of Disposal", DTPDateDisposal);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(optWithin2Years[0]);
        h->addWidget(optWithin2Years[1]);
        h->addStretch(1);
        left->addWidget(tpui::NewLabel(this, QStringLiteral("Within 2 Years ?")), l, 0);
        left->addLayout(h, l++, 1);
    }

    auto* right = new QGridLayout;
    int r = 0;
    addLine(right, r, "File No", txtFileNo);
    const auto rm = [this] { return tpui::NewLabel(this, QStringLiteral("RM")); };
    addLine(right, r, "Purchase Amount", txtAmount, rm());
    addLine(right, r, "Qualifying Cost", txtQC, rm());
    addLine(right, r, "Remaining Qualifying Cost", txtRQC, rm());
    addLine(right, r, "TWDV", txtTWDV, rm());
    addLine(right, r, "Proceeds", txtProceeds, rm());
    addLine(right, r, "(Balancing Allowances) / Balancing Charges", txtBalancing, rm());
    right->addWidget(tpui::NewLabel(this, QStringLiteral("Description / Note")), r++, 0, 1, 2);
    right->addWidget(txtNote, r++, 0, 1, 2);
    right->setRowStretch(r - 1, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addSpacing(12);
    body->addLayout(right, 1);
    QLabel* note = nullptr;
    if (!edit) {
        note = tpui::NewLabel(
            this, QStringLiteral("Note : To select item for disposal, press <Enter> at Reference No. field or select "
                                 "Reference No."));
        note->setWordWrap(true);
    }
    placeBodyAndSave(body, true, note);
    resize(forms::twipsToPixels(12500), forms::twipsToPixels(7600));
}

void CapitalAllowancesDisposalEntry::connectRules()
{
    // Amount boxes (the balancing adjustment may be negative): an emptied box shows 0; an amount
    // works the derived figures out again; leaving formats.
    static_cast<AmountBox*>(txtBalancing)->setRule({true, false});
    for (QLineEdit* b : {txtAmount, txtQC, txtTWDV, txtProceeds, txtBalancing}) {
        // Ringgit and sen, as leaving writes them: an amount with more decimals is refused.
        static_cast<AmountBox*>(b)->setShownDecimals(2);
        wireAmountBox(b, [this, b](const QString& t) {
            if (b == txtBalancing || !isNumber(t))
                return;
            if (b == txtQC && !isEdit())
                txtRQC->setText(amount::formatTwo(assetQC_ - num(t)));
            ComputeBalancing();
        });
        if (b != txtQC && b != txtTWDV)
            OnLostFocus(b, [this, b] { amountLeft(b); });
    }
    connect(DTPDatePurchase, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(DTPDateDisposal, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    for (QRadioButton* o : optWithin2Years)
        connect(o, &QRadioButton::clicked, this, [this] { ComputeBalancing(); });
}

QString CapitalAllowancesDisposalEntry::refText() const
{
    return isEdit() ? txtRefNo->text() : cboRefNo->currentText();
}

QString CapitalAllowancesDisposalEntry::yaText() const
{
    return isEdit() ? txtYA->text() : cboYA->currentText();
}

QString CapitalAllowancesDisposalEntry::boughtText() const
{
    return isEdit() ? txtBYA->text() : cboBYA->currentText();
}

void CapitalAllowancesDisposalEntry::setPurchaseDate(const std::optional<QDate>& d)
{
    DTPDatePurchase->setDate(d && d->isValid() ? *d : kNoDate);
}

std::optional<QDate> CapitalAllowancesDisposalEntry::purchaseDate() const
{
    const QDate d = DTPDatePurchase->date();
    if (d == kNoDate)
        return std::nullopt;
    return d;
}

void CapitalAllowancesDisposalEntry::setWithin(Within w)
{
    // Neither option: both unset, which a radio group alone cannot show.
    for (QRadioButton* o : optWithin2Years)
        o->setAutoExclusive(false);
    optWithin2Years[0]->setChecked(w == Within::Yes);
    optWithin2Years[1]->setChecked(w == Within::No);
    for (QRadioButton* o : optWithin2Years)
        o->setAutoExclusive(true);
}

Within CapitalAllowancesDisposalEntry::within() const
{
    return optWithin2Years[0]->isChecked() ? Within::Yes : optWithin2Years[1]->isChecked() ? Within::No : Within::Unset;
}

void CapitalAllowancesDisposalEntry::dateChanged()
{
    if (const auto bought = purchaseDate())
        setWithin(WithinTwoYears(*bought, DTPDateDisposal->date()));
    ComputeBalancing();
}

void CapitalAllowancesDisposalEntry::ComputeBalancing()
{
    // What the boxes stand for: a text being typed that is not yet an amount counts as the figure
    // its box held before, and so does one the box refused.
    for (QLineEdit* b : {txtQC, txtAmount, txtTWDV, txtProceeds})
        if (!isNumber(FigureOf(b)))
            return;
    if (const auto b = BalancingAmount(within(), num(FigureOf(txtQC)), num(FigureOf(txtAmount)), num(FigureOf(txtTWDV)),
                                       num(FigureOf(txtProceeds))))
        txtBalancing->setText(amount::formatTwo(*b));
}

void CapitalAllowancesDisposalEntry::amountLeft(QLineEdit* box)
{
    box->setText(amount::formatTwo(num(box->text())));
}

bool CapitalAllowancesDisposalEntry::datesFitBasisPeriod(const QString& ya)
{
    // The asset may have been bought years before; it cannot have been bought after the period.
    return ca_ui::DateFitsBasisPeriod(DTPDateDisposal, QStringLiteral("Date of Disposal"), ya) &&
           (DTPDatePurchase->date() == kNoDate ||
            ca_ui::DateFitsBasisPeriod(DTPDatePurchase, QStringLiteral("Date of Purchase"), ya, true));
}

Disposal CapitalAllowancesDisposalEntry::disposal() const
{
    Disposal d;
    d.prefix = lblPrefix->text();
    d.refNo = refText();
    d.fileNo = txtFileNo->text();
    d.ya = yaText();
    d.boughtYa = boughtText();
    d.sourceNo = txtSourceNo->text();
    d.rate = txtRate->text();
    d.iaRate = txtIARate->text();
    d.assets = txtAssets->text();
    d.qualifyingCost = txtQC->text();
    d.twdv = txtTWDV->text();
    d.proceeds = txtProceeds->text();
    d.balancing = txtBalancing->text();
    d.amount = txtAmount->text();
    d.purchaseDate = purchaseDate();
    d.disposalDate = DTPDateDisposal->date();
    d.within = within();
    d.note = txtNote->toPlainText();
    d.table = txtTbl->text().trimmed();
    d.assetKey = txtKey->text().trimmed().toLongLong();
    d.category = txtCategory->text();
    d.hpCode = txtHPCode->text().isEmpty() ? QStringLiteral("0") : txtHPCode->text();
    return d;
}

void CapitalAllowancesDisposalEntry::closeEvent(QCloseEvent* event)
{
    ca_ui::EntryWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (auto* list = forms::loaded<frmCapitalAllowancesDisposal>())
        list->setEnabled(true);
}

// --- the entry window ----------------------------------------------------------------------

frmCapitalAllowancesDisposalAdd::frmCapitalAllowancesDisposalAdd() : CapitalAllowancesDisposalEntry(false)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesDisposalAdd"));
    wireAmountBox(txtIARate);
    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] { refNoChanged(); });
    connect(cboRefNo, &QComboBox::activated, this, [this] {
        if (cboRefNo->currentText().isEmpty() && cboYA->currentText().isEmpty())
            return;
        EnableSaveByRights(cboYA->currentText(), cboRefNo->currentText());
        reset_CADisposal_value();
        if (lookUpTaxpayer())
            showPicker();
    });
    InstallKeyFilter(cboRefNo, [this](int& key) {
        if (key != 13 || cboRefNo->currentText().isEmpty())
            return;
        key = kRefusedKey;
        if (lookUpTaxpayer())
            showPicker();
    });
    OnLostFocus(cboRefNo, [this] {
        if (!cboRefNo->currentText().isEmpty())
            lookUpTaxpayer();
    });
    followAddRight(cboYA);
    connect(cboYA, &QComboBox::activated, this, [this] { txtIARate->setFocus(); });
    OnLostFocus(cboYA, [this] { yearLeft(); });
    OnLostFocus(txtQC, [this] { qcLeft(); });
    OnLostFocus(txtTWDV, [this] { figureLeft(txtTWDV); });
    // The year of the disposal comes first: the figures below depend on it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtIARate, txtAssets, txtAmount, txtQC, txtTWDV, txtProceeds, txtBalancing,
                                         DTPDatePurchase, DTPDateDisposal, optWithin2Years[0], optWithin2Years[1]})
        OnGotFocus(w, [this] { RequireYearOfAssessment(); });
    for (tpui::LookupBar* bar : {Toolbar1, Toolbar2})
        bar->onButton = [this, bar](const QString& k) { Toolbar_ButtonClick(bar, k); };
    ca_ui::TabChain({cboRefNo, Toolbar1, cboYA, Toolbar2, txtIARate, cboBYA, txtAssets, DTPDatePurchase,
                     DTPDateDisposal, optWithin2Years[0], optWithin2Years[1], txtAmount, txtQC, txtTWDV, txtProceeds,
                     txtBalancing, txtNote, cmdSave});
}

void frmCapitalAllowancesDisposalAdd::Form_Load(QWidget* caller, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] {
        FillYearCombo(cboYA);
        FillYearCombo(cboBYA);
        FillRefNoCombo(cboRefNo);
    });
    cboBYA->setCurrentIndex(-1);
    cboYA->setCurrentIndex(-1);
    DTPDatePurchase->setDate(QDate::currentDate());
    DTPDateDisposal->setDate(QDate::currentDate());
    setWithin(Within::No);
    cboRefNo->setCurrentText(gCurRefNo.trimmed());
    if (!gCurYA.trimmed().isEmpty())
        cboYA->setCurrentText(gCurYA.trimmed());
    cboRefNo->setFocus();
    SnapshotFormValues(this);
}

bool frmCapitalAllowancesDisposalAdd::RequireYearOfAssessment()
{
    if (!cboYA->currentText().trimmed().isEmpty())
        return true;
    msgbox::MsgBox(QStringLiteral("Please select Year of Assessment."), msgbox::vbExclamation);
    cboYA->setFocus();
    return false;
}

void frmCapitalAllowancesDisposalAdd::reset_CADisposal_value()
{
    cboBYA->setCurrentText(QString());
    txtRate->clear();
    txtIARate->setText(QStringLiteral("0"));
    for (QLineEdit* b : {txtSourceNo, txtBusiness, txtAssets})
        b->clear();
    DTPDatePurchase->setDate(QDate::currentDate());
    DTPDateDisposal->setDate(QDate::currentDate());
    for (QLineEdit* b : {txtAmount, txtQC, txtRQC, txtTWDV, txtProceeds, txtBalancing})
        b->setText(QStringLiteral("0"));
    setWithin(Within::No);
    txtNote->clear();
    for (QLineEdit* b : {txtCategory, txtCategoryDesc, txtHPCode, txtKey})
        b->clear();
}

void frmCapitalAllowancesDisposalAdd::refNoChanged()
{
    reset_CADisposal_value();
    // The prefix and file number go into the disposal: they follow the reference number at once,
    // not only when the box is left.
    showTaxpayerOfRefNo(true);
    applyAddRight();
}

bool frmCapitalAllowancesDisposalAdd::lookUpTaxpayer()
{
    bool found = false;
    forms::Reported([&] {
        const auto ref = taxpayer::FirstStartingWith(gConnMain, taxpayer::LookupList::ReferenceNumber,
                                                     cboRefNo->currentText().trimmed());
        if (!ref) {
            ca_ui::RecordNotFound(notfound::Message(notfound::Kind::Taxpayer, cboRefNo->currentText()));
            cboRefNo->setFocus();
            return;
        }
        if (cboRefNo->currentText() != ref->trimmed())
            cboRefNo->setCurrentText(ref->trimmed());
        if (const auto who = income::FindTaxpayerIdentity(gConnMain, ref->trimmed()))
            showIdentity(*who, true);
        found = true;
    });
    return found;
}

void frmCapitalAllowancesDisposalAdd::showPicker()
{
    auto* picker = forms::form<frmCAItemDisposal>();
    picker->Form_Load(this);
    forms::showModeless(picker);
}

void frmCapitalAllowancesDisposalAdd::takeAsset(const AssetFigures& f)
{
    assetQC_ = f.currentAmount;
    txtRate->setText(f.rate);
    txtIARate->setText(f.iaRate);
    cboBYA->setCurrentText(f.boughtYa);
    txtSourceNo->setText(f.sourceNo);
    txtAssets->setText(f.description);
    setPurchaseDate(f.purchaseDate);
    txtAmount->setText(amount::formatTwo(f.purchaseAmountLeft));
    txtQC->setText(amount::formatTwo(f.currentAmount));
    txtRQC->setText(QStringLiteral("0.00"));
    txtCategory->setText(f.category);
    txtHPCode->setText(f.hpCode);
    txtKey->setText(QString::number(f.key));
    txtTbl->setText(f.table);
    txtCategoryDesc->setText(f.categoryName);
    showBusiness();
    if (!cboYA->currentText().trimmed().isEmpty())
        reset_TWDV();
}

void frmCapitalAllowancesDisposalAdd::showBusiness()
{
    txtBusiness->clear();
    if (txtSourceNo->text().trimmed().isEmpty())
        return;
    forms::Reported([&] {
        // The source as it stands in the year of the disposal; an asset brought forward was often
        // bought before its source was kept here.
        for (const QString& year : {cboYA->currentText(), cboBYA->currentText()}) {
            if (year.trimmed().isEmpty())
                continue;
            if (const auto business = BusinessOfSource(gConnMain, txtSourceNo->text(), cboRefNo->currentText(), year)) {
                txtBusiness->setText(*business);
                return;
            }
        }
    });
}

void frmCapitalAllowancesDisposalAdd::reset_TWDV()
{
    ValueRequest r;
    r.refNo = cboRefNo->currentText().trimmed();
    r.prefix = lblPrefix->text().trimmed();
    r.fileNo = txtFileNo->text().trimmed();
    r.sourceNo = txtSourceNo->text().trimmed();
    r.ya = cboYA->currentText().trimmed();
    r.table = txtTbl->text().trimmed();
    r.key = txtKey->text().trimmed().toLongLong();
    r.category = txtCategory->text();
    r.rate = txtRate->text();
    r.iaRate = txtIARate->text();
    r.qc = num(txtQC->text());
    r.remainingQc = num(txtRQC->text());
    // Working the value forward reads every asset of the category and rate: the user sees it is
    // under way.
    progress::Show(QStringLiteral("Calculating TWDV"));
    progress::SetValue(10);
    const auto done = qScopeGuard([] {
        progress::SetValue(100);
        progress::Close();
    });
    forms::WaitCursor wait;
    try {
        const std::optional<double> v = DisposedWrittenDownValue(gConnMain, r);
        wait.restore();
        if (v)
            txtTWDV->setText(amount::formatTwo(*v));
        else
            msgbox::MsgBox(QStringLiteral("No Record Found"), msgbox::vbOKOnly);
    } catch (const platform::Failure& f) {
        wait.restore();
        msgbox::MsgBox(f.description(), msgbox::vbExclamation, msgbox::kCaution);
    } catch (const std::runtime_error& e) {
        wait.restore();
        msgbox::MsgBox(QString::fromStdString(e.what()), msgbox::vbExclamation, msgbox::kCaution);
    }
}

void frmCapitalAllowancesDisposalAdd::yearLeft()
{
    const QString text = cboYA->currentText().trimmed();
    if (text.isEmpty())
        return;
    bool known = false;
    if (!forms::Reported([&] {
            known = gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = ?"), {text})
                        .toLongLong() > 0;
        }))
        return;
    if (!known) {
        ca_ui::RecordNotFound(notfound::Message(notfound::Kind::Year, text, notfound::Match::Whole));
        cboYA->setFocus();
        return;
    }
    if (cboYA->currentText() != text)
        cboYA->setCurrentText(text);
    if (txtKey->text().trimmed().isEmpty() || cboRefNo->currentText().trimmed().isEmpty()) {
        warn("Please select an item to dispose !", cboRefNo);
        return;
    }
    showBusiness();
    reset_TWDV();
}

bool frmCapitalAllowancesDisposalAdd::figureLeft(QLineEdit* box)
{
    if (cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, msgbox::kCaution);
        cboRefNo->setFocus();
        return false;
    }
    box->setText(amount::formatTwo(num(box->text())));
    return true;
}

void frmCapitalAllowancesDisposalAdd::qcLeft()
{
    if (!figureLeft(txtQC))
        return;
    const double qc = num(txtQC->text());
    bool taken = false;
    forms::Reported([&] {
        const Disposal d = disposal();
        const PoolFigures pool = SumPoolFigures(gConnMain, d.pool());
        // Only a pool with rows limits the disposal: its balance brought forward and its additions.
        const bool poolRows =
            gConnMain
                .scalar(QStringLiteral("SELECT COUNT(*) FROM CA_OPENING WHERE CA_OPN_REF_NO = ? AND CA_OPN_YA = ? AND "
                                       "CA_OPN_RATE = ? AND CA_OPN_SOURCENO = ?"),
                        {d.pool().refNo, d.pool().ya, d.pool().rate, d.pool().sourceNo})
                .toLongLong() > 0;
        const double limit = pool.qcb + pool.aqc;
        if (poolRows && qc > amount::round(limit, 2)) {
            msgbox::MsgBox(QStringLiteral("Disposal is greater than Balance + Addition !"), msgbox::vbOKOnly);
            txtQC->setText(amount::formatTwo(limit));
            txtQC->setFocus();
            return;
        }
        if (!txtKey->text().trimmed().isEmpty() && qc > amount::round(assetQC_, 2)) {
            msgbox::MsgBox(QStringLiteral("QC is greater than Remaining QC !"), msgbox::vbOKOnly);
            txtQC->setFocus();
            return;
        }
        taken = true;
    });
    if (taken)
        yearLeft();
}

void frmCapitalAllowancesDisposalAdd::Toolbar_ButtonClick(tpui::LookupBar* bar, const QString& key)
{
    forms::Reported([&] {
        if (bar == Toolbar1) {
            ca_ui::TaxpayerButton(this, cboRefNo, cboYA->currentText(), key, kCaller);
            return;
        }
        if (txtKey->text().trimmed().isEmpty() || cboRefNo->currentText().trimmed().isEmpty()) {
            warn("Please select an item to dispose !", cboRefNo);
            return;
        }
        ca_ui::YearButton(this, cboYA, key, kCaller);
    });
}

std::optional<store::Refusal> frmCapitalAllowancesDisposalAdd::checkRecord()
{
    const Disposal d = disposal();
    if (const auto r = CheckDisposalEntries(gConnMain, d))
        return r;
    if (!datesFitBasisPeriod(d.ya))
        return store::Refusal{};
    carryOver_ = false;
    if (!HirePurchaseSiblings(gConnMain, d).empty())
        carryOver_ = msgbox::MsgBox(QStringLiteral("Do you want to duplicate the disposal\r\nfor the same Hire "
                                                   "Purchase Code assets ?"),
                                    msgbox::vbYesNo | msgbox::vbQuestion) == msgbox::vbYes;
    return std::nullopt;
}

store::Answer frmCapitalAllowancesDisposalAdd::store()
{
    return storeWithRights(moduleNo_, [&](computation::ComputationContext& ctx, const taxpayer::RightCheck& rights) {
        return RecordDisposal(ctx, disposal(), carryOver_, rights);
    });
}

void frmCapitalAllowancesDisposalAdd::readyForNext()
{
    reset_CADisposal_value();
    cboRefNo->setFocus();
}

// --- the amendment window ------------------------------------------------------------------

frmCapitalAllowancesDisposalEdit::frmCapitalAllowancesDisposalEdit() : CapitalAllowancesDisposalEntry(true)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesDisposalEdit"));
    OnLostFocus(txtTWDV, [this] { twdvLeft(); });
    ca_ui::TabChain({txtAssets, DTPDatePurchase, DTPDateDisposal, optWithin2Years[0], optWithin2Years[1], txtAmount,
                     txtTWDV, txtProceeds, txtBalancing, txtNote, cmdSave});
}

bool frmCapitalAllowancesDisposalEdit::Form_Load(QWidget* caller, qint64 key)
{
    const std::optional<Disposal> d = loadStored(key, version_, DisposalVersion, LoadDisposal);
    if (!d)
        return false;
    forms::disableCallerWhileOpen(this, caller);
    key_ = key;
    lblPrefix->setText(d->prefix);
    txtRefNo->setText(d->refNo);
    txtFileNo->setText(d->fileNo);
    txtYA->setText(d->ya);
    txtSourceNo->setText(d->sourceNo);
    txtRate->setText(d->rate);
    txtIARate->setText(d->iaRate);
    txtBYA->setText(d->boughtYa);
    txtAssets->setText(d->assets);
    {
        // The stored flag and amounts are shown as stored, not worked out again.
        const QSignalBlocker a(DTPDatePurchase);
        const QSignalBlocker b(DTPDateDisposal);
        setPurchaseDate(d->purchaseDate);
        DTPDateDisposal->setDate(d->disposalDate.isValid() ? d->disposalDate : QDate::currentDate());
    }
    setWithin(d->within);
    txtAmount->setText(d->amount);
    txtQC->setText(d->qualifyingCost);
    txtTWDV->setText(d->twdv);
    txtProceeds->setText(d->proceeds);
    txtBalancing->setText(d->balancing);
    txtKey->setText(QString::number(d->assetKey));
    txtTbl->setText(d->table);
    txtNote->setPlainText(d->note);
    txtCategory->setText(d->category);
    txtHPCode->setText(d->hpCode);
    forms::Reported([&] {
        if (const auto f = LoadAssetFigures(gConnMain, d->table, d->assetKey)) {
            assetQC_ = f->currentAmount;
            txtRQC->setText(amount::formatTwo(f->currentAmount));
            txtCategoryDesc->setText(f->categoryName);
        }
        showStoredNames(d->refNo, d->sourceNo, {d->ya, d->boughtYa});
    });
    txtAssets->setFocus();
    SnapshotFormValues(this);
    return true;
}

void frmCapitalAllowancesDisposalEdit::twdvLeft()
{
    // Runs once the box took an amount (an emptied box is 0).
    txtTWDV->setText(amount::formatTwo(num(txtTWDV->text())));
    forms::Reported([&] {
        const Pool p = disposal().pool();
        const db::Recordset rs = gConnMain.query(
            QStringLiteral("SELECT CA_TWDV_BAL, CA_TWDV_ADD FROM CA_TWDV_BALANCE WHERE CA_TWDV_BAL_REF_NO = ? AND "
                           "CA_TWDV_BAL_YA = ? AND CA_TWDV_BAL_RATE = ? AND CA_TWDV_BAL_SOURCENO = ? "
                           "ORDER BY CA_TWDV_BAL_KEY"),
            {p.refNo, p.ya, p.rate, p.sourceNo});
        if (rs.isEmpty())
            return;
        double limit = num(rs.at(0, 1).toString());
        for (int i = 0; i < rs.recordCount(); ++i)
            limit += num(rs.at(i, 0).toString());
        if (num(txtTWDV->text()) > amount::round(limit, 2)) {
            msgbox::MsgBox(QStringLiteral("Disposal is greater than Balance + Addition!"), msgbox::vbOKOnly);
            txtTWDV->setText(amount::formatTwo(limit));
            txtTWDV->setFocus();
        }
    });
}

std::optional<store::Refusal> frmCapitalAllowancesDisposalEdit::checkRecord()
{
    Disposal d = disposal();
    d.key = key_;
    if (const auto r = CheckDisposalAmendment(d))
        return r;
    if (!datesFitBasisPeriod(d.ya))
        return store::Refusal{};
    return std::nullopt;
}

store::Answer frmCapitalAllowancesDisposalEdit::store()
{
    Disposal d = disposal();
    d.key = key_;
    const QString moduleNo = forms::loaded<frmCapitalAllowancesDisposal>()
                                 ? forms::loaded<frmCapitalAllowancesDisposal>()->moduleNo()
                                 : tpui::ModuleNoText();
    return storeWithRights(moduleNo, [&](computation::ComputationContext& ctx, const taxpayer::RightCheck& rights) {
        return UpdateDisposal(ctx, d, rights, &version_);
    });
}

void frmCapitalAllowancesDisposalEdit::reloadStored()
{
    // The window stays open on the stored disposal.
    Form_Load(nullptr, key_);
}

// --- the asset picker ----------------------------------------------------------------------

frmCAItemDisposal::frmCAItemDisposal()
{
    setObjectName(QStringLiteral("frmCAItemDisposal"));
    setWindowTitle(QStringLiteral("Item to Dispose"));
    lstView = tpui::NewList(
        this, QStringLiteral("lstView"),
        {QStringLiteral("Key"), QStringLiteral("No."), QStringLiteral("Y/A"), QStringLiteral("Source No."),
         QStringLiteral("AA Rate"), QStringLiteral("Asset"), QStringLiteral("Qualifying Cost")},
        {});
    const int widths[] = {650, 600, 650, 1000, 800, 2200, 1440};
    for (int c = 0; c < 7; ++c)
        setSection(lstView, c, widths[c], c == 4 || c == 6);
    cmdSelect = tpui::NewButton(this, QStringLiteral("cmdSelect"), QStringLiteral("&Select"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(lstView, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(cmdSelect);
    v->addLayout(h);
    resize(forms::twipsToPixels(8000), forms::twipsToPixels(4200));
    connect(cmdSelect, &QPushButton::clicked, this, &frmCAItemDisposal::cmdSelect_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });
}

void frmCAItemDisposal::Form_Load(frmCapitalAllowancesDisposalAdd* entry)
{
    entry_ = entry;
    forms::disableCallerWhileOpen(this, entry);
    lstView->clear();
    forms::Reported([&] {
        for (const DisposableAsset& a : AssetsToDispose(gConnMain, entry->cboRefNo->currentText())) {
            auto* item = new QTreeWidgetItem(
                lstView, {a.table, QString::number(a.key), a.ya, a.sourceNo, a.rate, a.description, a.qualifyingCost});
            item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
        }
    });
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmCAItemDisposal::cmdSelect_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        ca_ui::NoRecordListed();
        return;
    }
    const QTreeWidgetItem* item = lstView->currentItem() ? lstView->currentItem() : lstView->topLevelItem(0);
    std::optional<AssetFigures> f;
    forms::Reported([&] { f = LoadAssetFigures(gConnMain, item->text(0), item->text(1).toLongLong()); });
    auto* entry = entry_;
    close();
    if (entry && f)
        entry->takeAsset(*f);
}

// The disposals have a menu item of their own (the component stand-in's "DISPOSAL" entry), with
// its own module number for the rights.
void registerCapitalAllowanceDisposalWindows()
{
    ca_ui::RegisterComponentWindow<frmCapitalAllowancesDisposal>("DISPOSAL");
}
