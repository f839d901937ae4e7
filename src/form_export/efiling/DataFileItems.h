#pragma once
// The items of the e-filing data files of Forms B and BE: for one taxpayer, year and tax agent,
// every item code with its text, in the order they are written. No window and no file: Post
// applies the items to the template the user chose (efiling_post.h).

#include "form_export/efiling/DataFileTypes.h"

namespace db {
class Connection;
}

namespace efiling {

// Every item of the return. Throws ItemError; a database error reaches the caller.
Result FormBItems(db::Connection& main, const Request& request, const Progress& progress = {});
Result FormBEItems(db::Connection& main, const Request& request, const Progress& progress = {});

}  // namespace efiling
