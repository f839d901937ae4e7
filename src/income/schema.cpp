#include "platform/schema.h"
#include "platform/schema_catalog.h"
#include "income/schema_income.h"

void registerIncomeSchema(schema::Registry& r)
{
    income_schema::registerEmploymentTables(r);
    income_schema::registerOtherSourceTables(r);
    income_schema::registerAccountTables(r);
    income_schema::registerAdjustedIncomeTables(r);
    income_schema::registerBalanceAndPaymentTables(r);
}
