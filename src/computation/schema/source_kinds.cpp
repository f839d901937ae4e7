#include "computation/schema/source_kinds.h"

#include "computation/schema/employment_columns.h"
#include "computation/schema/instalment_columns.h"
#include "computation/schema/non_resident_columns.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"

namespace source_columns {

std::span<const SourceDeclaration* const> declarations()
{
    static const SourceDeclaration* const all[] = {&kEmployment, &kInstalment, &kNonResident, &kOtherSource,
                                                   &kPartnership, &kPartnershipClaim};
    return all;
}

}  // namespace source_columns
