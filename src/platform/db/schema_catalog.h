#pragma once
// The catalogue of every subsystem's tables and shipped rows: each folder's schema.cpp
// defines its own registration function, which registerAllSchemas calls.

namespace schema {
class Registry;
void registerAllSchemas(Registry& registry);
}  // namespace schema

void registerSessionSchema(schema::Registry& r);
void registerShellSchema(schema::Registry& r);
void registerReferenceSchema(schema::Registry& r);
void registerTaxpayerSchema(schema::Registry& r);
void registerComputationSchema(schema::Registry& r);
void registerIncomeSchema(schema::Registry& r);
void registerCapitalAllowancesSchema(schema::Registry& r);
void registerReportsSchema(schema::Registry& r);
void registerFormExportSchema(schema::Registry& r);
void registerPartnershipSchema(schema::Registry& r);
void registerAdministrationSchema(schema::Registry& r);
