// Form B for the years up to 2007: the return's rows read, then the sections of the year's layout
// placed in the order of its pages. What each section holds is filled by fill_income.cpp,
// fill_computation.cpp, fill_particulars.cpp and fill_accounts.cpp.

#include "form_export/form_b/FillFormB.h"

#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillSections.h"
#include "form_export/form_b/FormBFields.h"
#include "law/forms.h"
#include "session/MainModule.h"
#include "shell/Progress.h"
#include "shell/lookups/MduOmbri.h"

#include <stdexcept>

namespace formb {

using formfill::ExportRequest;

namespace {

const QString kRefNoSql = RefNoSql();

}  // namespace

// -- Start and particulars ----------------------------------------------------------------------

void readTaxpayer(Run& r)
{
    r.f.s.profile = r.first(QStringLiteral("SELECT * FROM TAXP_PROFILE WHERE %1 = ?").arg(kRefNoSql), {r.ref()});
    if (!r.f.s.profile.exists())
        throw std::runtime_error(
            QStringLiteral("There is no taxpayer with the reference number %1.").arg(r.ref()).toStdString());
    TakeEmployerOfTheYear(r.db, r.f.s.profile, r.ref(), r.ya());
    r.f.s.computation = r.first(
        QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY"),
        {r.ref(), r.ya()});
    // An empty tax agent is no agent: the agent's fields are left out, the rest of the form goes on.
    bool numeric = false;
    const qint64 agent = r.f.request().taxAgentKey.trimmed().toLongLong(&numeric);
    if (numeric)
        r.f.s.agent = r.first(QStringLiteral("SELECT * FROM TAXA_PROFILE WHERE TA_KEY = ?"), {agent});
}

// Under a joint assessment raised in the taxpayer's own name the form shows the husband's or
// wife's type of income.
void spouseIncomeType(Run& r)
{
    const Record& p = r.f.s.profile;
    const QString gender = p.raw("TP_GENDER");
    const QString on = p.raw("TP_ASSESSMENTON");
    const bool ownName = (gender == QLatin1String("1") && on == QLatin1String("1")) ||
                         (gender == QLatin1String("2") && on == QLatin1String("2"));
    r.f.s.spouseIncomeType = p.raw("TP_TYPE_ASSESSMENT") == QLatin1String("1") && ownName
                                 ? p.text("TP_HW_TYPEOFINCOME")
                                 : QStringLiteral(" ");
}

// Whether the state of an address lies abroad: a blank without a state, "0" for a state of
// Malaysia, "1" for any other.
void stateAbroad(Run& r, const char* column, const QString& slot)
{
    const QString state = r.f.s.profile.raw(column).toUpper();
    if (state.trimmed().isEmpty())
        r.slot(slot, QStringLiteral(" "));
    else
        r.slot(slot, IsMalaysianState(r.db, state) ? QStringLiteral("0") : QStringLiteral("1"));
}

// -- The layout years ----------------------------------------------------------------------------

// The computation and other particulars of the years up to 2005 share their steps; the years
// differ in the pages, the sections the layout has, and a few rules.
void computationUpTo2005(Run& r, bool is2005)
{
    const FormBState& s = r.f.s;
    if (s.computation.exists()) {
        r.section(QStringLiteral("income"));
        gifts(r);
        r.section(QStringLiteral("totals"));
        reliefs(r);
        r.section(QStringLiteral("children"));
        r.f.s.figure = childrenStudying(r, is2005);
        // The total relief is the computation's own: the rows of children studying only show
        // the children the form has room for.
        if (!is2005)
            r.section(QStringLiteral("studying_total"));
        progress::SetValue(45);
        r.section(QStringLiteral("tax"));
        rebates(r);
        r.section(QStringLiteral("tax_payable"));
        r.section(QStringLiteral("losses"));
    }
    if (is2005)
        r.section(QStringLiteral("page_heads"));
    progress::SetValue(55);
}

void otherParticulars(Run& r, bool is2005)
{
    const bool withComputation = r.f.s.computation.exists();
    precedingYears(r);
    disposal(r);
    r.optionalSection(QStringLiteral("administrator_head"));
    r.section(QStringLiteral("administrator"));
    businessAllowances(r);
    if (is2005)
        r.section(withComputation ? QStringLiteral("pioneer") : QStringLiteral("pioneer_fill"));
    partnershipAllowances(r);
    nonResidents(r);
    furtherDeductions(r);
    r.optionalSection(QStringLiteral("incentives_head"));
    incentives(r);
    if (is2005)
        r.section(withComputation ? QStringLiteral("exempted") : QStringLiteral("exempted_fill"));
    progress::SetValue(70);
}

void fillUpTo2005(Run& r, bool is2005)
{
    r.section(QStringLiteral("declarant"));
    r.section(QStringLiteral("particulars"));
    progress::SetValue(15);
    businessLines(r, false);
    partnershipLines(r, false);
    progress::SetValue(25);
    computationUpTo2005(r, is2005);
    otherParticulars(r, is2005);
    profitLossAndBalanceSheet(r, AccountStyle{!is2005, false});

    r.section(QStringLiteral("declaration"));
    r.optionalSection(QStringLiteral("agent_head"));
    if (r.f.s.agent.exists())
        r.section(QStringLiteral("agent"));
    r.optionalSection(QStringLiteral("agent_date"));
    r.section(QStringLiteral("closing_head"));
    closingPage(r);
}

void fillFrom2006(Run& r)
{
    FormBState& s = r.f.s;
    spouseIncomeType(r);
    r.section(QStringLiteral("particulars"));
    stateAbroad(r, "TP_CURR_STATE", QStringLiteral("STATE_ABROAD_CORRESPONDENCE"));
    stateAbroad(r, "TP_COM_STATE", QStringLiteral("STATE_ABROAD_BUSINESS"));
    progress::SetValue(15);
    businessLines(r, true);
    partnershipLines(r, true);
    progress::SetValue(25);

    if (s.computation.exists()) {
        r.section(QStringLiteral("income"));
        gifts(r);
        // The total of gifts has no box on these forms; the value list keeps it.
        r.slot(QStringLiteral("GIFT_TOTAL"), formfill::WholeNumber(s.computation.amount("TC_DONATION_GIFT")));
        r.section(QStringLiteral("totals"));
        r.section(QStringLiteral("joint"));
        reliefs(r);
        childGrid(r);
        progress::SetValue(45);
        r.section(QStringLiteral("tax"));
        rebates(r);
        // Nor has the total of the deductions from the tax.
        r.slot(QStringLiteral("DEDUCTION_TOTAL"), formfill::TwoDecimals(s.computation.amount("TC_5")));
        r.section(QStringLiteral("tax_payable"));
    }
    r.section(QStringLiteral("page_heads"));
    progress::SetValue(55);

    precedingYears(r);
    r.section(QStringLiteral("administrator"));
    r.section(s.computation.exists() ? QStringLiteral("pioneer") : QStringLiteral("pioneer_fill"));
    businessAllowances(r);
    partnershipAllowances(r);
    r.section(QStringLiteral("nonresident_head"));
    nonResidents(r);
    furtherDeductions(r);
    incentives(r);
    progress::SetValue(70);

    profitLossAndBalanceSheet(r, AccountStyle{false, true});

    const int declaration = r.f.request().declarationKind;
    if (declaration == 1)
        r.section(QStringLiteral("declaration_own"));
    else if (declaration == 2)
        r.section(QStringLiteral("declaration_behalf"));
    if (s.agent.exists())
        r.section(QStringLiteral("agent"));
    closingPage(r);
}

void FillFormB(FormFill& fill, const ExportRequest& request, db::Connection& conn, const QDate& today)
{
    FormBFields fields(request, today);
    Run r(fill, fields, conn);
    readTaxpayer(r);
    if (fields.edition() == law::Edition::Before2005)
        fillUpTo2005(r, false);
    else if (fields.edition() == law::Edition::Of2005)
        fillUpTo2005(r, true);
    else
        fillFrom2006(r);
}

}  // namespace formb
