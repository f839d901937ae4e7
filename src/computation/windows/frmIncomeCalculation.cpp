/*
 * Fills the list of stored computations and opens, prints or deletes the chosen one. The selected
 * option and the search text become a ComputationListPages, which mayView limits to what the user
 * may see and showRows puts on screen. Opening and deleting go by the key in column 0, printing by
 * the reference number and year columns. Those numbers and the order of kOptions tie this code to
 * the list's columns and option buttons, so they have to change together.
 */
#include "computation/windows/frmIncomeCalculation.h"

#include "computation/save/computation_list.h"
#include "computation/save/worksheet_save.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/windows/frmScheduleofTaxCharged.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/RecordListRights.h"
#include "shell/forms/RecordSearch.h"
#include "shell/forms/StoreWork.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// The Print button's dialog, registered by the reports.
const menu::WindowName kReportIncomeCalculation(menu::WindowName::Registry::Worksheet, "frmReportIncomeCalculation");

QString caution()
{
    return msgbox::kCaution;
}

// Positions in computationListColumns; the base class gets them for its rights checks, and
// printing reads the same two cells.
constexpr int kRefNoColumn = 2;
constexpr int kYearColumn = 3;
// The search options in the order the frame shows them.
constexpr search::Option kOptions[] = {search::Option::RefNo, search::Option::FileNo, search::Option::YA,
                                       search::Option::All};

computation::ComputationSearch searchOf(search::Option option)
{
    switch (option) {
        case search::Option::All:
            return computation::ComputationSearch::All;
        case search::Option::FileNo:
            return computation::ComputationSearch::FileNo;
        case search::Option::YA:
            return computation::ComputationSearch::YA;
        // The reference number leaves the switch and is also the result for a value outside the
        // enumeration.
        case search::Option::RefNo:
            break;
    }
    return computation::ComputationSearch::RefNo;
}

// A rights question that cannot be answered refuses, after telling why.
bool mayView(const QString& ya, const QString& refNo)
{
    try {
        return gSecurity.SecListView(gUserId, ya, refNo);
    } catch (const db::DbError& e) {
        return forms::DeniedShown(e);
    }
}

// Whether the user may do `function` with the computation of a year and taxpayer (with no row:
// by the module alone); Unanswered, after telling why, when the rights table cannot tell.
RightAnswer allowed(const QString& moduleNo, const QString& ya, const QString& refNo, const QString& function)
{
    return forms::Shown(AskRight([&] { return gSecurity.SecAll(gUserId, ya, refNo, moduleNo, function); }));
}

}  // namespace

frmIncomeCalculation::frmIncomeCalculation()
    : forms::RecordListWindow(QStringLiteral("frmIncomeCalculation"),
                              QStringLiteral("Tax Computation - Income Calculation"), TaxpayerYearOptions(),
                              kYearColumn, kRefNoColumn, allowed)
{
    // The indexes follow kOptions: option(2) is the year button and kOptions[2] is YA. A different
    // order would search by the wrong field.
    optRefNo = option(0);
    optFileNo = option(1);
    optYA = option(2);
    optAll = option(3);
    // This list has neither button. Deleting still runs through cmdDelete_Click, which
    // DeleteSelectedComputation calls.
    removeButton(cmdAdd);
    removeButton(cmdDelete);
    // Enter and the refused characters in the search box are this list's own.
    txtSearch->installEventFilter(this);

    const auto& columns = computation::computationListColumns();
    QStringList headers;
    std::vector<int> widths;
    for (const auto& c : columns) {
        // The index of the column being added, taken before its width is appended: the first,
        // second and fourth columns get 800, the others 1440.
        const int i = static_cast<int>(widths.size());
        headers << QLatin1String(c.header);
        widths.push_back(i == 0 || i == 1 || i == 3 ? 800 : 1440);
    }
    setColumns(headers, widths);
    // From the eighth column on the headings are right-aligned; showRows starts at the same column
    // for the cells.
    for (int i = 7; i < headers.size(); ++i)
        lstView->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);

    cmdSchedule = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdSchedule"), {60, 6180, 3480, 375},
                                                  QStringLiteral("Schedule Of Tax Charged On Income"));
    QWidget::setTabOrder(lstView, cmdSchedule);
    QWidget::setTabOrder(cmdSchedule, cmdEdit);

    placeSearchInTwips({{660, 200, 1560, 255}, {2280, 200, 1100, 255}, {3420, 200, 2300, 255}, {5760, 200, 1400, 255}},
                       {7200, 180, 2535, 315});
    placeInTwips();
    // Edit stands beside Print, where a list with Delete has that button.
    forms::placeTwips(cmdEdit, 8100, 6180, 1035, 375);
    followCurrentRow();

    // Choosing "All" refills the list at once, as it needs no search text. The other options wait
    // for a search.
    connect(optAll, &QRadioButton::clicked, this, &frmIncomeCalculation::optAll_Click);
    connect(cmdSchedule, &QPushButton::clicked, this, &frmIncomeCalculation::cmdSchedule_Click);
}

frmIncomeCalculation::~frmIncomeCalculation() = default;

void frmIncomeCalculation::Form_Load()
{
    QWidget* mainMenu = mainwindow::window();
    // The window in front counts as the caller. When there is none, or it is this list itself, the
    // main window takes its place.
    QWidget* caller = QApplication::activeWindow();
    if (!caller || caller == this)
        caller = mainMenu;
    beginLoad(caller, QString::number(mainwindow::moduleNo()));
    RefreshComputationList();
    // Comes after the filling, which makes the first row current, so the rights are asked for the
    // year and taxpayer of that row.
    applyRowRights(rights_->selectedYear(), rights_->selectedRefNo());
}

void frmIncomeCalculation::showRows(std::unique_ptr<computation::ComputationListPages> pages)
{
    // The alignment is handed over as a function applied to rows as they are added, so later pages
    // look like the first.
    showPages(std::move(pages), [](QTreeWidgetItem* item) {
        for (int c = 7; c < item->columnCount(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    });
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmIncomeCalculation::RefreshComputationList()
{
    // Unlike search(), this shows whatever the search gives, even an empty list, and says nothing
    // about it. A database error passes on to the caller.
    showRows(std::make_unique<computation::ComputationListPages>(gConnMain, searchOf(kOptions[searchOption()]),
                                                                 txtSearch->text(), mayView));
}

void frmIncomeCalculation::refreshListed()
{
    try {
        RefreshComputationList();
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

void frmIncomeCalculation::optAll_Click()
{
    forms::Reported([this] { RefreshComputationList(); });
}

void frmIncomeCalculation::cmdSearch_Click()
{
    forms::Reported([this] { search(); });
}

// The checks run in a fixed order: an empty table is reported first, "All" then ignores the search
// text, and only the other options insist on one.
void frmIncomeCalculation::search()
{
    // One key is enough to tell whether the table holds anything.
    if (gConnMain.query(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION ORDER BY TC_KEY LIMIT 1")).isEmpty()) {
        msgbox::MsgBox(QStringLiteral("No record in the database !"), msgbox::vbExclamation, caution());
        return;
    }
    const search::Option option = kOptions[searchOption()];
    const computation::ComputationSearch search = searchOf(option);
    if (search == computation::ComputationSearch::All) {
        RefreshComputationList();
        return;
    }
    if (txtSearch->text().trimmed().isEmpty()) {
        msgbox::MsgBox(search::EmptySearchMessage(option), msgbox::vbExclamation, caution());
        txtSearch->setFocus();
        return;
    }
    auto pages = std::make_unique<computation::ComputationListPages>(gConnMain, search, txtSearch->text(), mayView);
    // Tested before the rows are shown, so a search that finds nothing leaves the present list
    // standing.
    if (!pages->anySelected()) {
        msgbox::MsgBox(searchNotFound(QStringLiteral("Record not found  !")), msgbox::vbExclamation, caution());
        return;
    }
    showRows(std::move(pages));
}

void frmIncomeCalculation::editRecord(const Selection& row)
{
    bool ok = false;
    // The key is the text of the first cell: " 15 " gives 15, while an empty or non-numeric cell
    // ends the call without a message.
    const qint64 key = row.cells.value(0).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    // One worksheet at a time: if one is visible it is brought up again, whichever row was chosen,
    // so its entries are not replaced by another computation.
    if (frmIncomeCalculationEdit* open = forms::loaded<frmIncomeCalculationEdit>()) {
        if (open->isVisible()) {
            forms::showModeless(open);
            return;
        }
        delete open;  // one that could not be loaded, on its way out
    }
    frmIncomeCalculationEdit* w = forms::form<frmIncomeCalculationEdit>();
    // The worksheet is shown only when its loading reports success.
    if (w->Form_Load(key, this))
        forms::ShowListForm(w);
}

void frmIncomeCalculation::printRecords(const std::optional<Selection>& row)
{
    // Cleared first, so that printing without a row does not carry over the taxpayer and year of
    // an earlier print.
    gPrintRefNo.clear();
    gPrintYA.clear();
    if (row) {
        gPrintRefNo = row->cells.value(kRefNoColumn);
        gPrintYA = row->cells.value(kYearColumn);
    }
    // The dialog is looked up by its registered name; without a registration the user is told that
    // the report is not available.
    const computation::DialogFactory factory = computation::findComputationDialog(kReportIncomeCalculation);
    if (!factory) {
        menu::SayNotAvailable(QStringLiteral("Report : Income Calculation"));
        return;
    }
    if (QWidget* w = factory(this, {})) {
        forms::disableCallerWhileOpen(w, this);
        forms::showModeless(w);
    }
}

void frmIncomeCalculation::cmdSchedule_Click()
{
    // The year is set before the window opens, so it is in place when that window loads.
    gScheduleYA = gCurYA;
    forms::OpenEntryForm<frmScheduleofTaxCharged>(
        [this](frmScheduleofTaxCharged* w) { forms::Reported([&] { w->Form_Load(this); }); });
}

void frmIncomeCalculation::DeleteSelectedComputation()
{
    cmdDelete_Click();
}

// Deletes by the key in the first cell. The result is false on every path, even after a successful
// deletion, because the refilling has already been done here. A failure while refilling is
// reported apart from the deletion.
bool frmIncomeCalculation::deleteRecord(const Selection& row)
{
    bool ok = false;
    const qint64 key = row.cells.value(0).trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    // The list is refilled here, with the other lists of computations.
    if (forms::RunDelete(this, [&] { return computation::DeleteComputation(gConnMain, key); }))
        forms::Reported([this] { RefreshComputationList(); });
    return false;
}

// Takes two kinds of key press from the search box before it sees them. Returning true swallows
// the key, so Enter only searches and a quote, double quote or comma only beeps; everything else
// goes to the base class.
bool frmIncomeCalculation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A search started from the keyboard ends quietly when it fails.
            try {
                search();
            } catch (const db::DbError&) {
            }
            return true;
        }
        const QString typed = key->text();
        if (typed == QLatin1String("'") || typed == QLatin1String(",") || typed == QLatin1String("\"")) {
            msgbox::Beep();
            return true;
        }
    }
    return forms::RecordListWindow::eventFilter(watched, event);
}
