#include "administration/schema_catalog.h"
#include "platform/schema.h"

void registerReportsSchema(schema::Registry& r)
{
    (void)r;
}
