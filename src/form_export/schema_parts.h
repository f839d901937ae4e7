#pragma once
// The form exports' tables, registered in two groups by the folder's schema function.

namespace schema {
class Registry;
}

namespace form_export {

// The tables of the e-filing exchange database.
void registerEFilingTables(schema::Registry& r);

}  // namespace form_export
