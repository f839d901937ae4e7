#pragma once
// The registration of each kind of income record's tables: each kind's schema file defines its
// own, and the folder's schema calls them all. Employment declares its own beside its columns.

namespace schema {
class Registry;
}

namespace income_schema {

void registerOtherSourceTables(schema::Registry& r);
void registerProfitLossTables(schema::Registry& r);
void registerBalanceSheetTables(schema::Registry& r);
void registerAdjustedIncomeTables(schema::Registry& r);
void registerOpeningBalanceTables(schema::Registry& r);
void registerPartnershipIncomeTables(schema::Registry& r);
void registerInstalmentTables(schema::Registry& r);
void registerPrecedingYearTables(schema::Registry& r);

}  // namespace income_schema
