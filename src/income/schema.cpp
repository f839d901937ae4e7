#include "administration/schema_catalog.h"
#include "platform/schema.h"

void registerIncomeSchema(schema::Registry& r)
{
    (void)r;
}
