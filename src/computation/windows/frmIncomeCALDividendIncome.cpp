#include "computation/windows/frmIncomeCALDividendIncome.h"

#include "computation/ComputationContext.h"
#include "computation/dialog_models/income_dialogs.h"
#include "computation/dialog_models/source_views.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCALOtherSourceView.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "law/law.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* shownWith(QWidget* parent, const char* name, const QString& text)
{
    QLineEdit* b = dialogs::shownBox(parent, QLatin1String(name));
    b->setText(text);
    return b;
}

// A view's list "lstView" in a group box of its own (`title`), at least `width` by `height`
// twips, filled with `rows` (amounts from column 4); returns the box's layout.
QVBoxLayout* framedList(QWidget* parent, QTreeWidget*& list, const QString& title, const QStringList& headers,
                        const std::vector<QStringList>& rows, int width, int height)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    list = dialogs::list(frame, QStringLiteral("lstView"), headers, 4);
    list->setMinimumSize(forms::twipsToPixels(width), forms::twipsToPixels(height));
    dialogs::fillList(list, rows, 4);
    layout->addWidget(list);
    return layout;
}

// A figure shown on a row: its caption and the box that shows it.
struct ShownRow {
    QString caption;
    const char* box;
    QString text;
    bool wrap = false;
};

// The rows into `g` one below the other from row `first`: the captions in `column`, the boxes
// beside them.
void addShownRows(QGridLayout* g, QWidget* parent, int first, int column, std::initializer_list<ShownRow> rows)
{
    int r = first;
    for (const ShownRow& row : rows) {
        g->addWidget(dialogs::label(parent, row.caption, row.wrap), r, column);
        g->addWidget(shownWith(parent, row.box, row.text), r++, column + 1);
    }
}

}  // namespace

// --- frmIncomeCALDividendIncome -------------------------------------------------------------------

frmIncomeCALDividendIncome::frmIncomeCALDividendIncome()
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALDividendIncome"),
                         QStringLiteral("Income Calculation - Dividend Income - View"));
}

void frmIncomeCALDividendIncome::Form_Load(frmIncomeCalculationEdit* worksheet, const QString& SetType)
{
    type_ = SetType;
    const computation::ComputationRecord& rec = worksheet->model().gCurComputation;
    computation::views::DividendView view;
    forms::Reported([&] {
        view = computation::views::dividendIncome(worksheet->model().db(), rec.YA, rec.RefNo,
                                                  SetType == QLatin1String("0"));
    });
    auto* top = new QVBoxLayout(this);
    QVBoxLayout* frame = framedList(
        this, lstView, QStringLiteral("List of Dividend Income"),
        {QStringLiteral("No."), QStringLiteral("Payment Date"), QStringLiteral("Warrant No /Serial No"),
         QStringLiteral("Company Name"), QStringLiteral("Gross Dividend"), QStringLiteral("Tax Deduction"),
         QStringLiteral("Nett Dividend"), QStringLiteral("Re-Gross"), QStringLiteral("Re-gross Tax Rate"),
         QStringLiteral("Total Re-Gross Dividend"), QStringLiteral("Total Tax Deduction"),
         QStringLiteral("Total Nett Dividend"), QStringLiteral("For The Year Ended"), QStringLiteral("Tax Rate")},
        view.vouchers, 10500, 2400);
    top->addWidget(frame->parentWidget());

    auto* g = new QGridLayout;
    top->addLayout(g);
    const char* const boxes[9] = {"txtTotalX",          "txtTotalY",           "txtTotalNet",
                                  "txtReGrossDividend", "txtTaxDeduction",     "txtNetDividend",
                                  "txtDividendGross",   "txtDividendInterest", "txtDividendIncome"};
    const auto& totals = view.totals;
    addShownRows(g, this, 0, 0,
                 {{QStringLiteral("Total Gross Dividend"), boxes[0], totals[0]},
                  {QStringLiteral("Total Tax Deduction"), boxes[1], totals[1]},
                  {QStringLiteral("Total Nett Dividend"), boxes[2], totals[2]}});
    g->addWidget(dialogs::label(this, QStringLiteral("Re-Gross")), 0, 2);
    addShownRows(g, this, 1, 2,
                 {{QStringLiteral("Total Re-Gross Dividend"), boxes[3], totals[3]},
                  {QStringLiteral("Total Tax Deduction"), boxes[4], totals[4]},
                  {QStringLiteral("Total Nett Dividend"), boxes[5], totals[5]}});
    auto* computationFrame = new QGroupBox(QStringLiteral("Computation of Statutory Dividend Income"), this);
    auto* c = new QGridLayout(computationFrame);
    const bool exempt = law::dividendsExempt(rec.YA);
    addShownRows(c, computationFrame, 0, 0,
                 {{QStringLiteral("Gross Dividend "), boxes[6], totals[6]},
                  {QStringLiteral("Less : Interest on borrowing to finance dividend income stated"), boxes[7],
                   totals[7], true},
                  {exempt ? QStringLiteral("Statutory Dividend Income (single-tier: exempt)")
                          : QStringLiteral("Statutory Dividend Income"),
                   boxes[8], totals[8]}});
    c->setColumnStretch(0, 1);
    top->addWidget(computationFrame);
    // Dividends of a year whose dividends are exempt show as received, and say they are exempt.
    if (const QString notice = law::exemptDividendsNotice(rec.YA); !notice.isEmpty()) {
        QLabel* l = dialogs::label(this, notice, true, QStringLiteral("lblDividendExempt"));
        l->setStyleSheet(QStringLiteral("color: #b00000;"));
        top->addWidget(l);
    }
}

// --- frmIncomeCALRentalIncome ------------------------------------------------------------------------

frmIncomeCALRentalIncome::frmIncomeCALRentalIncome()
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALRentalIncome"),
                         QStringLiteral("Income Calculation - Rental and Royalty Income - View"));
}

void frmIncomeCALRentalIncome::Form_Load(frmIncomeCalculationEdit* worksheet, const QString& viewMode)
{
    worksheet_ = worksheet;
    computation::Worksheet& ws = worksheet->model();
    computation::views::RentalView view;
    view.figures.fill(QStringLiteral("0"));
    forms::Reported([&] {
        view = computation::views::rentalIncome(ws.db(), ws.gCurComputation.YA, ws.gCurComputation.RefNo, viewMode,
                                                ws.IsNonResident);
    });
    key_ = view.recordKey;
    auto* top = new QVBoxLayout(this);
    auto* figures = new QGridLayout;
    top->addLayout(figures);
    auto* rental = new QGroupBox(QStringLiteral("Computation of Statutory Rental Income"), this);
    addShownRows(new QGridLayout(rental), rental, 0, 0,
                 {{QStringLiteral("Total Rental Income"), "txtRentReceived", view.figures[0]},
                  {QStringLiteral("Total Direct Expenses"), "txtDirectExpenses", view.figures[1]},
                  {QStringLiteral("Statutory Rental Income"), "txtRentalIncome", view.figures[2]}});
    auto* royalty = new QGroupBox(QStringLiteral("Royalty Income"), this);
    addShownRows(new QGridLayout(royalty), royalty, 0, 0,
                 {{QStringLiteral("Royalty Income"), "txtRoyaltyGross", view.figures[3]},
                  {QStringLiteral("Add : Gross Royalty Income (under section 110)"), "txtRoyalty110", view.figures[4]},
                  {QStringLiteral("Statutory Royalty Income"), "txtRoyaltyIncome", view.figures[5]}});
    figures->addWidget(rental, 0, 0);
    figures->addWidget(royalty, 0, 1);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(dialogs::label(this, QStringLiteral("Total")));
    txtTotal = shownWith(this, "txtTotal", view.total);
    total->addWidget(txtTotal);
    top->addLayout(total);

    QVBoxLayout* f = framedList(
        this, lstView, QStringLiteral("List of Rented Property / Asset"),
        {QStringLiteral("No."), QStringLiteral("Type of Property / Asset"),
         QStringLiteral("Address of Property / Address of Landlord"), QStringLiteral("Rental Date"),
         QStringLiteral("Rent Received"), QStringLiteral("Direct Expenses"), QStringLiteral("Total Rent Income")},
        view.properties, 9600, 1800);
    QWidget* frame = f->parentWidget();
    f->addWidget(dialogs::label(frame,
                                QStringLiteral("Note : Property refers to house, factory, land and other "
                                               "immovable property. Assets refer to plant, machinery, furniture "
                                               "and others not stated above."),
                                true));
    top->addWidget(frame);
    OnDoubleClick(lstView, [this] { lstView_DblClick(); });
}

void frmIncomeCALRentalIncome::lstView_DblClick()
{
    if (lstView->topLevelItemCount() == 0 || forms::loaded<frmIncomeCALRentalViewDetail>())
        return;
    auto* w = forms::form<frmIncomeCALRentalViewDetail>();
    w->Form_Load(this, key_);
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
}

// --- frmIncomeCALRentalViewDetail ------------------------------------------------------------------

frmIncomeCALRentalViewDetail::frmIncomeCALRentalViewDetail()
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALRentalViewDetail"),
                         QStringLiteral("Income Calculation - Rental Details - View"));
}

void frmIncomeCALRentalViewDetail::Form_Load(frmIncomeCALRentalIncome* view, qint64 OSource_Key)
{
    // The property is the view's selected one (the first after the view loads).
    const int row = std::max(0, dialogs::selectedRow(view->lstView));
    const QTreeWidgetItem* item = view->lstView->topLevelItem(row);
    const qint64 property = item->text(0).trimmed().toLongLong();
    computation::views::RentalExpenses e;
    e.byKind.fill(QStringLiteral("0"));
    if (auto* ws = forms::loaded<frmIncomeCalculationEdit>())
        forms::Reported([&] { e = computation::views::rentalExpenses(ws->model().db(), OSource_Key, property); });

    auto* top = new QVBoxLayout(this);
    SSTab1 = forms::namedChild<QTabWidget>(this, QStringLiteral("SSTab1"));
    auto* first = new QWidget(SSTab1);
    auto* a = new QGridLayout(first);
    a->addWidget(dialogs::label(first, QStringLiteral("No")), 0, 0);
    a->addWidget(shownWith(first, "txtNo", QString::number(property)), 0, 1);
    a->addWidget(dialogs::label(first, QStringLiteral("Type of Property /Asset")), 1, 0);
    QLineEdit* type = shownWith(first, "txtType", item->text(1));
    type->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    a->addWidget(type, 1, 1, 1, 2);
    a->addWidget(dialogs::label(first, QStringLiteral("Address of Property / Address of Landlord")), 2, 0);
    auto* address = forms::namedChild<QPlainTextEdit>(first, QStringLiteral("txtAddress"), item->text(2));
    address->setReadOnly(true);
    address->setMaximumHeight(70);
    a->addWidget(address, 2, 1, 1, 2);
    a->addWidget(dialogs::label(first, QStringLiteral("Date  Of Rental")), 3, 0);
    a->addWidget(shownWith(first, "txtDate", item->text(3)), 3, 1);
    a->addWidget(dialogs::label(first, QStringLiteral("Rent Amount")), 4, 0);
    a->addWidget(dialogs::label(first, QStringLiteral("RM")), 4, 2);
    a->addWidget(shownWith(first, "txtAmount", item->text(4)), 4, 1);
    SSTab1->addTab(first, QStringLiteral("Rented Property / Asset"));
    auto* second = new QWidget(SSTab1);
    auto* b = new QGridLayout(second);
    const std::pair<const char*, const char*> kinds[] = {
        {"txtInterest", "Interest expenses to finance rental property / asset"},
        {"txtAssessment", "Assessment"},
        {"txtQuitRent", "Quit rent"},
        {"txtInsurance", "Insurance"},
        {"txtUpKeep", "Upkeep & Maintenance"},
        {"txtRenewal", "Renewal of tenancy agreement"}};
    int r = 0;
    for (int k = 0; k < 6; ++k) {
        if (k == 4)
            b->addWidget(dialogs::label(second, QStringLiteral("Other direct expenses")), r++, 0);
        b->addWidget(dialogs::label(second, QLatin1String(kinds[k].second)), r, 0);
        b->addWidget(shownWith(second, kinds[k].first, e.byKind[static_cast<size_t>(k + 1)]), r++, 1);
    }
    b->addWidget(dialogs::label(second, QStringLiteral("Others")), r, 0);
    b->addWidget(shownWith(second, "txtOthers", e.others), r++, 1);
    SSTab1->addTab(second, QStringLiteral("Direct Expenses"));
    top->addWidget(SSTab1);
    auto* g = new QGridLayout;
    addShownRows(g, this, 0, 0,
                 {{QStringLiteral("Gross Rental Income"), "txtRentalGross", item->text(4)},
                  {QStringLiteral("Total Expenses"), "txtTotalExpenses", e.total},
                  {QStringLiteral("Net Rental Income"), "txtRentalNet", item->text(6)}});
    top->addLayout(g);
    SSTab1->setCurrentIndex(0);
}

// --- frmIncomeCalculationGrossIncome -----------------------------------------------------------------

frmIncomeCalculationGrossIncome::frmIncomeCalculationGrossIncome()
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCalculationGrossIncome"),
                         QStringLiteral("Gross Income Subject To Tax at Other Rates"));
}

void frmIncomeCalculationGrossIncome::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    worksheet_ = worksheet;
    computation::Worksheet& ws = worksheet->model();
    std::array<QString, 4> f;
    f.fill(QStringLiteral("0.00"));
    forms::Reported([&] {
        f = computation::views::grossIncomeAtOtherRates(ws.db(), ws.text(computation::Fig::txtYA),
                                                        ws.text(computation::Fig::txtRefNo));
    });
    auto* g = new QGridLayout(this);
    QLabel* heading = dialogs::label(this, QStringLiteral("Gross Income Subject To Tax at Other Rates"), false,
                                     QStringLiteral("lblPctOnChargeable"));
    dialogs::makeBold(heading);
    g->addWidget(heading, 0, 0, 1, 3);
    const std::pair<const char*, const char*> rows[] = {{"txtInterest", "Interest"},
                                                        {"txtRentalRoyalty", "Royalties"},
                                                        {"txtSec4A", "Special Classes of Income Under section 4A"},
                                                        {"txtOtherGain", "Other Income"}};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(dialogs::label(this, QLatin1String(rows[i].second)), i + 1, 0);
        g->addWidget(shownWith(this, rows[i].first, f[static_cast<size_t>(i)]), i + 1, 1);
        QPushButton* b = tpui::NewButton(this, QStringLiteral("cmdView(%1)").arg(i), QStringLiteral("..."));
        g->addWidget(b, i + 1, 2);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdView_Click(i); });
    }
    // The total is the worksheet's own figure.
    g->addWidget(dialogs::label(this, QStringLiteral("Total Income")), 5, 0);
    g->addWidget(shownWith(this, "txtTotalIncomeM", ws.text(computation::Fig::txtGrossIncome)), 5, 1);
}

void frmIncomeCalculationGrossIncome::cmdView_Click(int index)
{
    if (!worksheet_)
        return;
    switch (index) {
        case 0:
            forms::disableCallerWhileOpen(frmIncomeCALInterestIncome::Show(worksheet_), this);
            break;
        case 1: {
            auto* w = forms::form<frmIncomeCALRentalIncome>();
            w->Form_Load(worksheet_, QStringLiteral("R"));
            w->setWindowTitle(QStringLiteral("Income Calculation -Royalty Income - View"));
            forms::disableCallerWhileOpen(w, this);
            forms::showModeless(w);
            break;
        }
        case 2:
            frmIncomeCALOtherSourceView::Show(this, QString(), QStringLiteral("Sec 4A Income"), QString());
            break;
        case 3:
            frmIncomeCALOtherSourceView::Show(this, QString(), QStringLiteral("Any Other Gains and Profits"),
                                              QStringLiteral("MGross"));
            break;
        default:
            break;
    }
}

// --- frmIncomeCALKnowledgeWorker -------------------------------------------------------------------

frmIncomeCALKnowledgeWorker::frmIncomeCALKnowledgeWorker()
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALKnowledgeWorker"),
                         QStringLiteral("Chargeable Income subject to Part XIV of Schedule 1"));
}

void frmIncomeCALKnowledgeWorker::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    const computation::KnowledgeWorkerFigures f = computation::KnowledgeWorker(worksheet->model());
    auto* top = new QVBoxLayout(this);
    auto* frame = forms::namedChild<QGroupBox>(this, QStringLiteral("frSch1Income"),
                                               QStringLiteral("Chargeable Income subject to Part XIV of Schedule 1"));
    auto* g = new QGridLayout(frame);
    g->addWidget(dialogs::label(frame, QStringLiteral("Gross income from employment with a designated company")), 0, 0);
    g->addWidget(shownWith(frame, "txtEmploymentIncome", f.employmentIncome), 0, 1);
    g->addWidget(dialogs::separator(frame), 1, 0, 1, 2);
    addShownRows(g, frame, 2, 0,
                 {{QStringLiteral("Total gross income from all sources"), "txtTotalIncome", f.totalIncome},
                  {QStringLiteral("X   Chargeable income"), "txtChargeableIncome", f.chargeableIncome}});
    g->addWidget(dialogs::label(frame, QStringLiteral("=")), 4, 0, Qt::AlignRight);
    g->addWidget(shownWith(frame, "txtSch1Income", f.sch1Income), 4, 1);
    top->addWidget(frame);
}
