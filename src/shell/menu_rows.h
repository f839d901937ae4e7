#pragma once
// The menu rows a new main database ships with (TREEVIEW groups, MODULE items), for the
// database upgrade: an older database's menu must gain the items added since it was made, or
// the windows behind them stay out of reach for its users.

#include <QStringList>

namespace db {
class Connection;
}

namespace menu_rows {

// The groups and items of a new database whose numbers this one lacks ("TREEVIEW n",
// "MODULE n"). Throws db::DbError.
QStringList missing(db::Connection& conn);

// Adds them as a new database holds them. A row whose number is there keeps what it holds.
void addMissing(db::Connection& conn);

}  // namespace menu_rows
