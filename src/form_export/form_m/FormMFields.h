#pragma once
// The field resolver of Form M (non-resident individuals). The identity, address, employer and
// spouse keys read the same columns as on Form B; the keys only this form has (the head of the
// later pages, passport expiry dates, dates of birth and last passports, states with their
// country, the income taxed at other rates) and those whose figure differs from Form B's are
// resolved here, the rest by the Form B resolver it derives from.

#include "form_export/form_b/FormBFields.h"

#include <QHash>

namespace formm {

class FormMFields : public formb::FormBFields {
public:
    using formb::FormBFields::FormBFields;

    formfill::FieldValue field(const formfill::Placement& p) const override;

    // TAXP_PROFILE2 of the taxpayer (dates of birth, last passports); absent for many.
    formb::Record profile2;
    // The date of birth the next "DOB" shows (the taxpayer's, then the husband's or wife's).
    QDate birthDate;
    // The upper-case country of each state the addresses name (read from the database).
    QHash<QString, QString> countryOfState;
    // CHARGEABLE_INCOME of the computation: the income taxed at other rates; absent for most.
    formb::Record chargeable;
};

}  // namespace formm
