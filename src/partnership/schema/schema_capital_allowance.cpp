#include "partnership/schema/schema_tables.h"

using schema::DataSource;

namespace partnership_schema {

// The partnership capital-allowance database belongs to the outside capital-allowance
// component, which keeps its asset and hire-purchase records there. This program only renames
// the partnership reference number they carry, so only that column is fixed here, with a key
// of each row that the engine numbers where the component leaves it out (the change of the
// number names the rows it changes by it); the component adds the rest of its layout.
void registerCapitalAllowanceTables(schema::Registry& r)
{
    const DataSource CaP = DataSource::MovrelCaP;
    addTable(r, CaP, 36, QStringLiteral("CA"), {}, Columns().add("CA_REF_NO", kText));
    r.numberRows(CaP, QStringLiteral("CA"), QStringLiteral("CA_ROW_KEY"));
    addTable(r, CaP, 36, QStringLiteral("HP"), {}, Columns().add("HP_REF_NO", kText));
    r.numberRows(CaP, QStringLiteral("HP"), QStringLiteral("HP_ROW_KEY"));
}

}  // namespace partnership_schema
