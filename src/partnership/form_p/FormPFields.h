#pragma once
// What each field of a partnership's Form P shows: the names the layouts of forms/P place,
// resolved from the partnership's profile, its Form P record of the year (as the figures window
// loads it), the partner, claim, business or preceding-year line being laid, and the dialog's
// choices. The tax agent's fields and today's date are those of Form B.

#include "form_export/form_b/FormBFields.h"
#include "partnership/form_p/formp_record.h"

#include <optional>

namespace formp_form {

class FormPFields : public formb::FormBFields {
public:
    using formb::FormBFields::FormBFields;

    formb::Record profile;                     // the partnership's TAXP_PROFILE row
    std::optional<formp::FormPRecord> record;  // the Form P record of the year, when there is one

    // The line being laid: a business source, a claim, a partner, a preceding-year line.
    const formp::BusinessLine* business = nullptr;
    std::optional<QString> businessCode;  // the source's business code, when it was found
    const formp::ClaimLine* claim = nullptr;
    double claimsTotal = 0;
    formb::Record partner;  // a TAXP_PARTNERS row
    const formp::PrecedingLine* preceding = nullptr;

    // The year's own particulars, as the partners' pages print them: the number of its partners
    // and its basis of apportionment, when the partnership is in the register.
    std::optional<qint64> yearPartners;
    std::optional<QString> yearBasis;

    std::optional<QString> accountCode;  // the profit and loss account's business code, when found
    formb::Record precedentPartner;      // the partner whose name is the precedent partner's

    // The forms from 2006 on tick a negative bank balance beside its absolute amount, and answer
    // "no disposal" when the year has no record.
    bool laterForm = false;

    formfill::FieldValue field(const formfill::Placement& p) const override;

    // Whether the year's record has a stored profit and loss account, and a stored balance sheet.
    bool hasAccount() const { return record && record->profitLossStored; }
    bool hasBalanceSheet() const { return record && record->balanceSheetStored; }

    // An amount of the record (0 without one, or when the box was left empty).
    double amount(const char* column) const;

private:
    // What a field of each part of the form shows; nothing when the field is of another part.
    std::optional<formfill::FieldValue> particularsField(const QString& k) const;
    std::optional<formfill::FieldValue> businessField(const QString& k) const;
    std::optional<formfill::FieldValue> accountField(const QString& k) const;
    std::optional<formfill::FieldValue> claimField(const QString& k) const;
    std::optional<formfill::FieldValue> addressField(const QString& k) const;
    std::optional<formfill::FieldValue> partnerField(const QString& k) const;
    std::optional<formfill::FieldValue> disposalField(const QString& k) const;
    std::optional<formfill::FieldValue> precedingField(const QString& k) const;
    std::optional<formfill::FieldValue> declarationField(const QString& k) const;
};

}  // namespace formp_form
