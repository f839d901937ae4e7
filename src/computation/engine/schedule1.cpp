// The part of the chargeable income taxed under Schedule 1 Part XIV: the chargeable income
// apportioned by the share of the qualifying employment income in the total gross income of
// every source.

#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/other_source_columns.h"
#include "law/law.h"
#include "platform/db/db.h"

namespace computation {

namespace statutory {

struct Schedule1Records {
    QString ref, ya;        // the taxpayer and year they were read for
    double employment = 0;  // E: the employment income subject to Schedule 1 Part XIV
    double total = 0;       // T: the total gross income of all sources
};

}  // namespace statutory

using namespace statutory;

namespace {

// A stored amount; a column without a value (or without a number) adds nothing.
double addend(const db::Recordset& rs, const char* column)
{
    return lenient(rs.text(loading::columnOf(rs, column)));
}

Schedule1Records readSchedule1Records(Worksheet& ws)
{
    // Selected by the reference number and year as the worksheet shows them.
    const QString ref = ws.text(Fig::txtRefNo);
    const QString ya = ws.text(Fig::txtYA);
    Schedule1Records r;
    r.ref = ref;
    r.ya = ya;

    using source_columns::Feeds;
    const source_columns::SourceDeclaration& employment = source_columns::kEmployment;
    static const char* const apportioned = source_columns::feeding(employment, Feeds::Schedule1Employment).name;
    static const char* const gross = source_columns::feeding(employment, Feeds::GrossIncome).name;
    db::Recordset emp = loading::readOnce(ws, loading::kEmploymentOfYear, {ya, ref});
    while (emp.next()) {
        r.employment += addend(emp, apportioned);
        r.total += addend(emp, gross);
    }

    // The sales of one account only, also when the taxpayer has accounts for several
    // companies in the year: the first entered.
    db::Recordset pl = loading::readOnce(ws, loading::kProfitLossOfYear, {ref, ya});
    if (pl.next())
        r.total += addend(pl, "PL_SALES");

    db::Recordset os = loading::readOnce(ws, loading::kOtherSourceOfYear, {ya, ref});
    if (os.next()) {
        // Exempt single-tier dividends (from YA 2014) are no gross income of the year.
        if (!law::dividendsExempt(ya))
            r.total += addend(os, source_columns::os::kGrossDividend);
        for (const char* c : source_columns::kOtherSourceGrossColumns)
            r.total += addend(os, c);
    }
    return r;
}

}  // namespace

void Calculate_Sch1ChargeableIncome(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    // The records do not change while the computation is loaded; the step runs at every change
    // of the chargeable income.
    if (!s.schedule1Records || s.schedule1Records->ref != ws.text(Fig::txtRefNo) ||
        s.schedule1Records->ya != ws.text(Fig::txtYA))
        s.schedule1Records = std::make_shared<Schedule1Records>(readSchedule1Records(ws));
    const Schedule1Records& r = *s.schedule1Records;

    if (r.total == 0) {
        ws.set(Fig::txtSch1Amount, QStringLiteral("0"));
    } else {
        const double chargeable = lenient(ws.text(Fig::txtChargeableIncome_1));
        ws.set(Fig::txtSch1Amount, whole(chargeable * (r.employment / r.total)));
    }
    s.Sch1EmploymentIncome = amount::general(r.employment);
    s.Sch1TotalIncome = amount::general(r.total);
}

QString Sch1EmploymentIncome(const Worksheet& ws)
{
    return ws.statutory->Sch1EmploymentIncome;
}

QString Sch1TotalIncome(const Worksheet& ws)
{
    return ws.statutory->Sch1TotalIncome;
}

}  // namespace computation
