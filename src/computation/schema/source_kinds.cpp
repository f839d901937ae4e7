#include "computation/schema/source_kinds.h"

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/balance_sheet_columns.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/instalment_columns.h"
#include "computation/schema/non_resident_columns.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"
#include "computation/schema/opening_balance_columns.h"
#include "computation/schema/profit_loss_columns.h"

namespace source_columns {

std::span<const SourceDeclaration* const> declarations()
{
    static const SourceDeclaration* const all[] = {&kEmployment,      &kInstalment,     &kNonResident,
                                                   &kOtherSource,     &kPartnership,    &kPartnershipClaim,
                                                   &kAdjustedIncome,  &kNonAllowableLoss, &kNonTaxableIncome,
                                                   &kProfitLoss,      &kBalanceSheet,   &kPartnershipBalanceSheet,
                                                   &kOpeningBalance};
    return all;
}

}  // namespace source_columns
