#include "administration/schema_catalog.h"
#include "platform/schema.h"

void registerComputationSchema(schema::Registry& r)
{
    (void)r;
}
