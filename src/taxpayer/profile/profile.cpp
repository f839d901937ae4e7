// The profile model's own rules: the assessment options that tie status and type together, the
// boxes that follow one another (addresses, ruling, billing) and the agent's address.

#include "taxpayer/profile/profile.h"

#include "platform/amount.h"

namespace taxpayer {

// ---- options ----

AssessmentOptions AssessmentOptions::forNewProfile()
{
    return AssessmentOptions{};
}

AssessmentOptions AssessmentOptions::forEditDesign()
{
    AssessmentOptions o;
    o.separatedEnabled = false;
    return o;
}

void AssessmentOptions::selectStatus(int s)
{
    if (status == s)
        return;
    status = s;
    applyStatusRule();
}

void AssessmentOptions::selectType(int t)
{
    if (type == t)
        return;
    type = t;
    applyTypeRule();
}

void AssessmentOptions::applyStatusRule()
{
    if (status == 2) {
        combinedEnabled = true;
        separatedEnabled = true;
        return;
    }
    combinedEnabled = false;
    separatedEnabled = false;
    selectType(3);
    under = 0;
    husbandEnabled = false;
    wifeEnabled = false;
}

void AssessmentOptions::applyTypeRule()
{
    if (type == 1) {
        under = 1;
        husbandEnabled = true;
        wifeEnabled = true;
    } else {
        under = 0;
        husbandEnabled = false;
        wifeEnabled = false;
    }
}

bool AssessmentOptions::enforceSeparateAssessment(bool taxpayerNonResident, bool spouseNonResident)
{
    // Only a married couple has a type of assessment to choose between: a single, divorced,
    // widowed or deceased taxpayer is assessed on his own, resident or not, and stays so.
    if (status != 2)
        return false;
    if (taxpayerNonResident != spouseNonResident) {
        combinedEnabled = false;
        if (type == 2)
            return false;  // separate already: nothing changed, nothing to say
        selectType(2);
        return true;
    }
    combinedEnabled = true;
    return false;
}

// ---- the model's own actions ----

TaxpayerProfile TaxpayerProfile::forNewTaxpayer()
{
    return TaxpayerProfile{};
}

void TaxpayerProfile::setAgentAddress(bool ticked, const std::optional<Address>& agent)
{
    if (agentAddress == ticked)
        return;
    agentAddress = ticked;
    if (ticked) {
        if (agent)
            correspondence = *agent;
        agentAddressFlag = QStringLiteral("1");
    } else {
        correspondence = Address{};
        agentAddressFlag = QStringLiteral("0");
    }
}

void TaxpayerProfile::setSameAddress(bool ticked)
{
    if (sameAddress == ticked)
        return;
    sameAddress = ticked;
    if (ticked)
        residenceAddress = correspondence;
    else if (residenceAddress == correspondence)
        residenceAddress = Address{};
}

void TaxpayerProfile::setRulingYes(bool ticked)
{
    if (ticked && rulingNo)
        rulingNo = false;
    rulingYes = ticked;
}

void TaxpayerProfile::setRulingNo(bool ticked)
{
    if (ticked && rulingYes)
        rulingYes = false;
    rulingNo = ticked;
}

void TaxpayerProfile::setGender(int g)
{
    gender = g;
    spouses.setGender(g);
}

void TaxpayerProfile::billingChanged()
{
    total = BillingTotal(taxFee, disbursement, salesTax);
}

QString BillingTotal(const QString& taxFee, const QString& disbursement, const QString& salesTax)
{
    auto value = [](const QString& t) {
        bool ok = false;
        const double v = amount::parse(t, &ok);
        return ok ? v : 0.0;
    };
    return amount::formatTwo(value(taxFee) + value(disbursement) + value(salesTax));
}

QString NormaliseBillingAmount(const QString& text)
{
    if (text.trimmed().isEmpty() || !amount::isNumeric(text))
        return QStringLiteral("0.00");
    return amount::formatTwo(amount::parse(text));
}

std::optional<Address> DefaultTaxAgentAddress(db::Connection& main)
{
    db::Recordset rs =
        main.query(QStringLiteral("SELECT TA_ADD_LINE1, TA_ADD_LINE2, TA_ADD_LINE3, TA_ADD_POSTCODE, "
                                  "TA_ADD_CITY, TA_ADD_STATE FROM TAXA_PROFILE WHERE TA_DEFAULT = '1' "
                                  "ORDER BY TA_KEY"));
    if (!rs.next())
        return std::nullopt;
    return Address{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5)};
}

}  // namespace taxpayer
