#include "form_export/form_m/FillFormM.h"

#include "form_export/form_b/FillSections.h"
#include "form_export/form_m/FormMFields.h"
#include "shell/Progress.h"

namespace formm {

using formfill::ExportRequest;
using formfill::FormFill;

namespace {

// The extension row of the profile and the countries of the address states.
void readExtras(formb::Run& r, FormMFields& fields)
{
    fields.profile2 =
        r.first(QStringLiteral("SELECT * FROM TAXP_PROFILE2 WHERE TP_REF_NO = ?"), {r.ref()});
    for (const char* column : {"TP_CURR_STATE", "TP_REG_STATE", "TP_COM_STATE"}) {
        const QString state = fields.s.profile.text(column);
        if (state.isEmpty() || fields.countryOfState.contains(state.toUpper()))
            continue;
        const formb::Record country = r.first(
            QStringLiteral("SELECT C.CT_DESC FROM COUNTRY C, STATES S WHERE C.CT_CODE = S.CT_CODE AND S.ST_DESC = ?"),
            {state});
        fields.countryOfState.insert(state.toUpper(), country.text("CT_DESC").toUpper());
    }
}

// The income taxed at other rates: the gross incomes, and each rate's chargeable income and tax;
// zeros in their boxes when the computation has no such income.
void otherIncome(formb::Run& r, const FormMFields& fields)
{
    r.section(fields.chargeable.exists() ? QStringLiteral("other_income") : QStringLiteral("other_income_fill"));
}

void otherRates(formb::Run& r, const FormMFields& fields)
{
    r.section(fields.chargeable.exists() ? QStringLiteral("other_rates") : QStringLiteral("other_rates_fill"));
}

// The taxpayer, the addresses and the spouse.
void fillParticulars(formb::Run& r, FormMFields& fields)
{
    const formb::Record& profile = fields.s.profile;
    // The 2005 form repeats the name and identity number on its page 10.
    r.optionalSection(QStringLiteral("title_page"));
    progress::SetValue(6);
    fields.birthDate = formb::DateOf(fields.profile2.value("TP_DOB"));
    r.section(QStringLiteral("identity"));
    // The box of the spouse the joint assessment is raised on is filled only under a joint
    // assessment.
    if (profile.raw("TP_TYPE_ASSESSMENT") == QLatin1String("1"))
        r.optionalSection(QStringLiteral("assessment_on"));
    progress::SetValue(12);
    r.section(QStringLiteral("addresses"));
    formb::spouseIncomeType(r);
    fields.birthDate = formb::DateOf(fields.profile2.value("TP_HW_DOB"));
    r.section(QStringLiteral("spouse"));
    progress::SetValue(20);
}

// The income page: business and partnership rows, then the computation's figures. The rest
// of the business sources is shown from 2006 even when it is 0, that of the partnerships
// only above 0; exactly three partnerships leave no rest.
void fillIncome(formb::Run& r, FormMFields& fields)
{
    r.optionalSection(QStringLiteral("sources_head"));
    formb::businessLines(r, fields.edition() >= law::Edition::Of2006);
    progress::SetValue(24);
    formb::partnershipLines(r, false);
    progress::SetValue(28);
    fields.chargeable = r.first(QStringLiteral("SELECT * FROM CHARGEABLE_INCOME WHERE TC_KEY = ? ORDER BY TC_KEY"),
                                {r.computationKey()});
    if (fields.s.computation.exists()) {
        // The income taxed at other rates lies among the computation's figures from 2006; the
        // 2005 form asks for it after the declaration (fillDeclaration).
        const bool ratesWithComputation = fields.edition() >= law::Edition::Of2006;
        r.section(QStringLiteral("statutory_income"));
        progress::SetValue(36);
        r.optionalSection(QStringLiteral("total_income"));
        formb::gifts(r, true);
        if (ratesWithComputation)
            otherIncome(r, fields);
        progress::SetValue(40);
        r.optionalSection(QStringLiteral("chargeable"));
        if (ratesWithComputation)
            otherRates(r, fields);
        r.section(QStringLiteral("tax"));
        progress::SetValue(48);
        r.section(QStringLiteral("tax_payable"));
        progress::SetValue(54);
        r.section(QStringLiteral("losses"));
    }
    r.optionalSection(QStringLiteral("page_heads"));
}

// The preceding years, the disposals, the administrator, the allowances and the claims.
void fillClaims(formb::Run& r, const FormMFields& fields)
{
    const bool withComputation = fields.s.computation.exists();
    formb::precedingYears(r);
    progress::SetValue(64);
    // Only the 2005 form asks about disposals.
    if (r.find(QStringLiteral("disposal"), QStringLiteral("SYER")))
        formb::disposal(r);
    r.section(QStringLiteral("administrator"));
    progress::SetValue(68);
    r.section(QStringLiteral("allowance_head"));
    formb::businessAllowances(r);
    // The 2005 form asks for the pioneer income beside the allowances, 0 without a computation.
    if (r.find(QStringLiteral("pioneer"), QStringLiteral("PIONEER")))
        r.section(withComputation ? QStringLiteral("pioneer") : QStringLiteral("pioneer_fill"));
    formb::partnershipAllowances(r);
    progress::SetValue(76);
    formb::nonResidents(r);
    formb::furtherDeductions(r);
    // From 2006 the incentive lines show 0 when there is no claim at all.
    if (formb::incentives(r) == 0)
        r.optionalSection(QStringLiteral("incentives_fill"));
    if (r.find(QStringLiteral("exempted"), QStringLiteral("PIONEEREXEMPTED")))
        r.section(withComputation ? QStringLiteral("exempted") : QStringLiteral("exempted_fill"));
}

// The account shows the main business's own figures, so that it adds up as printed; the
// 2005 form counts the other expenses as not allowable as a whole, and has no lines of
// their own for repairs and promotion.
void fillAccount(formb::Run& r, const FormMFields& fields)
{
    formb::AccountStyle style;
    style.separateRepairs = fields.edition() >= law::Edition::Of2006;
    style.ownIncomeOnly = true;
    style.otherExpensesNotAllowable = fields.edition() == law::Edition::Of2005;
    formb::profitLossAndBalanceSheet(r, style);
    progress::SetValue(96);
}

// The declaration: in 2005 its date alone (the name and identity number head the page); from
// 2006 the taxpayer's own, or the declarer's on the taxpayer's behalf. Then the tax agent, the
// 2005 form's income at other rates and, from 2006, the payment slip of the last page.
void fillDeclaration(formb::Run& r, const FormMFields& fields)
{
    r.optionalSection(QStringLiteral("declaration"));
    r.optionalSection(QStringLiteral("declaration_head"));
    const bool from2006 = fields.edition() >= law::Edition::Of2006;
    if (from2006) {
        const int declaration = r.f.request().declarationKind;
        if (declaration == 1)
            r.section(QStringLiteral("declaration_own"));
        else if (declaration == 2)
            r.section(QStringLiteral("declaration_behalf"));
    }
    if (fields.s.agent.exists())
        r.section(QStringLiteral("agent"));
    if (!from2006) {
        otherIncome(r, fields);
        otherRates(r, fields);
    }
    r.section(QStringLiteral("closing_head"));
    if (from2006)
        formb::closingPage(r);
    progress::SetValue(100);
}

void fillForm(formb::Run& r, FormMFields& fields)
{
    fillParticulars(r, fields);
    fillIncome(r, fields);
    fillClaims(r, fields);
    fillAccount(r, fields);
    fillDeclaration(r, fields);
}


}  // namespace

void FillFormM(FormFill& fill, const ExportRequest& request, db::Connection& conn, const QDate& today)
{
    FormMFields fields(request, today);
    formb::Run r(fill, fields, conn);
    formb::readTaxpayer(r);
    readExtras(r, fields);
    fillForm(r, fields);
}

}  // namespace formm
