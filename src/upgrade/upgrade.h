#pragma once
// Bringing a main database written by an older version of the system to the current structure.
//
// The whole upgrade runs in one transaction on the caller's connection: the tables and columns
// the registry has and the database lacks, the retyped columns, the filled defaults and the
// converted rows, then the version row, last. A failure anywhere rolls all of it back, so a
// database is either as it was or current; never stamped with steps missing. While it runs the
// transaction holds the database's write lock, so another workstation neither works on the
// tables being rebuilt nor starts a second upgrade.

#include "platform/db/db.h"
#include "platform/msgbox.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace computation {
struct ComputationContext;
}
namespace schema {
enum class DataSource;
}

// The structure version of a current main database.
inline constexpr const char* kMainDatabaseVersion = "2012.4";

namespace upgrade {

inline constexpr int kStepCount = 101;

enum class Kind {
    Main,         // DATABASEID holds 'B'
    NoKindTable,  // no DATABASEID table: not a database of this system
    Other,        // a database of this system of another kind (the partnership database)
};

// Reads only: what kind of database the connection is on.
Kind databaseKind(db::Connection& conn);

// The registry's tables ("TABLE") and columns ("TABLE.COLUMN") that the database lacks.
QStringList missingStructure(db::Connection& conn);

// Current: the version row is there and every table and column of the registry exists. A
// database stamped before all of its steps ran fails the second half and is upgraded again.
bool isCurrent(db::Connection& conn);

struct Options {
    // Called at the start of every step (1 to kStepCount) and once more at the end.
    std::function<void(int step)> progress;
    // For the tests: the step at which to fail (0: none).
    int failAtStep = 0;
    // Runs the steps even on a database that is current already (they change nothing there).
    bool evenWhenCurrent = false;
    // Told what a step could not do and the upgrade goes on without (a code list that could not
    // be read), as the box to show, when the step meets it; nothing is told without one.
    std::function<void(const msgbox::Box&)> tell;
};

struct Outcome {
    // Rows the conversions had to leave as they were, one line each ("TABLE: why").
    QStringList skipped;
    // Tables the upgrade created.
    QStringList created;
    // Computations whose special relief the upgrade filled in: their tax is worked out again
    // with the others the law of their year changes (recomputeWhatTheLawChanged).
    std::vector<qint64> reliefFilled;
    // The computations worked out again because the law of their year, as this version holds it,
    // gives them other figures than those stored ("SG123 2015").
    QStringList recomputed;
    // The partnership database's stored years given the shares they were divided at, one line a
    // year ("D1001 Y/A 2008: 60/40 of 100, worked back from its CP30 rows"; today's shares where
    // the year has no CP30 figures to work them back from, and the line says so).
    QStringList yearShares;
    // Triggers, rules, views and functions that were not the program's, dropped ("trigger X on
    // TABLE"; db::foreignObjects).
    QStringList removed;
};

// Runs every step and stamps the version, after it has dropped every trigger, rule, view and
// function the database holds (db::foreignObjects; the program makes none); on a database that is
// current by the time the lock is held (another workstation upgraded it meanwhile) it changes
// nothing. Throws db::DbError, after rolling everything back. The caller checks the kind first.
Outcome run(db::Connection& conn, const Options& options = {});

// The same for the partnership database: current when its VERSION holds "2015.3" and every
// table and column of the registry exists; runPartnership brings an older one there in one
// transaction, its marks "2009.4" and "2015.3" written last.
bool isPartnershipCurrent(db::Connection& conn);
Outcome runPartnership(db::Connection& conn, const Options& options = {});

// The capital-allowance database beside the main one (MOVREL_CA_B): current when every table and
// column of the registry exists. runCapitalAllowance brings an older one there in one transaction
// and gives the flags its older rows never had their defaults; a second run changes nothing.
bool isCapitalAllowanceCurrent(db::Connection& conn);
Outcome runCapitalAllowance(db::Connection& conn, const Options& options = {});

// The rights database and the partnership capital-allowance database hold tables whose layout
// other programs keep (the suite's rights, the capital-allowance component's records): a table
// of theirs without a key of its own lacks the numbered key the registry gives it, which a change
// of several databases names their rows by. giveRowKeys adds it to each, last, every other column
// kept where it stands, the rows numbered, in one transaction; a table with a key keeps it.
bool lacksRowKeys(db::Connection& conn, schema::DataSource source);
void giveRowKeys(db::Connection& conn, schema::DataSource source);

// The stored computations whose figures the law of their year, as this version holds it,
// changes: a resident's computation of a year with a special relief, with an aggregate income
// within its limit, stored without it (the special relief of YA 2015, which versions before this
// one did not give); a computation whose gifts deducted are more than the lines of its year let
// through (gifts above the limit of 7 % of the aggregate income, stored by a version that did
// not limit them); a section 110 set-off of dividend tax in a year of single-tier dividends (from
// YA 2014); dividends counted in the income of such a year, whose dividends are exempt (the
// taxpayer's own, or a husband's or wife's); a non-resident's chargeable income stored with no tax
// (for want of a country, which the rate of the year does not depend on); a resident's relief
// line, or total of a premium list, stored above what the law of its year gives it, and a
// computer rebate stored above its year's limit (or in a year without it, or for a
// non-resident). Their keys, in order; reads only.
std::vector<qint64> computationsTheLawChanged(db::Connection& conn);
// The computations the check reads at a time, with the lines of theirs: an office of any size is
// checked in the memory of one page, in few enough statements that a server's own cost of each
// statement stays small beside the rows.
inline constexpr int kLawCheckPage = 5000;
// An office's computations are checked in shares of their keys side by side, each share on a
// connection of its own (the first on the one given), with the findings the same as one
// connection's: `shares` of them (1: all on the connection given, as before; 0: two a core, up to
// 8, the default). Outside a transaction only, on a table of more than a few pages.
void setLawCheckShares(int shares);
// The law a check of the stored computations runs against, as a mark ("L" and eight hex digits):
// drawn from the law this build holds, the rules of the check above and the program folder's
// scale of tax charged (TaxSchedule.txt), so that any change of them gives a new mark.
QString lawMark();
// Whether the main database's computations were last checked against this law (its version
// table holds the mark). The check, which reads every stored computation, runs at a start only
// when they were not: a computation it could not work out again is named at that start alone.
bool checkedAgainstThisLaw(db::Connection& conn);
// Keeps the mark of this law as the database's last check, in place of the one before, and the
// mark of each year a database offers and of each year of its computations (lawYearMark), in
// place of the year's before.
// Throws db::DbError.
void markCheckedAgainstThisLaw(db::Connection& conn);
// The mark of the law the computations of one year of assessment are worked out under ("Y", the
// year's four digits, five hex digits): drawn from the year's rows of the law tables
// (a year the tables do not hold follows another, and a year added to them gets its own), the
// rules of the check and the rows of the office's scale of tax charged that the year takes; kept
// in the version table, when the computations are checked (markCheckedAgainstThisLaw), for every
// year a database offers and every year of its computations.
QString lawYearMark(int year);
// The years of the stored computations whose law, as this build holds it, is not the law their
// computations were last worked out under: the year's kept mark is another. A year with none kept
// yet (checked before the marks were kept) is taken as worked out under its law as it stands,
// which the check of the stored figures (computationsTheLawChanged) looks at. Reads only.
std::set<int> lawYearsChanged(db::Connection& conn);
// The stored computations of those years, in key order, read a page of keys at a time.
std::vector<qint64> computationsOfChangedLawYears(db::Connection& conn);
// Works those computations out again, and those whose special relief the upgrade filled in
// (`out.reliefFilled`), and stores them, each as a change of its own (as a recomputation after a
// save does), those that transfer their income to the husband or wife first (the one assessed
// takes in what they store), listing each in `out.recomputed`; one that cannot be worked out keeps what it
// stored and is listed in `out.skipped` with why. A second run finds none. `found`: what
// computationsTheLawChanged answered just before, which is then not asked again. Every other
// computation of a year whose law changed (`ofChangedYears`, what computationsOfChangedLawYears
// answered just before, asked when not given) is worked out again the same way, and those whose
// stored figures that changed are counted in `out.recomputed`, one line a year ("YA 2010: 3
// computations of the year, whose law changed since they were worked out").
void recomputeWhatTheLawChanged(computation::ComputationContext& ctx, Outcome& out,
                                const std::vector<qint64>* found = nullptr,
                                const std::vector<qint64>* ofChangedYears = nullptr);

// The company code of a business-source identifier: the text before the first hyphen, leading
// blanks removed ("12-4" -> "12"); nothing when the text holds no hyphen.
std::optional<QString> companyOfSource(const QString& identifier);

// A source number of the older numbering as an identifier: " 4 " -> "1-4"; nothing for a text
// that is not a number (an identifier already, or empty).
std::optional<QString> identifierOfSourceNumber(const QString& sourceNumber);

// The first partnership source of a computation with a partnership business loss, worked out
// again: the adjusted income (none while the loss is positive), the total with the balancing
// charges, the allowance (at most the total), the statutory income, the reinvestment allowance
// (at most 70% of the statutory income) and what remains after it, in whole ringgit.
struct PartnershipFigures {
    double adjustedIncome = 0;
    double total = 0;
    double allowance = 0;
    double statutory = 0;
    double schedule7A = 0;
    double afterSchedule7A = 0;
};
PartnershipFigures partnershipFigures(double loss, double adjustedIncome, double balancingCharges, double allowance);

}  // namespace upgrade

namespace upgrade {

// Whether a database of `source` whose version table holds `marks` (RNQTAX_VERSIONS of the main
// database, VERSION of the partnership one; the marks the others keep none of) may lack the
// table `table` (`column` empty) or its column `column` of the current structure, the upgrade
// making it: what the version of those marks never had. A main database stamped "2012.4" lacks
// at most what the steps after the stamp add (an upgrade that stopped after it) and what this
// program keeps beside that structure; a partnership database stamped "2015.3" this program's own,
// one of "2009.4" also what its upgrade to "2015.3" adds; the capital-allowance databases and the
// rights database the columns their upgrades add. A main or partnership database without a stamp
// is of a version before stamps, whose structure is not known table by table: it may lack any.
bool versionMayLack(schema::DataSource source, const QStringList& marks, const QString& table,
                    const QString& column = {});

}  // namespace upgrade
