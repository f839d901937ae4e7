#include "income/employment/schema_employment.h"

#include "computation/schema/employment_columns.h"
#include "computation/schema/employment_lines_columns.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kEmploymentOwner = 8;

// The tables of a record's items, in the order the catalogue has always made them.
constexpr const source_columns::LineDeclaration* kItems[] = {
    &source_columns::kEmploymentSecondPart,     &source_columns::kEmploymentReceipts,
    &source_columns::kEmploymentReceiptDetails, &source_columns::kEmploymentGratuity,
    &source_columns::kEmploymentTaxAllowance,   &source_columns::kEmploymentBenefits,
    &source_columns::kEmploymentBenefitDetails, &source_columns::kEmploymentAccommodation};

// One employment of a taxpayer in one year and the tables of its items (its second part, the
// receipts with the perquisite's breakdown, the gratuity, the tax allowance, the benefits in kind
// with their detail lines and the living accommodation), each as its declaration gives it.
void registerEmploymentRecord(schema::Registry& r)
{
    source_columns::registerWithLines(r, source_columns::kEmployment, source_columns::kEmploymentLines, kItems,
                                      kEmploymentOwner);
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
    registerEmploymentItemIndexes(r);
}

}  // namespace income_schema
