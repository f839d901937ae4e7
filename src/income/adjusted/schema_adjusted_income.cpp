#include "income/adjusted/schema_adjusted_income.h"

#include "computation/schema/adjusted_columns.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;
using source_columns::kAdjustmentLines;
using source_columns::kFurtherDeductionLines;
using source_columns::kNonAllowableLoss;
using source_columns::kNonTaxableIncome;

namespace income_schema {

namespace {

QString named(const char* name)
{
    return QLatin1String(name);
}

constexpr int kAdjustedIncomeOwner = 14;

// The record, and the tables of its lines that go with it.
void registerAdjustedIncomeRecord(schema::Registry& r)
{
    // The adjusted income or loss of one business source of a taxpayer in one year, its columns
    // as the declaration gives them.
    r.add(source_columns::tableOf(source_columns::kAdjustedIncome, kAdjustedIncomeOwner));
    r.taxpayerRows(DataSource::MovrelB, kAdjustedIncome, schema::TaxpayerRows::Records,
                   {{named(kAdjustmentLines.table), named(kAdjustmentLines.parentKey())},
                    {named(kFurtherDeductionLines.table), named(kFurtherDeductionLines.parentKey())},
                    {QStringLiteral("NOTIONAL_ALLOWANCE"), QStringLiteral("ADCA_KEY")}});
}

// The lines kept under a record's key: its adjustments and its further deductions.
void registerAdjustmentLines(schema::Registry& r)
{
    r.add(source_columns::tableOf(kAdjustmentLines, kAdjustedIncomeOwner));
    r.add(source_columns::tableOf(kFurtherDeductionLines, kAdjustedIncomeOwner));
}

// The lines kept by the record's taxpayer and year: the non-allowable losses and the
// non-taxable income.
void registerOwnersLines(schema::Registry& r)
{
    for (const source_columns::SourceDeclaration* lines : {&kNonAllowableLoss, &kNonTaxableIncome}) {
        r.add(source_columns::tableOf(*lines, kAdjustedIncomeOwner));
        r.taxpayerRows(DataSource::MovrelB, lines->record, schema::TaxpayerRows::Records);
    }
}

// The indexes by which the lines are found.
void registerAdjustmentLineIndexes(schema::Registry& r)
{
    // The lines of a record by its key; the lines kept apart by taxpayer and year, as the
    // account's postings write them and, trimmed, as the adjusted income reads them.
    for (const source_columns::LineDeclaration* lines : {&kAdjustmentLines, &kFurtherDeductionLines})
        r.index(DataSource::MovrelB, named(lines->table), {named(lines->parentKey())});
    for (const source_columns::SourceDeclaration* lines : {&kNonAllowableLoss, &kNonTaxableIncome}) {
        const schema::RecordColumns& c = lines->record;
        r.index(DataSource::MovrelB, named(c.table), {named(c.refNo), named(c.year)});
    }
    for (const source_columns::SourceDeclaration* lines : {&kNonAllowableLoss, &kNonTaxableIncome}) {
        const schema::RecordColumns& c = lines->record;
        r.expressionIndex(
            DataSource::MovrelB, named(c.table),
            {QStringLiteral("TRIM(%1)").arg(named(c.refNo)), QStringLiteral("TRIM(%1)").arg(named(c.year))},
            {named(c.refNo), named(c.year)});
    }
}

}  // namespace

void registerAdjustedIncomeTables(schema::Registry& r)
{
    registerAdjustedIncomeRecord(r);
    registerAdjustmentLines(r);
    registerOwnersLines(r);
    registerAdjustmentLineIndexes(r);
}

}  // namespace income_schema
