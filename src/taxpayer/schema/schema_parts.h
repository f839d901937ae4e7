#pragma once
// The table groups of the taxpayer folder, each registered from its own file.

namespace schema {
class Registry;
}

namespace taxpayer_schema {

// The profile of an individual taxpayer: the main row, its extension row and the further spouses.
void registerProfileTables(schema::Registry& r);

}  // namespace taxpayer_schema
