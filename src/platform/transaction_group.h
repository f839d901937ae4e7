#pragma once
// One change that writes several databases, stored in all of them or in none, also when the
// program is killed between their commits.
//
// Each database runs its part in a transaction of its own. The first database to join leads:
// before anything is committed, it takes into its journal (UNIT_JOURNAL) the statements that
// every other database ran, with their values, and each other database marks its part
// (UNIT_DONE) within its own transaction. The lead commits first, then the others; then the
// journal and the marks are cleared.
//
// Killed before the lead's commit, no database has stored anything. Killed after it, the
// journal outlives the program, and finishInterruptedUnits (run at the next start) repeats
// every part whose mark is missing, with its mark, in one transaction of that database: the
// change ends up stored everywhere. A database whose commit fails in the running program is
// given its part again at once; when that fails too, the error says which databases hold the
// change and that the rest follows at the next start.
//
// A unit is the outermost transaction of every connection that joins it. A unit begun on a
// connection that is already part of an open unit is part of that one, as a transaction inside
// another is: its databases join the outer unit, which commits them all; an inner unit left
// without commitAll() makes the outer one's commitAll() store nothing and throw.

#include "platform/db.h"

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

    // Commits every database as one change (see above). Throws DbError: when the lead's commit
    // fails nothing is stored; when a later database cannot be given its part, its message
    // names the databases that hold the change and committed() lists them.
    void commitAll();
    const QStringList& committed() const { return committed_; }

private:
    struct Member;
    void stopRecording();

    std::vector<std::unique_ptr<Member>> members_;
    QStringList committed_;
    TransactionGroup* outer_ = nullptr;  // the open unit this one is part of
    bool innerCommitted_ = false;
    bool doomed_ = false;  // an inner unit was left without its commit
};

// What finishInterruptedUnits did.
struct InterruptedUnits {
    int finished = 0;
    // One line for each part that is still to be stored: the database and why not yet.
    QStringList pending;
};

// Completes the changes that a program killed between the commits of a unit left half-stored:
// the journal of every open connection given is read, and each part it holds is stored in its
// database, found among the same connections by its data source, unless that database has it
// already. A part whose database is not among them, or that fails, stays for a later run; a
// unit whose every part is stored leaves no trace. Parts that another program is storing at
// that moment are left to it.
InterruptedUnits finishInterruptedUnits(const std::vector<Connection*>& connections);

// The journal and the mark, registered in the structure of every data source that a unit may
// join (all but the e-filing database).
void registerUnitTables(schema::Registry& registry);

}  // namespace db
