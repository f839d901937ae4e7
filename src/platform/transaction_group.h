#pragma once
// One transaction on each of several databases, committed together once every statement of
// every database has run: a statement that fails leaves every database as it was. Only a
// failure of a commit itself, after earlier databases committed, can leave them apart; the
// error then names the databases that were committed.

#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace db {

class TransactionGroup {
public:
    TransactionGroup() = default;
    TransactionGroup(const TransactionGroup&) = delete;
    TransactionGroup& operator=(const TransactionGroup&) = delete;

    // Opens a transaction on `conn` the first time it joins; `name` names the database in the
    // error of a commit that fails after others. Returns `conn`.
    Connection& join(Connection& conn, const QString& name);
    bool joined(const Connection& conn) const;

    // Commits in the order the databases joined. A failure after earlier commits throws a
    // DbError whose message ends with "(already stored in <names>)"; committed() then lists them.
    void commitAll();
    const QStringList& committed() const { return committed_; }

private:
    struct Member {
        Connection* conn;
        QString name;
        std::unique_ptr<Transaction> tx;
    };
    std::vector<Member> members_;
    QStringList committed_;
};

}  // namespace db
