#include "income/employment/schema_employment.h"

#include "computation/schema/employment_columns.h"
#include "computation/schema/employment_lines_columns.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kEmploymentOwner = 8;

namespace lines = source_columns;
// The tables of a record's items, in the order the catalogue has always made them.
constexpr const source_columns::LineDeclaration* kItems[] = {
    &lines::kEmploymentSecondPart,     &lines::kEmploymentReceipts,     &lines::kEmploymentReceiptDetails,
    &lines::kEmploymentGratuity,       &lines::kEmploymentTaxAllowance, &lines::kEmploymentBenefits,
    &lines::kEmploymentBenefitDetails, &lines::kEmploymentAccommodation};

// The record, and the tables of its items that go with it.
void registerEmploymentRecord(schema::Registry& r)
{
    // One employment of a taxpayer in one year, its columns as the declaration gives them.
    r.add(source_columns::tableOf(source_columns::kEmployment, DataSource::MovrelB, kEmploymentOwner));
    std::vector<schema::Table::Detail> items;
    for (const source_columns::LineDeclaration* l : source_columns::kEmploymentLines)
        items.push_back({QLatin1String(l->table), QLatin1String(l->parentKey())});
    r.taxpayerRows(DataSource::MovrelB, kEmployment, schema::TaxpayerRows::Records, std::move(items));
}

// The record's items: its second part, the receipts with the perquisite's breakdown, the
// gratuity, the tax allowance, the benefits in kind with their detail lines and the living
// accommodation, each as its declaration gives it (employment_lines_columns.h).
void registerEmploymentItems(schema::Registry& r)
{
    for (const source_columns::LineDeclaration* l : kItems)
        r.add(source_columns::tableOf(*l, DataSource::MovrelB, kEmploymentOwner));
}

// The indexes by which a record's items are found.
void registerEmploymentItemIndexes(schema::Registry& r)
{
    // The entry window, the recomputation and the year end read and rewrite a record's item
    // lines by its key.
    for (const source_columns::LineDeclaration* l : kItems)
        r.index(DataSource::MovrelB, QLatin1String(l->table), {QLatin1String(l->parentKey())});
}

}  // namespace

void registerEmploymentTables(schema::Registry& r)
{
    registerEmploymentRecord(r);
    registerEmploymentItems(r);
    registerEmploymentItemIndexes(r);
}

}  // namespace income_schema
