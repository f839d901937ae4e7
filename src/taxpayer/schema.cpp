#include "administration/schema_catalog.h"
#include "platform/schema.h"

void registerTaxpayerSchema(schema::Registry& r)
{
    (void)r;
}
