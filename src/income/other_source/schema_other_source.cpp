#include "income/other_source/schema_other_source.h"

#include "computation/schema/other_source_columns.h"
#include "platform/db/schema.h"

#include <span>

using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kOtherSourceOwner = 10;

// The record and the tables of its lines, each as its declaration gives it
// (other_source_columns.h), the vouchers and rented properties first, the itemised lines after
// them; and the indexes by which the lines are found (the itemised lines' stand with the
// computation's).
void registerOtherSource(schema::Registry& r)
{
    namespace c = source_columns;
    static constexpr const c::LineDeclaration* order[] = {&c::kOtherSourceDividends, &c::kOtherSourceRentals,
                                                          &c::kOtherSourceRentalExpenses, &c::kOtherSourceOthers,
                                                          &c::kOtherSourceSec110};
    c::registerWithLines(r, c::kOtherSource, c::kOtherSourceLines, order, kOtherSourceOwner);
    for (const c::LineDeclaration* l : std::span(order).first(3))
        r.index(DataSource::MovrelB, QLatin1String(l->table), {QLatin1String(l->parentKey())});
}

}  // namespace

void registerOtherSourceTables(schema::Registry& r)
{
    registerOtherSource(r);
}

}  // namespace income_schema
