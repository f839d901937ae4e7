#include "form_export/form_be/FillFormBE.h"

#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillSections.h"
#include "form_export/form_be/FormBEFields.h"
#include "shell/Progress.h"

#include <optional>

namespace formbe {

using formfill::ExportRequest;
using formfill::FormFill;

namespace {

// The computation part of every year: income, gifts, totals, reliefs, children, tax and rebates.
// Up to 2005 the form counts the children under 18 and those studying line by line; from 2006
// it has the child relief grid, and the value list keeps the totals that have no box.
void computation(formb::Run& r, bool upTo2005)
{
    formb::FormBState& s = r.f.s;
    r.section(QStringLiteral("income"));
    formb::gifts(r);
    if (!upTo2005)
        r.slot(QStringLiteral("GIFT_TOTAL"), formfill::WholeNumber(s.computation.amount("TC_DONATION_GIFT")));
    r.section(QStringLiteral("totals"));
    progress::SetValue(40);
    formb::reliefs(r);
    progress::SetValue(50);
    if (upTo2005) {
        r.section(QStringLiteral("children"));
        // Up to 2004 the children at half the rate follow those at the full rate down one list;
        // in 2005 they stand in a column of their own.
        const bool oneList = r.f.edition() < law::Edition::Of2005;
        formb::childrenStudying(r, oneList);
    } else {
        formb::childGrid(r);
    }
    progress::SetValue(60);
    r.section(QStringLiteral("tax"));
    formb::rebates(r);
    progress::SetValue(70);
    if (!upTo2005)
        r.slot(QStringLiteral("DEDUCTION_TOTAL"), formfill::TwoDecimals(s.computation.amount("TC_5")));
    r.section(QStringLiteral("tax_payable"));
    progress::SetValue(80);
}

void fillForm(formb::Run& r, bool upTo2005)
{
    formb::FormBState& s = r.f.s;
    if (!upTo2005)
        formb::spouseIncomeType(r);
    // Up to 2004 the declaration stands first in the layout; it reads the profile only.
    r.optionalSection(QStringLiteral("declarant"));
    r.section(QStringLiteral("particulars"));
    progress::SetValue(30);
    if (s.computation.exists())
        computation(r, upTo2005);
    formb::precedingYears(r);
    if (upTo2005)
        formb::disposal(r);
    r.section(QStringLiteral("administrator"));
    progress::SetValue(90);
    r.section(QStringLiteral("page_heads"));
    if (upTo2005) {
        r.optionalSection(QStringLiteral("declaration"));
    } else {
        const int declaration = r.f.request().declarationKind;
        if (declaration == 1)
            r.section(QStringLiteral("declaration_own"));
        else if (declaration == 2)
            r.section(QStringLiteral("declaration_behalf"));
    }
    r.section(s.agent.exists() ? QStringLiteral("agent") : QStringLiteral("agent_fill"));
    r.section(QStringLiteral("date"));
    formb::closingPage(r);
    progress::SetValue(100);
}

}  // namespace

void FillFormBE(FormFill& fill, const ExportRequest& request, db::Connection& conn, const QDate& today)
{
    FormBEFields fields(request, today);
    formb::Run r(fill, fields, conn);
    formb::readTaxpayer(r);
    fillForm(r, fields.edition() <= law::Edition::Of2005);
}

}  // namespace formbe
