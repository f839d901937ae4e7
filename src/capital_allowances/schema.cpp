#include "administration/schema_catalog.h"
#include "platform/schema.h"

void registerCapitalAllowancesSchema(schema::Registry& r)
{
    (void)r;
}
