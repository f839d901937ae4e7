// The reports window's runs: the reports list, and for a report chosen from it the checks, the
// report files, the selection formula, the parameters and the work tables; the print right's
// question that every print asks first.

#include "reports/report_runs.h"
#include "reports/report_runs_internal.h"

#include "computation/schema/partnership_columns.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "reports/work_tables.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "taxpayer/common.h"

#include <QFileInfo>

namespace reports {

// The reply is discarded, so this suits only boxes whose answer changes nothing; questions call
// msgbox::Asked directly and compare its result.
void internal::caution(const PrintRights& rights, const QString& text, int icon)
{
    msgbox::Asked(rights.ask, {text, icon, msgbox::kCaution});
}

QString internal::reportFile(const QString& base)
{
    return ReportFile(base + QStringLiteral(".rpt"));
}

// The box that ReportFileMissing builds is shown here, so a caller that gets false stops without a
// message of its own.
bool internal::reportFileReady(const QString& path, const PrintRights& rights)
{
    const std::optional<msgbox::Box> missing = ReportFileMissing(path);
    if (missing)
        msgbox::Asked(rights.ask, *missing);
    return !missing;
}

QString internal::joinedRef()
{
    return taxpayer::JoinedRefSql();
}

QString internal::taxpayerOfComputation()
{
    // This is the ON condition that joins TAX_COMPUTATION to TAXP_PROFILE. It is pasted into SQL
    // as text and holds no placeholder, so it adds nothing to the bound values.
    return internal::joinedRef() + QStringLiteral(" = TC_REF_NO || ''");
}

bool internal::mayPrintHere(const PrintRights& rights)
{
    return PrintStarts(rights, QString(), QString());
}

bool internal::print(const QString& path, const QString& title, const QStringList& parameters, const QString& formula,
                     const PrintRights& rights, const QString& subject)
{
    report::Request r = NewRequest(path, title, rights);
    r.subject = subject;
    r.parameterFields = parameters;
    r.selection = formula;
    // A report over a range asks the rights record by record: those of its module and of each
    // year are read once for the whole report.
    const Security::AnswersKept kept(gSecurity);
    // `kept` is a local of this function so that it lives through the whole of report::Print; in a
    // narrower scope it would end before the records are asked about.
    const report::Printed printed = report::Print(r);
    if (printed.failure)
        msgbox::Asked(rights.ask, *printed.failure);
    // The box and the result are separate: a failure is shown here, and the caller learns only
    // whether the report counts as printed.
    return static_cast<bool>(printed);
}

msgbox::Box NoPrintRight(const QString& why)
{
    const QString text = QStringLiteral("You have no right to print this report !");
    return {why.isEmpty() ? text : text + QStringLiteral("\r\r") + why, msgbox::vbExclamation, msgbox::kCaution};
}

bool PrintStarts(const PrintRights& rights, const QString& ya, const QString& refNo)
{
    const RightAnswer answer = rights.askPrint(ya, refNo);
    // Two tests on purpose: only Refused brings up this box, while everything except Allowed stops
    // the print.
    if (answer == RightAnswer::Refused)
        msgbox::Asked(rights.ask, NoPrintRight(rights.whyNot(ya, refNo)));
    return answer == RightAnswer::Allowed;
}

// --- The reports list --------------------------------------------------------------------------

QString ReportsListRow::field(int n) const
{
    if (n == 1)
        return text;
    // Field 2 is subItems[0], so field n sits at n - 2. With three sub-items, field 4 gives
    // subItems[2] and field 5 gives an empty string, as do 0 and negative numbers.
    return n >= 2 && n - 2 < subItems.size() ? subItems[n - 2] : QString();
}

ReportsList LoadReportsList(const QString& path)
{
    ReportsList out;
    QStringList lines;
    try {
        // A line a report: a list of thousands is no list of the program's reports.
        lines = files::readLines(path, 256 * 1024);
    } catch (const files::FileError& e) {
        // Nothing has been parsed at this point, so a file that cannot be read gives no rows and a
        // failure text.
        out.failure = e.description();
        return out;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            out.failure = QStringLiteral("Line %1 of %2 is empty: the report list ends before it.")
                              .arg(i + 1)
                              .arg(QFileInfo(path).fileName());
            return out;
        }
        // A plain split with no quoting: a comma inside a name starts a new field. Empty pieces
        // are kept, so "A,,c" gives text "A", an empty field 2 and "c" as field 3, and later
        // fields keep their numbers.
        const QStringList pieces = line.split(QLatin1Char(','));
        ReportsListRow row;
        row.text = pieces[0].trimmed();
        for (int p = 1; p < pieces.size(); ++p)
            row.subItems << pieces[p].trimmed();
        out.rows.push_back(row);
    }
    return out;
}

QString getTabCount(int position)
{
    // Entry 0 is a filler so that the 1-based position indexes the array directly: position 2
    // gives three tabs. The bounds test below must change together with the array's length.
    static const int tabs[] = {0, 7, 3, 4, 5, 5, 5, 5, 5, 7, 6, 7};
    if (position < 1 || position > 11)
        return {};
    return QString(tabs[position], QLatin1Char('\t'));
}

// --- The reports window --------------------------------------------------------------------------

bool ReportsMenuRun::Print(const ReportsChoice& c)
{
    if (!ValidateReportChoice(c))
        return false;
    // The right is settled before PrepareReportRun, which asks for confirmation and rewrites work
    // tables. PrepareReportRun in turn must come before the printing, because it sets the files,
    // titles and formula read from the members below.
    if (!PrintStarts(rights_, c.ya, c.refNo))
        return false;
    if (!PrepareReportRun(c))
        return false;
    // The outer trim removes the joining blank when the name or the year is empty: an empty name
    // and "2020" give "2020".
    const QString subject = (c.name.trimmed() + QLatin1Char(' ') + c.ya.trimmed()).trimmed();
    const report::PreviewSeries together;
    const bool first =
        internal::print(mReportFile, mWindowTitle, BuildReportParameters(c), mSelectionFormula, rights_, subject);
    // The second report shares the formula but takes no parameters. It is printed even if the
    // first one failed, and its own result does not reach the caller.
    if (!mReportFile2.isEmpty())
        internal::print(mReportFile2, mWindowTitle2, {}, mSelectionFormula, rights_, subject);
    return first;
}

namespace {

// The capital-allowance summary, detail and fixed-assets reconciliation read a business source.
bool needsSource(const ReportsChoice& c)
{
    return c.position == 6 || c.position == 7 || c.position == 10;
}

// A schedule of a business source, chosen without one, for a taxpayer who has no business source
// in the year (only partnership income, say): it has nothing to print, and no source to choose.
bool noSourceToChoose(const ReportsChoice& c)
{
    // The query comes last, so it runs only when the reference number and year are both filled. An
    // incomplete choice gives false here and so still gets its message from ValidateReportChoice.
    return needsSource(c) && c.sourceNo.isEmpty() && !c.refNo.isEmpty() && !c.ya.isEmpty() &&
           !AnyRow(gConnMain, QStringLiteral("SELECT 1 FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?"),
                   {c.refNo.trimmed(), c.ya.trimmed()});
}

}  // namespace

// Printing the ticked reports: each report's own question is left out while they print, even
// when one of them fails, and the reports that find nothing are kept for the end.
struct ReportsMenuRun::Several {
    // Emptying the list here keeps the names collected by an earlier run out of this run's closing
    // message.
    explicit Several(ReportsMenuRun& r) : run(r)
    {
        run.several_ = true;
        run.noRecords_.clear();
    }
    // Only the flag is reset, on every way out of the scope. The collected names stay in
    // noRecords_ until the next run or an explicit clear.
    ~Several() { run.several_ = false; }
    ReportsMenuRun& run;
};

int ReportsMenuRun::PrintTicked(const std::vector<ReportsChoice>& reports)
{
    // A single report goes through Print, so it keeps its own confirmation and its own "No Record
    // found" box.
    if (reports.size() == 1)
        return Print(reports.front()) ? 1 : 0;
    if (reports.empty())
        return 0;
    // Schedules without a source to choose are let past, since validation would answer "Please
    // select Source No !" and stop the whole batch; the print loop lists them as having no record
    // instead.
    for (const ReportsChoice& c : reports)
        if (!noSourceToChoose(c) && !ValidateReportChoice(c))
            return 0;
    const ReportsChoice& first = reports.front();
    if (!PrintStarts(rights_, first.ya, first.refNo))
        return 0;
    QStringList names;
    for (const ReportsChoice& c : reports)
        names << c.row.text.trimmed() + QStringLiteral(": ") + c.row.field(2).trimmed();
    // The count is filled in before the names are appended, so a percent sign in a report's name
    // is never taken for a placeholder. Every answer but Yes ends the run with nothing prepared.
    if (msgbox::Asked(rights_.ask, {QStringLiteral("Confirm print of the %1 ticked reports ?\r\r").arg(reports.size()) +
                                        names.join(QLatin1Char('\r')),
                                    msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kReportPrinting}) != msgbox::vbYes)
        return 0;
    // Must stay alive through the loop: several_ makes PrepareReportRun skip its question and
    // makes noRecord collect names instead of showing a box.
    Several several(*this);
    const report::PreviewSeries together;
    int printed = 0;
    for (const ReportsChoice& c : reports) {
        if (noSourceToChoose(c)) {
            noRecords_ << c.row.text.trimmed();
            continue;
        }
        // A report that cannot be prepared is passed over and the rest go on. Each preparation
        // overwrites the member files, titles and formula, so a report has to be printed before
        // the next is prepared.
        if (!PrepareReportRun(c))
            continue;
        // Only the main report is counted: an income calculation that prints its reliefs as a
        // second report still adds one.
        if (internal::print(mReportFile, mWindowTitle, BuildReportParameters(c), mSelectionFormula, rights_))
            ++printed;
        if (!mReportFile2.isEmpty())
            internal::print(mReportFile2, mWindowTitle2, {}, mSelectionFormula, rights_);
    }
    if (!noRecords_.isEmpty())
        internal::caution(rights_,
                          QStringLiteral("No Record found for: %1 !").arg(noRecords_.join(QStringLiteral(", "))),
                          msgbox::vbInformation);
    return printed;
}

std::vector<std::optional<int>> ReportsMenuRun::StartingPages(const std::vector<ReportsChoice>& reports)
{
    Several several(*this);
    // The formula is read from the member at the time of the call, so this may be called only
    // after PrepareReportRun for the same report.
    const auto pagesOf = [&](const QString& file, const QString& title, const QStringList& parameters) {
        report::Request r = NewRequest(file, title, rights_);
        r.parameterFields = parameters;
        r.selection = mSelectionFormula;
        try {
            return static_cast<int>(report::build(r).pages.size());
        } catch (const report::ReportError&) {
            return 0;  // a report that cannot be laid out prints nothing
        }
    };
    std::vector<std::optional<int>> out;
    // The page on which the next report with something to print would begin. Reports of 3, 0 and 2
    // pages start at 1, none and 4.
    int next = 1;
    for (const ReportsChoice& c : reports) {
        std::optional<int> start;
        // ChoiceProblem is used rather than ValidateReportChoice because it only returns the
        // message and shows no box. Preparation comes last since it refills work tables, which an
        // incomplete or forbidden choice must not cause.
        if (!ChoiceProblem(c) && rights_.mayPrint(c.ya, c.refNo) && PrepareReportRun(c)) {
            int pages = pagesOf(mReportFile, mWindowTitle, BuildReportParameters(c));
            if (!mReportFile2.isEmpty())
                pages += pagesOf(mReportFile2, mWindowTitle2, {});
            if (pages > 0) {
                start = next;
                next += pages;
            }
        }
        // Pushed outside the test, so the result has one entry for each report given, in the same
        // order, and callers can match them by index.
        out.push_back(start);
    }
    // Preparation collected the names of reports without records; here the missing start page
    // already tells that, so they are dropped.
    noRecords_.clear();
    return out;
}

void ReportsMenuRun::noRecord(const QString& message, const ReportsChoice& c)
{
    // During a run of several the message text is ignored and only the report's name is kept.
    if (several_)
        noRecords_ << c.row.text.trimmed();
    else
        internal::caution(rights_, message);
}

// The tests run in a fixed order and the first one that fails gives the message, so with
// everything blank the user is asked for the reference number first.
std::optional<QString> ReportsMenuRun::ChoiceProblem(const ReportsChoice& c)
{
    if (c.refNo.isEmpty())
        return QStringLiteral("Please select Reference No !");
    if (c.ya.isEmpty())
        return QStringLiteral("Please select Year of Assessment !");
    if (c.position == 0)
        return QStringLiteral("Please select a report to print !");
    if (needsSource(c) && c.sourceNo.isEmpty())
        return QStringLiteral("Please select Source No !");
    return std::nullopt;
}

bool ReportsMenuRun::ValidateReportChoice(const ReportsChoice& c) const
{
    if (const auto problem = ChoiceProblem(c)) {
        internal::caution(rights_, *problem);
        return false;
    }
    return true;
}

bool ReportsMenuRun::chooseReportFiles(const ReportsChoice& c)
{
    // Takes the base name from the given field of the list row, stores the full path in `target`
    // and says what is wrong when the name or the file is missing. Callers only pass the false on.
    const auto fileOf = [&](int field, QString& target) {
        const QString base = c.row.field(field);
        if (base.isEmpty()) {
            internal::caution(
                rights_, QStringLiteral("The report \"%1\" names no report file in the report list !").arg(c.row.text));
            return false;
        }
        target = internal::reportFile(base);
        return internal::reportFileReady(target, rights_);
    };
    // The income calculation alone depends on residence: a non-resident gets the file in field 4,
    // and everyone else gets fields 3 and 5. A filled mReportFile2 is later read by
    // BuildSelectionFormula as the sign of a resident.
    if (c.position == 1) {
        const db::Recordset rs = gConnMain.query(
            QStringLiteral("SELECT TP_NONRESIDENT FROM TAXP_PROFILE WHERE %1 = ?").arg(internal::joinedRef()),
            {c.refNo.trimmed()});
        if (rs.isEmpty()) {
            noRecord(QStringLiteral("No Record found !"), c);
            return false;
        }
        nonResident = rs.at(0, 0).toString();
        // Only the exact text "Yes" means non-resident; an empty or any other value takes the
        // resident's pair of files.
        if (nonResident == QLatin1String("Yes")) {
            if (!fileOf(4, mReportFile))
                return false;
        } else if (!fileOf(3, mReportFile) || !fileOf(5, mReportFile2)) {
            return false;
        }
    } else if (!fileOf(3, mReportFile)) {
        return false;
    }
    return true;
}

bool ReportsMenuRun::fillWorkTables(const ReportsChoice& c)
{
    CAScheduleChoice ca{c.refNo, c.ya, c.sourceNo, c.prefix, c.name, c.fileNo};
    switch (c.position) {
        case 2:
            FillTaxSummaryTables(gConnMain, c.refNo, c.ya);
            break;
        case 5:
            BuildProfitLossTables(gConnMain, c.refNo, c.ya);
            break;
        case 6:
        case 7:
        case 10: {
            // The tables are cleared before they are filled, so no rows of an earlier schedule are
            // mixed in. The source returned is kept in mSource because BuildReportParameters takes
            // the company, source type and entity from it.
            mSource = ClearCAScheduleTables(gConnMain, ca);
            const bool added = c.position == 10 ? FillCAReconciliationRows(gConnMain, ca, mSource)
                                                : FillCAScheduleRows(gConnMain, ca, mSource);
            if (!added) {
                noRecord(QStringLiteral("No Record Found !"), c);
                return false;
            }
            const std::optional<msgbox::Box> failure = c.position == 6   ? CompleteCASummary(gConnMain, ca, mSource)
                                                       : c.position == 7 ? CompleteCADetail(gConnMain, ca)
                                                                         : CompleteCAReconciliation(gConnMain, ca);
            // A failure of the completing step is shown, but the report still goes ahead; only a
            // schedule without rows stops it.
            if (failure)
                msgbox::Asked(rights_.ask, *failure);
            break;
        }
        // The remaining reports fill nothing here. The disposals report fills its category table
        // later, in BuildReportParameters.
        default:
            break;
    }
    return true;
}

bool ReportsMenuRun::PrepareReportRun(const ReportsChoice& c)
{
    // The object is reused from print to print. A second file left over from a resident's
    // calculation would be printed again after another report and would make a non-resident pass
    // for a resident.
    mReportFile.clear();
    mReportFile2.clear();
    nonResident.clear();
    if (!chooseReportFiles(c))
        return false;
    // Asked only once the files are known to exist, and before any table is touched, so a No
    // leaves the work tables as they were.
    if (!several_ &&
        msgbox::Asked(rights_.ask, {QStringLiteral("Confirm print ") + c.row.text.trimmed() + QStringLiteral(": ") +
                                        c.row.field(2).trimmed() + QStringLiteral(" ?"),
                                    msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kReportPrinting}) != msgbox::vbYes)
        return false;
    if (preparing)
        preparing();
    if (c.position >= 1 && c.position <= 12) {
        // The result reads the other way round from the name: true means that no record was found.
        // The formula and titles are set as a side effect.
        if (BuildSelectionFormula(c)) {
            noRecord(QStringLiteral("No Record found !"), c);
            return false;
        }
    } else {
        mSelectionFormula.clear();
        mWindowTitle.clear();
        mWindowTitle2.clear();
    }
    // Runs last, so that work tables are rebuilt only for a report that passed the existence test.
    return fillWorkTables(c);
}

namespace {

// A report of the menu that prints the records of one table: its window title, the table and
// its reference number and year columns (none: the report prints its own work tables), and
// whether the records chosen make the report's selection formula.
struct MenuSelection {
    int position;
    const char* title;
    // Null for the schedules that print from their own work tables; the existence test is then
    // skipped and the two column names are not read.
    const char* table;
    const char* refCol;
    const char* yaCol;
    bool formula;
    bool asChosen;  // the reference number and year as chosen, untrimmed
};

// Position 1 has no row because BuildSelectionFormula handles it separately. Rows are found by
// their position number, not by their index in the array.
constexpr MenuSelection kMenuSelections[] = {
    {2, "Tax Computation Summary Report", "TAX_COMPUTATION", "TC_REF_NO", "TC_YA", false, false},
    {3, "Adjusted Loss for Business and Partnership", "INCOME_ADJUSTED", "ADJ_REF_NO", "ADJ_YA", false, false},
    {4, "Computation of Unabsorbed Capital Allowance", "TAX_COMPUTATION", "TC_REF_NO", "TC_YA", false, false},
    {5, "Report : Profit And Loss", "PROFIT_LOSS_ACCOUNT", "PL_REF_NO", "PL_YA", true, false},
    {6, "Capital Allowances Summary Report", nullptr, nullptr, nullptr, false, false},
    {7, "Capital Allowances Detail Report", nullptr, nullptr, nullptr, false, false},
    // The taxpayer's additions and disposals of the year: both the reference number and the
    // year must match, not either of them.
    {8, "Capital Allowances Addition", "CA_ADDITION", "CA_ADD_REF_NO", "CA_ADD_YA", false, true},
    {9, "Capital Allowances Disposal", "CA_DISPOSAL", "CA_DISP_REF_NO", "CA_DISP_YA", false, true},
    {10, "Fixed Assets Reconciliation Report", nullptr, nullptr, nullptr, false, false},
    {11, "Report : Employment Income", "INCOME_EMPLOYMENT", "EI_REF_NO", "EI_YA", true, false},
    {12, "Partnership Income", source_columns::kPartnership.record.table, source_columns::kPartnership.record.refNo,
     source_columns::kPartnership.record.year, true, false},
};

QString rangeOf(const char* table, const char* refCol, const char* yaCol, const Range& ref, const Range& year)
{
    // For profit and loss the two fields become {PROFIT_LOSS_ACCOUNT.PL_REF_NO} and
    // {PROFIT_LOSS_ACCOUNT.PL_YA}, each paired with its own range.
    return QLatin1Char(' ') +
           RangeFormula(QStringLiteral("{%1.%2}").arg(QLatin1String(table), QLatin1String(refCol)), ref,
                        QStringLiteral("{%1.%2}").arg(QLatin1String(table), QLatin1String(yaCol)), year);
}

}  // namespace

bool ReportsMenuRun::BuildSelectionFormula(const ReportsChoice& c)
{
    // Stays empty for rows whose `formula` is false; those reports get their choice through
    // parameters or work tables.
    mSelectionFormula.clear();
    const QString r = c.refNo.trimmed();
    const QString y = c.ya.trimmed();
    // One taxpayer and one year are written as ranges whose two ends are equal, so the same
    // helpers serve here as for real ranges.
    const Range ref{r, r};
    const Range year{y, y};
    if (c.position == 1) {
        // Depends on chooseReportFiles having run for this same choice, since residence is judged
        // by the second file.
        const bool resident = !mReportFile2.isEmpty();
        if (resident) {
            mWindowTitle = QStringLiteral("Report : Income Calculation");
            mWindowTitle2 = QStringLiteral("Report : Income Calculation - Reliefs");
        } else {
            mWindowTitle = QStringLiteral("Report : Income Calculation for Non-Resident");
        }
        mSelectionFormula = rangeOf("TAX_COMPUTATION", "TC_REF_NO", "TC_YA", ref, year);
        // Joined to the profile so that the test also demands the residence the chosen report is
        // meant for. The four placeholders take both ends of the reference range, then both ends
        // of the year range.
        return !AnyRow(gConnMain,
                       QStringLiteral("SELECT 1 FROM TAX_COMPUTATION INNER JOIN TAXP_PROFILE ON %1 "
                                      "WHERE TC_REF_NO >= ? AND TC_REF_NO <= ? AND TC_YA >= ? AND TC_YA <= ? AND %2")
                           .arg(internal::taxpayerOfComputation(), resident ? QStringLiteral("TP_NONRESIDENT <> 'Yes'")
                                                                            : QStringLiteral("TP_NONRESIDENT = 'Yes'")),
                       {r, r, y, y});
    }
    for (const MenuSelection& m : kMenuSelections) {
        if (m.position != c.position)
            continue;
        mWindowTitle = QString::fromLatin1(m.title);
        // False lets the run go on: whether a schedule has anything to print is decided by
        // fillWorkTables when it adds the rows.
        if (!m.table)
            return false;
        if (m.formula)
            mSelectionFormula = rangeOf(m.table, m.refCol, m.yaCol, ref, year);
        // The additions and disposals are tested with the texts as chosen because searchParameters
        // hands the report those same untrimmed texts; the test and the report then look for the
        // same values.
        const Range rr = m.asChosen ? Range{c.refNo, c.refNo} : ref;
        const Range yy = m.asChosen ? Range{c.ya, c.ya} : year;
        return !AnyRowInRanges(gConnMain, QLatin1String(m.table), QLatin1String(m.refCol), rr,
                               QLatin1String(m.yaCol), yy);
    }
    return false;
}

namespace {

// The search fields of a capital-allowance list: the reference number and the year chosen, as
// both ends of their ranges.
void searchParameters(QStringList& p, const QString& list, const ReportsChoice& c)
{
    // Writes by index, so `p` must already hold at least four entries. With the list "CAAdd" the
    // first name is "Search_CAAdd_RefNo;".
    p[0] = ParameterField(QStringLiteral("Search_%1_RefNo;").arg(list), c.refNo);
    p[1] = ParameterField(QStringLiteral("Search_%1_toRefNo;").arg(list), c.refNo);
    p[2] = ParameterField(QStringLiteral("Search_%1_YA;").arg(list), c.ya);
    p[3] = ParameterField(QStringLiteral("Search_%1_toYA;").arg(list), c.ya);
}

}  // namespace

QStringList ReportsMenuRun::BuildReportParameters(const ReportsChoice& c)
{
    // Nine slots, filled from the front; those a report does not use stay empty strings. The
    // income calculation replaces the whole list with nine of its own.
    QStringList p(9);
    const QString r = c.refNo.trimmed();
    const QString y = c.ya.trimmed();
    switch (c.position) {
        case 1:
            p = {QStringLiteral("PrintBusinessIncome;1;TRUE"),
                 QStringLiteral("PrintPartnershipIncome;1;TRUE"),
                 QStringLiteral("PrintEmploymentIncome;1;TRUE"),
                 QStringLiteral("PrintDonationAndGift;1;TRUE"),
                 QStringLiteral("PrintOtherDeduction;1;TRUE"),
                 QStringLiteral("PrintRelief;0;TRUE"),
                 QStringLiteral("PrintRebate;1;TRUE"),
                 QStringLiteral("PrintSummary;1;TRUE"),
                 nonResident == QLatin1String("Yes") ? QString() : QStringLiteral("PrintTaxRelief;1;TRUE")};
            break;
        case 2: {
            // Read afresh because the nonResident member is filled only for the income calculation
            // and is empty for this report.
            const QVariant nr = gConnMain.scalar(
                QStringLiteral("SELECT TP_NONRESIDENT FROM TAXP_PROFILE WHERE %1 = ?").arg(internal::joinedRef()),
                {c.refNo});
            p[0] = ParameterField(QStringLiteral("Search_ReferenceNo;"), r);
            p[1] = ParameterField(QStringLiteral("SearchYA;"), y);
            p[2] = nr.toString() == QLatin1String("Yes") ? QStringLiteral("Resident_Type;1;TRUE")
                                                         : QStringLiteral("Resident_Type;0;TRUE");
            break;
        }
        case 3:
        case 4:
            p[0] = ParameterField(QStringLiteral("Search_BL_RefNo;"), r);
            p[1] = ParameterField(QStringLiteral("Search_BL_YA;"), y);
            break;
        case 5:
            p[0] = QStringLiteral("PrintDetails;1;TRUE");
            break;
        case 6:
        case 7:
        case 10:
            p[0] = ParameterField(QStringLiteral("PrintYear;"), y);
            // The summary shows the name from the choice, while the other two take the taxpayer's
            // name from mSource, so fillWorkTables must have run first.
            p[1] =
                ParameterField(QStringLiteral("Company;"), c.position == 6 ? c.name.trimmed() : mSource.taxpayerName);
            p[2] = ParameterField(QStringLiteral("SourceType;"), mSource.sourceType);
            p[3] = ParameterField(QStringLiteral("BusinessEntity;"), mSource.businessEntity);
            break;
        case 8:
            searchParameters(p, QStringLiteral("CAAdd"), c);
            break;
        case 9:
            // More than parameters: this fills the disposals' category table as well. It works
            // because the list is built as an argument, before internal::print or the page count
            // starts on the report.
            FillCACategoryTemp(gConnMain, DisposalsInRanges(gConnMain, c.refNo, c.refNo, c.ya, c.ya));
            searchParameters(p, QStringLiteral("CADisp"), c);
            break;
        case 11:
            p[0] = QStringLiteral("PrintDetails; 1;TRUE");
            break;
        default:
            break;
    }
    return p;
}

}  // namespace reports
