#include "form_export/form_m/FormMFields.h"

#include "form_export/engine/text_rules.h"

namespace formm {

using formfill::FieldValue;
using formfill::Placement;

namespace {

FieldValue dateOrDash(const QDate& d)
{
    return d.isValid() ? FieldValue::ofText(formfill::DdMmYyyy(d)) : FieldValue::empty();
}

FieldValue identityOrDash(const QString& number)
{
    const QString t = number.trimmed();
    return t.isEmpty() ? FieldValue::empty() : FieldValue::ofIdentity(t);
}

}  // namespace

FieldValue FormMFields::field(const Placement& p) const
{
    const formb::Record& r = s.profile;
    // The reference number at the head of the later pages.
    if (p.key == QLatin1String("REFNO10"))
        return FieldValue::ofText(refNo());
    if (p.key == QLatin1String("PassportDate"))
        return dateOrDash(formb::DateOf(r.value("TP_PASSWPORTDUEDATE")));
    if (p.key == QLatin1String("SPASSPORTDate"))
        return dateOrDash(formb::DateOf(r.value("TP_PASSWPORTDUEDATE2")));
    if (p.key == QLatin1String("DOB"))
        return dateOrDash(birthDate);
    if (p.key == QLatin1String("LASTPASSPORT"))
        return identityOrDash(profile2.raw("TP_LAST_PASSPORT_NO"));
    if (p.key == QLatin1String("HWLASTPASSPORT"))
        return identityOrDash(profile2.raw("TP_HW_LAST_PASSPORT_NO"));
    // A state with its country ("JOHOR,MALAYSIA") when both fit the row, else the state alone.
    // A state never entered leaves the row blank.
    const char* stateColumn = p.key == QLatin1String("CSTATE_COUNTRY")    ? "TP_CURR_STATE"
                              : p.key == QLatin1String("RSTATE_COUNTRY")  ? "TP_REG_STATE"
                              : p.key == QLatin1String("BSSTATE_COUNTRY") ? "TP_COM_STATE"
                                                                          : nullptr;
    if (stateColumn) {
        if (r.isNull(stateColumn))
            return FieldValue::ofText(QStringLiteral(" "));
        const QString state = r.text(stateColumn);
        QString country = countryOfState.value(state.toUpper()).trimmed();
        if (!country.isEmpty() && !state.isEmpty())
            country.prepend(QLatin1Char(','));
        const QString both = state + country;
        return FieldValue::ofText((both.size() > p.rowWidth() ? state : both).toUpper());
    }
    // The claim for exemption under a double-taxation agreement and its country.
    const formb::Record& c = s.computation;
    if (p.key == QLatin1String("CLAIM_EXEMPTION"))
        return FieldValue::ofText(c.amount("TC_EXEMPT_CLAIM") > 0 ? c.text("TC_EXEMPT_CLAIM") : QStringLiteral(" "));
    if (p.key == QLatin1String("CLAIM_COUNTRY"))
        return FieldValue::ofText(c.text("TC_EXEMPT_COUNTRY"));
    return formb::FormBFields::field(p);
}

}  // namespace formm
