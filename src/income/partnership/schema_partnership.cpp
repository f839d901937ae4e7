#include "income/partnership/schema_partnership.h"

#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kPartnershipOwner = 18;

}  // namespace

void registerPartnershipIncomeTables(schema::Registry& r)
{
    // A taxpayer's share of income from one partnership source in one year, and the
    // partnership's claims he shares, their columns as the declarations give them.
    r.add(source_columns::tableOf(source_columns::kPartnership, kPartnershipOwner));
    r.taxpayerRows(DataSource::MovrelB, kPartnershipIncome, schema::TaxpayerRows::Records,
                   QLatin1String(kPartnershipIncome.key), {source_columns::kPartnershipClaim.table()});
    r.add(source_columns::tableOf(source_columns::kPartnershipClaim, kPartnershipOwner));
    r.index(DataSource::MovrelB, QLatin1String(source_columns::kPartnershipClaim.table()),
            {QLatin1String(source_columns::partnership_claim::kRecord)});
}

}  // namespace income_schema
