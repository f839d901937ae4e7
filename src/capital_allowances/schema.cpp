#include "platform/schema.h"
#include "capital_allowances/schema_parts.h"
#include "platform/schema_catalog.h"

void registerCapitalAllowancesSchema(schema::Registry& r)
{
    capital_allowances::registerPoolTables(r);
    capital_allowances::registerWorkTables(r);
    capital_allowances::registerComponentTables(r);
}
