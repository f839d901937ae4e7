/*
 * Gathers the line declarations of the other-source, employment, adjustment and opening-balance
 * headers into one list.
 */
#include "computation/schema/line_kinds.h"

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/employment_lines_columns.h"
#include "computation/schema/opening_balance_columns.h"
#include "computation/schema/other_source_columns.h"

namespace source_columns {

std::span<const LineDeclaration* const> lineDeclarations()
{
    // Static, because the returned span only points at the array. A new LineDeclaration must be
    // added by hand; INCOME_PARTNERSHIP_CLAIM is absent, being declared as a SourceDeclaration.
    static const LineDeclaration* const all[] = {
        &kOtherSourceDividends,   &kOtherSourceOthers,      &kOtherSourceRentals, &kOtherSourceRentalExpenses,
        &kOtherSourceSec110,      &kEmploymentSecondPart,   &kEmploymentReceipts, &kEmploymentReceiptDetails,
        &kEmploymentGratuity,     &kEmploymentTaxAllowance, &kEmploymentBenefits, &kEmploymentBenefitDetails,
        &kEmploymentAccommodation, &kAdjustmentLines,      &kFurtherDeductionLines, &kOpeningBalanceLines};
    return all;
}

}  // namespace source_columns
