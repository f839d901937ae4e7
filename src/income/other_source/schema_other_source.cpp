#include "income/other_source/schema_other_source.h"

#include "computation/schema/other_source_columns.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kOtherSourceOwner = 10;

// The record and the tables of its lines, each as its declaration gives it
// (other_source_columns.h), and the indexes by which the lines are found.
void registerOtherSourceRecord(schema::Registry& r)
{
    r.add(source_columns::tableOf(source_columns::kOtherSource, DataSource::MovrelB, kOtherSourceOwner));
    std::vector<schema::Table::Detail> lines;
    for (const source_columns::LineDeclaration* l : source_columns::kOtherSourceLines)
        lines.push_back({QLatin1String(l->table), QLatin1String(l->parentKey())});
    r.taxpayerRows(DataSource::MovrelB, kOtherSource, schema::TaxpayerRows::Records, std::move(lines));
}

void registerOtherSourceLines(schema::Registry& r)
{
    // In the catalogue's order: the vouchers and rented properties first, the itemised lines
    // after them, as before.
    namespace c = source_columns;
    for (const c::LineDeclaration* l : {&c::kOtherSourceDividends, &c::kOtherSourceRentals,
                                        &c::kOtherSourceRentalExpenses, &c::kOtherSourceOthers, &c::kOtherSourceSec110})
        r.add(c::tableOf(*l, DataSource::MovrelB, kOtherSourceOwner));
    // The lines of a record, read and rewritten by its key (the itemised lines' indexes stand
    // with the computation's).
    for (const c::LineDeclaration* l :
         {&c::kOtherSourceDividends, &c::kOtherSourceRentals, &c::kOtherSourceRentalExpenses})
        r.index(DataSource::MovrelB, QLatin1String(l->table), {QLatin1String(l->parentKey())});
}

}  // namespace

void registerOtherSourceTables(schema::Registry& r)
{
    registerOtherSourceRecord(r);
    registerOtherSourceLines(r);
}

}  // namespace income_schema
