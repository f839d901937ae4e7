#pragma once
// What each printing window does when the user prints, without the window: which report file,
// window title, parameter fields and selection formula it hands to the report layer, the
// existence tests and their messages, and the work tables it fills first. The windows read
// their controls into the choices below, ask for confirmation, and call these.

#include "platform/db/db.h"
#include "reports/ca_schedule.h"
#include "reports/report_support.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace reports {

// --- The reports list (Reports.txt) ------------------------------------------------------------

struct ReportsListRow {
    QString text;         // field 1: the report's name
    QStringList subItems;  // fields 2 to 5: label, report file, non-resident report file, second file
    QString field(int n) const;  // field n (1-based; 1 is the text), "" when the line has fewer
};
struct ReportsList {
    std::vector<ReportsListRow> rows;
    QString failure;  // the description of what stopped the reading, "" when it read to the end
};
// Reads the list: one row per line, fields split at commas, blanks around them removed. A
// missing file or an empty line stops the reading; the rows read so far stay.
ReportsList LoadReportsList(const QString& path);
// The separator between a report's name and its label in the table of contents.
QString getTabCount(int position);

// --- The reports window (one taxpayer, one year) -----------------------------------------------

struct ReportsChoice {
    int position = 0;  // of the highlighted row, from 1; 0: none
    ReportsListRow row;
    QString refNo;  // the boxes' texts as they stand
    QString ya;
    QString sourceNo;
    QString prefix;
    QString name;
    QString fileNo;
};

class ReportsMenuRun {
public:
    explicit ReportsMenuRun(PrintRights rights) : rights_(std::move(rights)) {}

    // The print click without the pointer and the button: checks, confirmation, formula,
    // work tables, then one or two reports. True when a report was handed to the layer.
    bool Print(const ReportsChoice& c);
    // The print click with several reports ticked, in the list's order: every choice is checked
    // before anything is printed, one question confirms them all, then each is prepared and
    // printed as Print does; the reports that find no record are named once at the end (so is a
    // business-source schedule of a taxpayer without a business source in the year). One report
    // is printed as Print prints it. The number of reports handed to the layer.
    int PrintTicked(const std::vector<ReportsChoice>& reports);
    // The page on which each of the ticked reports begins when they print one after another in
    // the list's order, from page 1; none for a report with nothing to print or an incomplete
    // choice. Each is prepared and laid out as the print does; nothing is shown or asked.
    std::vector<std::optional<int>> StartingPages(const std::vector<ReportsChoice>& reports);

    // The message of a choice that cannot print: no reference number, year, report or source.
    static std::optional<QString> ChoiceProblem(const ReportsChoice& c);
    bool ValidateReportChoice(const ReportsChoice& c) const;
    bool PrepareReportRun(const ReportsChoice& c);
    // True when the existence test finds nothing to print.
    bool BuildSelectionFormula(const ReportsChoice& c);
    QStringList BuildReportParameters(const ReportsChoice& c);

    QString mReportFile;
    QString mReportFile2;
    QString mSelectionFormula;
    QString mWindowTitle;
    QString mWindowTitle2;
    CAScheduleSource mSource;  // the capital-allowance schedules' file number, name, source type and entity
    QString nonResident;       // TP_NONRESIDENT of the taxpayer of an income calculation
    // Called once the user has confirmed the print, before anything is prepared (the window
    // shows the hourglass from there on).
    std::function<void()> preparing;

private:
    struct Several;
    // "No Record found !" of one report: shown, or kept for the end of several.
    void noRecord(const QString& message, const ReportsChoice& c);
    // The report file, and for a resident's income calculation the one of its reliefs; false
    // (having said why) when the taxpayer or a file is missing.
    bool chooseReportFiles(const ReportsChoice& c);
    // Fills the work tables the report reads; false when they find nothing to print.
    bool fillWorkTables(const ReportsChoice& c);

    PrintRights rights_;
    bool several_ = false;   // printing the ticked reports: no question of each its own
    QStringList noRecords_;  // the reports of those that found nothing
};

// --- Capital-allowance lists (frmReportPrinting) -----------------------------------------------

enum class CAListKind { None, Opening, Addition, Disposal };
struct CAListReport {
    CAListKind kind = CAListKind::None;
    QString file;
    QString title;
    QString caption;  // the dialog's caption
    QString table;
    QString refColumn;
    QString yearColumn;
    QStringList parameterNames;
};
// The report of the window whose caption is given (exact); kind None for any other caption.
CAListReport CAListReportFor(const QString& callerCaption);

struct CAListChoice {
    QString refFrom, refTo, yaFrom, yaTo;  // the boxes' texts as they stand
    bool allRecords = false;
    QString file;  // the report file (the opening report's "Print By" choice replaces it)
};
// The parameters of the report: "All Records", or the bounds of each range as the other range
// dialogs read them (a bound left blank takes the other one, so one bound selects that value; a
// range left blank whole takes every value).
QStringList CAListParameters(const CAListReport& r, const CAListChoice& c);
// After the confirmation: the existence test over those bounds ("No Record Found !"), the
// disposals' categories, the report. True when a report was handed to the layer.
bool PrintCAList(const CAListReport& r, const CAListChoice& c, const PrintRights& rights);

// --- Income calculation (frmReportIncomeCalculation) -------------------------------------------

struct IncomeCalculationChoice {
    Range ref;
    Range ya;
    bool nonResident = false;
    bool business = false, partnership = false, employment = false, gifts = true, otherDeduction = false,
         rebate = true, taxRelief = false, summary = false, reliefs = false;
};
// Whether the taxpayer's profile marks him non-resident: the report of his computation is the
// non-resident's.
bool IsNonResidentTaxpayer(const QString& refNo);
QStringList IncomeCalculationParameters(const IncomeCalculationChoice& c);
QString IncomeCalculationFormula(const IncomeCalculationChoice& c);
// The existence test ("No Record found !"), then the main report and, for a resident with
// "Print Reliefs", the reliefs report.
bool PrintIncomeCalculation(const IncomeCalculationChoice& c, const PrintRights& rights);

// --- Taxpayer records (frmReportPrinter) -------------------------------------------------------

enum class TaxpayerRecordsKind { None, ClientFileDetails, OpeningBalance, PartnershipIncome, BalanceSheet };
struct TaxpayerRecordsReport {
    TaxpayerRecordsKind kind = TaxpayerRecordsKind::None;
    QString kindText;  // "Client File Details", ...: the preview's title
    QString caption;   // the window's caption
    QString file;
};
TaxpayerRecordsReport TaxpayerRecordsReportFor(const QString& callerCaption);
struct TaxpayerRecordsChoice {
    Range ref;
    Range ya;
    QString firstYear;  // the trimmed From year box (the client file's year parameter)
};
QString TaxpayerRecordsFormula(const TaxpayerRecordsReport& r, const TaxpayerRecordsChoice& c);
bool PrintTaxpayerRecords(const TaxpayerRecordsReport& r, const TaxpayerRecordsChoice& c, const PrintRights& rights);

// --- Working sheet HK-2 (frmReportHelaianKerjaHK2) ---------------------------------------------

struct SubSheet {
    const char* code;
    const char* title;
    const char* parameter;
};
const std::array<SubSheet, 7>& HK2SubSheets();
struct HK2Choice {
    Range ref;
    Range ya;
    QString reportPath;
    std::array<bool, 7> ticked{};
};
QStringList HK2Parameters(const HK2Choice& c);
QString HK2Formula(const HK2Choice& c);
// The existence test, the cash-receipt test when HK-2.1 is ticked, then the report.
bool PrintHK2(const HK2Choice& c, const PrintRights& rights);

// --- Working sheets (frmReportHelaianKerja) ----------------------------------------------------

struct WorkingSheet {
    const char* code;
    const char* title;
    const char* base;
};
const std::vector<WorkingSheet>& WorkingSheets();
// The report file of a sheet: the base name with its language and year suffix, in the reports
// folder. An empty year from-bound counts as "0".
QString WorkingSheetFile(const QString& base, bool malay, const QString& yearFrom);
// The data check: the selection formula when the bounds hold data for the sheet; nothing (after
// "No Record found !", handed to `ask`, where the sheet has a check) otherwise.
std::optional<QString> CheckWorkingSheetData(const QString& code, const Range& ref, const Range& ya,
                                             const msgbox::Ask& ask = {});
// After the confirmation and a passed check: the work table for HK-1, HK-1C and HK-1D, then the
// report.
bool PrintWorkingSheet(const WorkingSheet& sheet, bool malay, const QString& reportPath, const QString& formula,
                       const Range& ref, const Range& ya, const PrintRights& rights);
// Appendix H of one taxpayer, with the stored answers or, for a taxpayer who complies with every
// ruling, every ruling answered Yes (the stored answers stay as they are).
bool PrintAppendixH(const QString& refNo, const QString& reportPath, bool allCompliant, const PrintRights& rights);
// TP_KUP of a taxpayer; nothing when the taxpayer is not registered.
std::optional<QString> TaxpayerKup(const QString& refNo);

// --- Income reports (frmReportIncome) ----------------------------------------------------------

enum class IncomeReportKind { None, Employment, ProfitAndLoss, AdjustedIncome };
struct IncomeReport {
    IncomeReportKind kind = IncomeReportKind::None;
    QString caption;
    QString detailsLabel;  // empty: the design's caption stays
    bool detailsTicked = false;
    QString table, refColumn, yearColumn, file;
};
IncomeReport IncomeReportFor(const QString& openerName);
bool PrintIncomeReport(const IncomeReport& r, const Range& ref, const Range& ya, bool details,
                       const PrintRights& rights);

// --- Other-source income (frmReportPrinterOS) --------------------------------------------------

struct OtherSourceChoice {
    Range ref;
    Range ya;
    bool allReferences = false;
    bool allYears = false;
    bool dividend = true, rental = true, otherIncome = true;
};
QString OtherSourceFormula(const Range& ref, const Range& ya, bool dividend);
// Each chosen report in turn; a report whose data check finds nothing is skipped with its
// message. The number of reports handed to the layer.
int PrintOtherSource(const OtherSourceChoice& c, const PrintRights& rights);

// The box that refuses a print the user has no right to:
// "You have no right to print this report !", followed by what refuses it when that is known.
msgbox::Box NoPrintRight(const QString& why = {});
// At the start of a print: whether it may run. A refusal is said (to `rights.ask`) with what
// refuses it, a rights table that cannot answer as what happened.
bool PrintStarts(const PrintRights& rights, const QString& ya, const QString& refNo);

}  // namespace reports
