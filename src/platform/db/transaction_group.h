#pragma once
// One change that writes several databases, stored in all of them or in none, also when the
// program is killed between their commits.
//
// Each database runs its part in a transaction of its own. The first database to join leads:
// before anything is committed, it takes into its journal (UNIT_JOURNAL) what every other
// database is to store, and each other database marks its part (UNIT_DONE) within its own
// transaction. The lead commits first, then the others; then the journal and the marks are
// cleared.
//
// Killed before the lead's commit, no database has stored anything. Killed after it, the
// journal outlives the program and the change is completed from it: every part whose mark is
// missing is stored, with its mark, in one transaction of its database. The journal holds each
// part as it was when the change ran, whatever is stored since: a statement that changes or
// deletes rows is journalled for the rows it changed then, named by their keys, so that rows
// another workstation stored meanwhile are never touched by the completion. Every table a part
// changes rows of has a key of its own (a change that would touch one without is refused whole).
// A row that is no longer as the change found it (another workstation deleted it, or changed
// what the statement looked for) is left as it is and said by table and key, and its change is
// never said complete. A change also names the numbers it frees or gives (claim()): another
// taxpayer may take such a number only once the change is complete (completeChangesClaiming).
//
// A change left unfinished is completed by the first program that needs its databases: the
// next start (finishInterruptedUnits), the next change of several databases led by the same
// database (as its second database joins), and a program that takes a number the change names.
// A database whose commit fails in the running program is given its part again at once; when
// that fails too, the error says which databases hold the change, and this program completes it
// before it writes anything more to that database (or refuses the write while it cannot).
//
// A unit is the outermost transaction of every connection that joins it. A unit begun on a
// connection that is already part of an open unit is part of that one, as a transaction inside
// another is: its databases join the outer unit, which commits them all; an inner unit left
// without commitAll() makes the outer one's commitAll() store nothing and throw.

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace schema {
class Registry;
}

namespace db {

inline constexpr const char* kUnitJournalTable = "UNIT_JOURNAL";
inline constexpr const char* kUnitDoneTable = "UNIT_DONE";

class TransactionGroup {
public:
    TransactionGroup();
    ~TransactionGroup();
    TransactionGroup(const TransactionGroup&) = delete;
    TransactionGroup& operator=(const TransactionGroup&) = delete;

    // Opens a transaction on `conn` the first time it joins; `name` names the database in
    // messages (its data source). The first connection to join leads. Returns `conn`.
    Connection& join(Connection& conn, const QString& name);
    bool joined(const Connection& conn) const;

    // What the change is, as messages name it when it is completed later ("the delete of
    // taxpayer 1003").
    void describe(const QString& what);
    // A number the change frees or gives ("TAXPAYER 1003"): until the change is stored
    // everywhere, completeChangesClaiming() says so to a program that would take it.
    void claim(const QString& what);

    // Commits every database as one change (see above). Throws DbError: when the lead's commit
    // fails nothing is stored; when a later database cannot be given its part, its message
    // names the databases that hold the change and committed() lists them.
    void commitAll();
    const QStringList& committed() const { return committed_; }

private:
    struct Member;
    class Log;
    void stopRecording();
    TransactionGroup& outermost();
    // Marks each database but the lead (`lead`) as taking part in `unit` and writes its part to
    // the lead's journal; the databases so marked, in order.
    std::vector<Connection*> journalOthers(Member& lead, const QString& unit, const QString& description);

    std::vector<std::unique_ptr<Member>> members_;
    QStringList committed_;
    QString description_;
    QStringList claims_;
    TransactionGroup* outer_ = nullptr;  // the open unit this one is part of
    bool innerCommitted_ = false;
    bool doomed_ = false;  // an inner unit was left without its commit
};

// What finishInterruptedUnits did.
struct InterruptedUnits {
    int finished = 0;
    // What each change finished is ("the delete of taxpayer 1003"), in the order finished.
    QStringList completed;
    // One line for each part that is still to be stored: the change, the database and why not
    // yet.
    QStringList pending;
    // The rows a change stored now meant to change and no longer found as it found them, one
    // line for each statement: the change, the database, the table and the keys of those rows.
    // Everything else of such a change is stored; it is not among `completed`.
    QStringList notFound;
};

// Completes the changes that a program killed between the commits of a unit left half-stored:
// the journal of every open connection given is read, and each part it holds is stored in its
// database, found among the same connections by its data source, unless that database has it
// already. A part whose database is not among them, or that fails, stays for a later run; a
// unit whose every part is stored leaves no trace. Parts that another program is storing at
// that moment are left to it. Where every database of a change is among them, a part whose rows
// are no longer all as the change found them is stored without those rows, which `notFound`
// names; elsewhere (the completions that other work starts) such a part waits for this. Marks
// whose change is complete (left by a program killed between clearing a journal and clearing its
// marks) are removed, whichever way the program that left them had opened the lead database.
InterruptedUnits finishInterruptedUnits(const std::vector<Connection*>& connections);

// The changes still pending in `lead`'s journal that name `claim` (see TransactionGroup::claim),
// once this program has completed what it can of them through its open connections: for each
// one still pending, what it is and why it is not yet stored. Empty: the number is free of them.
QStringList completeChangesClaiming(Connection& lead, const QString& claim);

// The journal and the mark, registered in the structure of every data source that a unit may
// join (all but the e-filing database).
void registerUnitTables(schema::Registry& registry);

}  // namespace db
