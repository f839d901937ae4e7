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

// The row ("M" and eight hex digits, drawn from the numbers of this build's groups and items)
// that the version table of a database holds once its menu was completed to this build's.
QString completedMark();

// For a database found current at start-up: one made by an earlier build of the program has
// the structure but not the menu items added since. Adds the missing rows and the mark in one
// transaction, unless the mark is there already (then it only reads). Returns whether it added
// the mark. Throws db::DbError, after rolling everything back.
bool completeOnce(db::Connection& conn);

}  // namespace menu_rows
