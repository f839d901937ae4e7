#include "platform/schema_catalog.h"

#include "platform/schema.h"
#include "platform/transaction_group.h"

namespace schema {

void registerAllSchemas(Registry& r)
{
    registerShellSchema(r);
    registerReferenceSchema(r);
    registerTaxpayerSchema(r);
    registerComputationSchema(r);
    registerIncomeSchema(r);
    registerCapitalAllowancesSchema(r);
    registerReportsSchema(r);
    registerFormExportSchema(r);
    registerPartnershipSchema(r);
    registerAdministrationSchema(r);
    db::registerUnitTables(r);
}

const Registry& registry()
{
    static const Registry r = [] {
        Registry reg;
        registerAllSchemas(reg);
        return reg;
    }();
    return r;
}

}  // namespace schema
