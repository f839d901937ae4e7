#pragma once
// Carrying an edited business code to the business sources that name it. The sources hold a
// copy of the code and of its type of business, matched by the code's text.

#include <QString>

namespace db {
class Connection;
}

namespace reference {

struct BusinessCodeEdit {
    QString previousCode;  // the code as loaded
    QString code;
    QString category;
    QString type;
    // The sources move onto another code that is stored already: BUSINESS stays as it is.
    bool moveOntoExisting = false;
};

// The main database's part, in one transaction: the BUSINESS row of the previous code takes
// the new code, category and type (unless the sources move onto an existing code), and every
// business source of the previous code takes the new code and type. Throws db::DbError.
void saveBusinessCodeEdit(db::Connection& main, const BusinessCodeEdit& edit);

// The partnership database's part: its business sources of the previous code take the new code
// and type. Throws db::DbError.
void moveBusinessCodeOfPartnershipSources(db::Connection& partnership, const BusinessCodeEdit& edit);

}  // namespace reference
