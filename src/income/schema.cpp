// The tables of every kind of income record, each declared in its kind's folder, and the indexes
// that serve the records' lists.

#include "income/adjusted/adjusted_store.h"
#include "income/adjusted/schema_adjusted_income.h"
#include "income/balance_sheet/bs_store.h"
#include "income/balance_sheet/schema_balance_sheet.h"
#include "income/common/record_list.h"
#include "income/common/schema_parts.h"
#include "income/employment/employment_store.h"
#include "income/employment/schema_employment.h"
#include "income/instalments/instalment_store.h"
#include "income/instalments/non_resident_store.h"
#include "income/instalments/schema_instalments.h"
#include "income/opening_balance/opening_balance.h"
#include "income/opening_balance/schema_opening_balance.h"
#include "income/other_source/other_source_store.h"
#include "income/other_source/schema_other_source.h"
#include "income/partnership/partnership_store.h"
#include "income/partnership/schema_partnership.h"
#include "income/preceding_year/preceding_year_store.h"
#include "income/preceding_year/schema_preceding_year.h"
#include "income/profit_loss/pl_store.h"
#include "income/profit_loss/schema_profit_loss.h"
#include "platform/db/schema.h"
#include "platform/db/schema_catalog.h"

namespace {

// The lists of the records: each order they read in has an index that serves it, so that a page
// reads its own rows however many the office holds. A list of records the menu opens that is
// missing here fails ctest WholeProgramLists.EveryIncomeListTheMenuOpensReadsInOrdersAnIndexServes.
void registerListIndexes(schema::Registry& r)
{
    const auto B = schema::DataSource::MovrelB;
    for (const income::ListSource* list :
         {&employment::employmentList(), &pl::AccountListSource(), &preceding_year::precedingYearList(),
          &preceding_year::disposalList(), &partnership_income::partnershipList(), &instalments::instalmentList(),
          &non_resident::nonResidentList(), &bs::BalanceSheetListSource()})
        r.listIndexes(B, income::ListShapeOf(*list, r));
    for (const db::ListShape& shape : opening_balance::ListShapes(r))
        r.listIndexes(B, shape);
    r.listIndexes(B, other_source::ListShapeOfList());
    r.listIndexes(B, adjusted::AdjustedIncomeListShape());
}

}  // namespace

void registerIncomeSchema(schema::Registry& r)
{
    income_schema::registerEmploymentTables(r);
    income_schema::registerOtherSourceTables(r);
    income_schema::registerProfitLossTables(r);
    income_schema::registerBalanceSheetTables(r);
    income_schema::registerAdjustedIncomeTables(r);
    income_schema::registerOpeningBalanceTables(r);
    income_schema::registerPartnershipIncomeTables(r);
    income_schema::registerInstalmentTables(r);
    income_schema::registerPrecedingYearTables(r);
    registerListIndexes(r);
}
