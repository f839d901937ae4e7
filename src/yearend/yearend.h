#pragma once
// The year-end roll-forward without its window: carries one taxpayer's data of a year of
// assessment into the next year, kind by kind, as a starting point for the next year's entries.
//
// A run has two phases. The checks and questions come first and write nothing: the input, the
// taxpayer's profile, the year, the user's Posting right for the year the run writes, the data
// each ticked kind needs in the current year, and a question for every kind whose next-year rows
// would be replaced. Then everything the run writes (the carried kinds, the next year in the
// years of assessment and the next year's tax computation, recomputed) is written in one
// transaction, with the taxpayer locked against a second run from another workstation: a
// failure leaves the database as it was and says where the run stopped.
//
// The columns a step copies are the registered columns of the table, so a column added to a
// table is carried without touching this code; only the columns the roll-forward sets itself
// (keys, year, identity, carried figures) are named here.

#include "platform/db/schema.h"
#include "platform/msgbox.h"
#include "taxpayer/common.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace computation {
struct ComputationContext;
}
namespace db {
class Connection;
}

namespace yearend {

// The options of the window, in their order there.
struct Options {
    bool currentYear = false;   // "Update Current Y/A to next year": sources and brought-forward balances
    bool balanceSheet = false;  // balance sheets and their opening-balance lines
    bool profitLoss = false;    // profit and loss accounts with their lines and adjustment lines
    bool rental = false;
    bool dividend = false;
    bool employment = false;    // employers, employment records with their lines, preceding-year lines
    bool any() const { return currentYear || balanceSheet || profitLoss || rental || dividend || employment; }
};

// The steps of the writing phase, in the order they run.
enum class Step {
    Sources,
    ProfitLoss,
    BalanceSheet,
    Dividends,
    Rental,
    Employment,
    YearOfAssessment,
    Computation,
};
// What the step carries, for the message that says where a run stopped.
QString StepName(Step step);

// What the year end does with a table of a taxpayer's rows that holds a year, and with each
// detail table of the tables it carries: the steps that carry its rows into the next year, or why
// they stay in their year. A table's detail tables are those the catalogue hangs on it, so a new
// one is carried with its header (copied under the new row's key) or has to be named here.
struct YearTable {
    schema::DataSource source = schema::DataSource::MovrelB;
    QString table;
    std::vector<Step> carriedBy;  // empty: not carried
    QString notCarried;           // why, when not carried
};
std::vector<YearTable> YearTables();

struct Request {
    QString refNo;  // the taxpayer's joined reference number (blanks around it are ignored)
    QString ya;     // the current year of assessment
    Options options;
    // The user's right for a function on a year and taxpayer (the window binds the user and its
    // module number). The run needs "Posting" on both the current and the next year.
    taxpayer::RightCheck allowed;
    // Called before each step of the writing phase (the window's progress bar). A step that throws
    // db::DbError here fails like a failing statement of that step.
    std::function<void(Step)> beforeStep;
    // Called once the run is written whole, before the box that says it is done (the window's
    // bar then stands at its end).
    std::function<void()> written;
};

enum class Outcome {
    Stopped,  // refused by a check, or the user answered No: nothing was written
    Done,
    Failed,  // a step failed: nothing was written, the box said where
};

struct Result {
    Outcome outcome = Outcome::Stopped;
    QString nextYear;  // set when Done
    QString focus;     // the control a refusal puts the focus on, empty for none
    Step failedStep = Step::Sources;
    // The box that says how the writing ended: "Year End Processing done !" or where it stopped;
    // none when the run stopped before writing (the questions said why).
    std::optional<msgbox::Box> told;
};

// On a server, a header's copy and the copies of its detail rows go as one statement, and so do
// the deletes of a header and its detail rows (the default); false sends each as a statement of
// its own, as the year end sent them before. What either stores is the same, row for row and key
// for key; the switch is for the benchmark and the tests that set the two side by side.
void setDetailsWrittenWithHeader(bool together);

// On a server, an office run reads ahead, for the next few taxpayers of a commit group together,
// what their carries read that nothing the group writes changes, each locked first (the default);
// false reads each at his turn, as the run read them before. What either stores is the same; the
// switch is for the benchmark and the tests that set the two side by side.
void setGroupReadsAhead(bool ahead);
// Those reads ahead, each sent once for all the taxpayers read ahead where its rows come in an
// order of their own, their locks in one statement, each taxpayer's rows cut out of it (the
// default); false sends each taxpayer's own, as before. What either stores is the same.
void setGroupReadsTogether(bool together);

// On a server, an office run holds the new rows of a commit group's computations on the client and
// writes each table's rows of the whole group together (one COPY a table) before the commit, a row
// inserted and then changed written once in its final form (the default); false writes each as its
// taxpayer's turn sends it, as before. What either stores is the same, row for row and key for key:
// should the group's rows be refused, the group is worked again one taxpayer at a time, which names
// the taxpayer whose rows were refused. The switch is for the benchmark and the tests. `onFiles`
// asks the same of the embedded files (off by default: there a statement costs no round trip).
void setGroupWritesTogether(bool together, bool onFiles = false);
// Called once a group's taxpayers are worked and before its held rows are written (for the tests
// that stop a run there); none by default. A db::DbError thrown here fails as the writing would.
void setBeforeGroupWritten(std::function<void()> observer);

// The next year of a year text ("2009" gives "2010"); empty when the text is no four-digit year.
QString NextYear(const QString& ya);

// The checks and the questions of a run, which write nothing, as the boxes the window shows one
// at a time: next() gives the box to show now, answer() takes the user's answer to it. A
// refusal (bad input, no right, a database that failed) ends the asking, with the control to
// focus in focus(); a kind ticked without data in the current year is said and unticked; a No
// to a question about next-year rows leaves that kind out. Options unticked are unticked in
// `request.options` too, as the window shows them afterwards. The request outlives the asking.
class Questions {
public:
    Questions(db::Connection& c, Request& request);
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;

    // The box to show now; nothing once every check and question is through.
    std::optional<msgbox::Box> next();
    // The answer to the box next() gave (OK for a box with no choice).
    void answer(msgbox::Answer answer);
    // Once next() gives nothing: whether the run may write (the last question answered Yes).
    bool agreed() const { return agreed_; }
    const QString& focus() const { return focus_; }

private:
    struct Asked {
        msgbox::Box box;
        std::function<bool()> due;  // whether the box is shown, when its turn comes
        std::function<void(msgbox::Answer)> then;
    };
    void gather(db::Connection& c, Request& request);
    void refuse(msgbox::Box box, const QString& focus);

    std::vector<Asked> asked_;
    size_t at_ = 0;
    bool waiting_ = false;
    bool agreed_ = false;
    QString focus_;
};

// Writes the run that `asked` let through (nothing, Stopped, unless it agreed): the writing
// phase, with `told` saying "Year End Processing done !" or where it stopped.
Result run(computation::ComputationContext& ctx, Request& request, const Questions& asked);

// --- the year end of the whole office ------------------------------------------------------------

// Where an office-wide run stands, after each taxpayer.
struct OfficeProgress {
    int done = 0;   // taxpayers worked on so far, carried or not
    int total = 0;  // the taxpayers of the run
    QString refNo;  // the taxpayer just worked on, and his name
    QString name;
    qint64 msLeft = -1;  // the time the rest takes at the pace so far; -1 before it is known

    // "Taxpayer 1,234 of 20,000: 700123 Tan Ah Kow - about 3 min 20 s left"
    QString text() const;
};

struct OfficeRequest {
    QString ya;  // the current year of assessment
    Options options;
    // The user's right, as Request::allowed: a taxpayer without "Posting" on both years is left
    // out (and counted).
    taxpayer::RightCheck allowed;
    // Told after each taxpayer; false stops the run there, between two taxpayers: what was carried
    // stays carried.
    std::function<bool(const OfficeProgress&)> progress;
    // Taxpayers carried between two commits: each in a part of the transaction of its own, so that
    // one taxpayer's failure undoes his writes alone, while the office is not held to one flush
    // of the database for every taxpayer. A kill loses the taxpayers since the last commit, each
    // whole, never a part of one; so does a failure that ends the transaction itself (a full disk
    // or an I/O error, which the embedded engine answers by rolling the transaction back; a lost
    // server), which also ends the run there. A hundred take about half a second, well within the
    // time the other workstations wait for the embedded database's lock.
    int taxpayersPerCommit = 100;
    // Called before each step of a taxpayer's carry; a step that throws db::DbError here fails
    // like a failing statement of that step (that taxpayer alone is left as he was).
    std::function<void(const QString& refNo, Step)> beforeStep;
};

struct OfficeResult {
    Outcome outcome = Outcome::Stopped;  // Stopped: refused or No, nothing written; Done: the run went through
    int total = 0;
    int carried = 0;
    std::vector<QString> carriedRefs;  // those carried, in the run's order
    int refused = 0;                   // left out: no Posting right on one of the years
    // The taxpayers a failure of their own left as they were, each with what stopped him (in a
    // group that was stored).
    std::vector<std::pair<QString, QString>> failed;
    bool cancelled = false;  // stopped by `progress` before the last taxpayer
    // What stopped the run before its end otherwise: a group that could not begin or be
    // committed, or whose transaction the database ended (a full disk, an I/O error, the server
    // gone). Nothing of that group is stored; it and every taxpayer after it are as they were.
    QString stoppedBy;
    std::vector<QString> leftAsTheyWere;  // those, in the run's order, when stoppedBy is said
    QString nextYear;
    std::optional<msgbox::Box> told;  // the summary box, once the run went on
};

// The checks of an office run and its one question ("Are you sure ..."), which write nothing: a
// refusal (no year, no option, no such year, a database that failed, no taxpayer with a
// computation of the year), or the question whose Yes lets the run go on, with the taxpayers
// it carries.
struct OfficeQuestion {
    std::optional<msgbox::Box> refusal;
    std::optional<msgbox::Box> question;
    std::vector<QString> refs;
};
OfficeQuestion AskOffice(db::Connection& c, const OfficeRequest& request);

// The year end of every taxpayer of `asked` (those with a computation of the year, in
// reference-number order), once its question was answered Yes, with the ticked options: each
// taxpayer carries the kinds his current year holds (and the sources with the balance sheet or
// the account when the next year has none), replacing what the next year held of them. `told`
// is the summary box: how many were carried, left out or failed. Each taxpayer is all or
// nothing, also when the program is killed.
OfficeResult runOffice(computation::ComputationContext& ctx, OfficeRequest& request, const OfficeQuestion& asked);

}  // namespace yearend
