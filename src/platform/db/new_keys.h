#pragma once
// The lock under which a new key of a table is chosen: for a write that numbers its own rows as
// Connection::insertWithNewKey numbers them (the highest key there is plus one), a copy made
// inside the engine, say.

#include <QString>

namespace db {

class Connection;

// Takes, within the open transaction, the lock under which the workstations on one server choose
// new keys of `table` one at a time (a key another transaction has inserted but not yet committed
// is invisible to MAX()); held until the transaction ends. The embedded files need none: their
// transactions take the write lock when they begin.
void lockNewKeys(Connection& conn, const QString& table);

}  // namespace db
