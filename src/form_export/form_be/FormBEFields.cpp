#include "form_export/form_be/FormBEFields.h"

#include "form_export/engine/text_rules.h"

namespace formbe {

using formfill::FieldValue;
using formfill::Placement;

FieldValue FormBEFields::field(const Placement& p) const
{
    const formb::Record& c = s.computation;
    // Gains and profits on this form take in the addition under section 43(1)(c) as well.
    if (p.key == QLatin1String("PEROLEHAN"))
        return FieldValue::ofNumber(c.amount("TC_OTHER_GAIN_PROFIT") + c.amount("TC_SEC4A") +
                                    c.amount("TC_ADDITION_43"));
    // The date the form is filled.
    if (p.key == QLatin1String("SYSTEMDATE"))
        return FieldValue::ofText(formfill::DdMmYyyy(today())).withList(formfill::DdSlashMmYyyy(today()));
    // Up to 2004 the heads of the pages show the prefix with the number.
    if (p.key == QLatin1String("FINALREFNO") && year() > 0 && year() < 2005)
        return FieldValue::ofText(prefix().trimmed() + refNo());
    return formb::FormBFields::field(p);
}

}  // namespace formbe
