#include "form_export/form_be/FillFormBE.h"

#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillSections.h"
#include "form_export/form_be/FormBEFields.h"
#include "shell/MainModule.h"
#include "shell/Progress.h"

namespace formbe {

using formfill::ExportRequest;
using formfill::FormFill;

namespace {

// 2006 and 2007: pages 3 to 7, with the value list.
void fillFrom2006(formb::Run& r)
{
    formb::FormBState& s = r.f.s;
    formb::spouseIncomeType(r);
    r.section(QStringLiteral("particulars"));
    progress::SetValue(30);
    if (s.computation.exists()) {
        r.section(QStringLiteral("income"));
        formb::gifts(r);
        // The total of gifts has no box; the value list keeps it.
        r.slot(QStringLiteral("GIFT_TOTAL"), formfill::WholeNumber(s.computation.amount("TC_DONATION_GIFT")));
        r.section(QStringLiteral("totals"));
        progress::SetValue(40);
        formb::reliefs(r);
        formb::childGrid(r);
        progress::SetValue(60);
        r.section(QStringLiteral("tax"));
        formb::rebates(r);
        // Nor has the total of the deductions from the tax.
        r.slot(QStringLiteral("DEDUCTION_TOTAL"), formfill::TwoDecimals(s.computation.amount("TC_5")));
        r.section(QStringLiteral("tax_payable"));
    }
    progress::SetValue(80);
    formb::precedingYears(r);
    r.section(QStringLiteral("administrator"));
    progress::SetValue(90);
    r.section(QStringLiteral("page_heads"));
    const int declaration = r.f.request().declarationKind;
    if (declaration == 1)
        r.section(QStringLiteral("declaration_own"));
    else if (declaration == 2)
        r.section(QStringLiteral("declaration_behalf"));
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
    fill.enterSection(QStringLiteral("start"));
    formb::readTaxpayer(r);
    fillFrom2006(r);
}

void RegisterFormBEFills()
{
    formfill::RegisterFill(formfill::FormKind::BE, QStringLiteral("2007"),
                           [](FormFill& fill, const ExportRequest& request) {
                               FillFormBE(fill, request, gConnMain, QDate::currentDate());
                           });
}

}  // namespace formbe
