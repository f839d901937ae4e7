#pragma once
// A save stores only what its window loaded: the window keeps the version of the record it read,
// and the save, inside its write transaction, reads the record again and stores nothing when it
// changed since (two windows, or two workstations, on one record). The version is a digest of
// the rows that make up the record (its own row and its detail rows), so that no table needs a
// column of its own for it.

#include "platform/db/db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace db {

// The rows of one table that belong to a record: those whose columns equal the values given,
// and that meet `condition` (a condition of the program's own, its values bound from `params`).
// `columns` names what a window enters into them, where other saves write figures of their own
// into the same rows (running totals, recomputed figures, renumbered keys): only those columns
// make the version, so that such a save does not make the window's save stale. Empty: every
// column.
struct RecordRows {
    QString table;
    Row match;
    QString condition = {};
    Params params = {};
    QStringList columns = {};
    // How a refusal names these rows when they are what changed ("its partnership sources");
    // empty: the refusal names nothing.
    QString what = {};
};

// What one read of a record found. The first RecordRows of a record names its own row: without
// it the record does not exist.
class RecordVersion {
public:
    RecordVersion() = default;  // not read: a save given it checks nothing
    // `own`, when given, receives the record's own rows (those of the first RecordRows) as this
    // read found them, so that a window shows exactly what the version it keeps stands for.
    static RecordVersion read(Connection& conn, const std::vector<RecordRows>& rows, Recordset* own = nullptr);

    bool isRead() const { return !digest_.isEmpty(); }
    bool exists() const { return isRead() && digest_ != absent(); }
    bool operator==(const RecordVersion&) const = default;
    // The names (RecordRows::what) of the parts that differ between two reads of the same rows,
    // in their order; a part without a name is not listed.
    QStringList changedParts(const RecordVersion& other) const;

private:
    static QByteArray absent() { return QByteArrayLiteral("-"); }
    QByteArray digest_;
    std::vector<std::pair<QString, QByteArray>> parts_;  // each named part's own digest
};

// A save of a record that another window or workstation changed or deleted after this window
// read it. Thrown from within the save's transaction, which rolls back: nothing was stored.
class RecordChanged : public std::runtime_error {
public:
    // `what`: the parts of the record found changed, as the message names them.
    explicit RecordChanged(bool deleted, const QStringList& what = {});
    bool deleted() const { return deleted_; }
    // "This record was changed ... Nothing was saved."
    const QString& message() const { return message_; }

private:
    bool deleted_;
    QString message_;
};

// Called in a save's transaction before it writes anything: holds the record against other
// saves until the transaction ends (on a server its own row is locked for update; the embedded
// database's write transactions already run one at a time), reads it again and throws
// RecordChanged when it is not what `loaded` read. Returns at once when `loaded` was not read.
void checkUnchanged(Connection& conn, const std::vector<RecordRows>& rows, const RecordVersion& loaded);

}  // namespace db
