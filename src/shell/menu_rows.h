#pragma once
// The menu rows a new main database ships with (TREEVIEW groups, MODULE items), for the
// database upgrade: an older database's menu must gain the items added since it was made, or
// the windows behind them stay out of reach for its users.

#include <QStringList>

#include <span>

namespace db {
class Connection;
}

namespace menu_rows {

// A group of the menu tree (TREEVIEW) and an item of a group (MODULE), as a new database holds
// them.
struct Group {
    const char* parent;
    const char* child;
    const char* caption;
    int image;
    int no;
};

struct Item {
    const char* child;
    const char* name;
    int image;
    int no;
    // The last column: a blank in the rows of the older menu, empty in those of the rebuilt
    // partnership branch.
    const char* flag;
};

// The groups of the partnership branch ("FORMP" and below), in the order the tree adds them.
std::span<const Group> partnershipGroups();

// Writes one row as a new database holds it. Throws db::DbError.
void insertGroup(db::Connection& conn, const Group& g);
void insertItem(db::Connection& conn, const Item& i);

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
