#include "administration/schema_catalog.h"
#include "platform/schema.h"

void registerFormExportSchema(schema::Registry& r)
{
    (void)r;
}
