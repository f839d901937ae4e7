#pragma once
// The work tables of the capital-allowance summary, detail and fixed-assets reconciliation that
// the reports window prints for one taxpayer, business source and year: one row per asset pool
// brought forward and per addition up to the year, brought to the year by the balance steps
// (disposals, written-down value, qualifying cost, initial and annual allowance). The rows are
// this workstation's session's (db::sessionId()).

#include "platform/db/db.h"
#include "platform/msgbox.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace reports {

// What the reports window shows of its choice.
struct CAScheduleChoice {
    QString refNo;
    QString ya;
    QString sourceNo;  // company code, hyphen, source number
    QString prefix;
    QString name;
    QString fileNo;
};

// What the report's parameters read of the chosen business source.
struct CAScheduleSource {
    QString fileNo;
    QString taxpayerName;
    QString sourceType;      // "-" when the source is not found
    QString businessEntity;  // "-" when the source is not found
    QString sourceId;        // the source's identifier as stored; "-" when the source is not found
};

enum class CAScheduleTable { Detail, Reconciliation };
QString tableName(CAScheduleTable t);

// Empties the session's rows of both work tables and reads the business source's type and
// entity.
CAScheduleSource ClearCAScheduleTables(db::Connection& conn, const CAScheduleChoice& choice);
// Narrows the rows to one category and, when given, one rate (the disposal entry works out one
// asset's written-down value from the rows of its category and rate only).
struct CAScheduleFilter {
    std::optional<QString> categoryCode;
    std::optional<double> rate;
};

// Appends one row per pool brought forward and per addition of the taxpayer and source up to
// the year; true when at least one row was added.
bool FillCAScheduleRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source,
                        const CAScheduleFilter& filter = {});
bool FillCAReconciliationRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source);

// Which pools and additions a schedule takes and how their rows are written.
struct CARowOptions {
    // Takes a pool or addition by its category code, rate and hire-purchase code; none takes all.
    std::function<bool(const QString& categoryCode, double rate, const QString& hirePurchaseCode)> accepts;
    bool categoryColumns = true;           // the rows carry the category code and name
    bool hirePurchaseOnly = false;         // only assets bought on hire purchase (code other than "0")
    bool spaceForEmptyDescription = false;  // a pool without a description prints one blank
};
bool FillCARows(db::Connection& conn, CAScheduleTable table, const CAScheduleChoice& choice,
                const CAScheduleSource& source, const CARowOptions& options);

// The six balance steps in their order (disposals of the year, written-down value and qualifying
// cost brought forward, written-down value of the year's disposals, initial and annual
// allowance), and the carried-forward figures.
void RunBalanceSteps(db::Connection& conn, CAScheduleTable table, const QString& reportYear);

// The completions: the balance steps, then the summary's zero rows or the removal of the rows
// that carry no amount. A failing step is given back as the box its window shows (its
// description, titled "Caution"); the report run goes on with the table as it stands.
std::optional<msgbox::Box> CompleteCASummary(db::Connection& conn, const CAScheduleChoice& choice,
                                             const CAScheduleSource& source);
std::optional<msgbox::Box> CompleteCADetail(db::Connection& conn, const CAScheduleChoice& choice);
std::optional<msgbox::Box> CompleteCAReconciliation(db::Connection& conn, const CAScheduleChoice& choice);

// Every pair of asset category and rate gets a row for each of the eleven years up to the
// report year and one before them, zero rows where the assets give none.
void AddMissingCASummaryRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source);
// One asset category (code and name) of the summary's grid.
struct CACategory {
    QString code;
    QString name;
};
// Every rate given (and, when categories are given, every pair of category and rate) gets a zero
// row for each of the eleven years up to the report year and one before them where the rows give
// none. Without categories the rows are matched by rate alone and carry no category.
void AddEmptyYearRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source,
                      const std::vector<double>& rates, const std::optional<std::vector<CACategory>>& categories);
// Removes the rows that carry no amount; withPurchaseCost also asks for no purchase cost carried
// forward.
void RemoveEmptyCAScheduleRows(db::Connection& conn, CAScheduleTable table, bool withPurchaseCost = false);

// The number at the start of a year text (leading blanks skipped), 0 when there is none.
int YearNumber(const QString& text);

}  // namespace reports
