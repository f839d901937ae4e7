#pragma once
// What a tool or a test that looks at an operation's statements needs beyond their count: each
// statement with the connection that sent it and the values bound to it, so that it can be run
// again (through EXPLAIN, say) on the same database. Not for the program's own use.

#include <QString>
#include <QVariantList>

#include <functional>

namespace db {

class Connection;

// Called with each statement that a connection sends, before it runs: the text as written (one
// query of several sent together comes one by one), its values, and the connection. The begin,
// commit and rollback of a transaction are not passed on. None by default.
using StatementTracer = std::function<void(Connection& conn, const QString& sql, const QVariantList& params)>;
void setStatementTracer(StatementTracer tracer);

// On the server, the writes inside a part of a transaction (Savepoint) are sent ahead of their
// answers as the transaction's other writes are (see Rows), the part answering them all before it
// ends: an office-wide run's taxpayer costs a round trip for each of his reads, not for each of his
// writes. False waits for each write's answer before the next statement, for a comparison of the
// two (a test, a benchmark).
void setPartWritesSentAhead(bool ahead);

// On the server, a new row's key (Connection::insertWithNewKey, a copy that takes one) is taken
// inside the statement that inserts the row, the lock on the table's new keys sent with it: one
// round trip. False takes the lock and reads the highest key first, each waiting for its answer,
// for a comparison of the two (a test, a benchmark).
void setNewKeysTakenInStatement(bool inStatement);

// How many times this process has sent to its server through the client library and waited for
// the answer, over every connection: statements that travel together (writes sent ahead, the
// queries of queryMany, a savepoint held back) take one between them. statementCount() counts
// each statement.
quint64 roundTripCount();
// Called with the connection at each of those round trips, once the statements that travel in it
// have been passed to the tracer: a replay can send them together as the connection did. None by
// default.
void setRoundTripObserver(std::function<void(Connection& conn)> observer);

}  // namespace db
