#pragma once
// The field resolver of Form BE (residents without business income). Most keys read the same
// columns and show them as Form B does; the keys whose meaning differs on this form are
// resolved here, the rest by the Form B resolver it derives from.

#include "form_export/form_b/FormBFields.h"

namespace formbe {

class FormBEFields : public formb::FormBFields {
public:
    using formb::FormBFields::FormBFields;

    formfill::FieldValue field(const formfill::Placement& p) const override;
};

}  // namespace formbe
