// Part of stage 7 of a load: under combined assessment, the income that the husband's or
// wives' stored computations transfer to the taxpayer, and their dividend tax set-off. The
// further spouses' reference numbers are bound as parameters, one per spouse.

#include "computation/engine/loading.h"
#include "computation/engine/loading_util.h"
#include "computation/schema/other_source_columns.h"
#include "law/law.h"
#include "platform/db/group_writer.h"

namespace computation {

using namespace loading;

namespace {

// Income transferred in, as the spouses' computations last stored it.
double incomeTransferredIn(Worksheet& ws, const QString& spouse, const QString& ya, const db::Params& othersParams)
{
    double total = 0;
    db::Recordset own = ws.db().query(
        QStringLiteral(
            "SELECT TC_INCOME_TRANSFER_TO_HW FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY"),
        {spouse, ya});
    if (own.next())
        if (const auto v = amountOf(own, "TC_INCOME_TRANSFER_TO_HW"))
            total = *v;
    if (!othersParams.isEmpty()) {
        db::Recordset rs =
            ws.db().query(QStringLiteral("SELECT TC_INCOME_TRANSFER_TO_HW FROM TAX_COMPUTATION WHERE TC_REF_NO IN (") +
                              placeholders(othersParams.size()) + QStringLiteral(") AND TC_YA = ?"),
                          othersParams + db::Params{ya});
        while (rs.next())
            if (const auto v = amountOf(rs, "TC_INCOME_TRANSFER_TO_HW"))
                total += *v;
    }
    return total;
}

// The tax deducted from the spouses' dividends, added to the set-off. A single-tier dividend
// carries no tax to set off.
void addSpousesDividendTax(Worksheet& ws, const QString& spouse, const QString& ya, const db::Params& othersParams)
{
    auto addDividendTax = [&](db::Recordset& rs) {
        if (rs.isNull(QStringLiteral("OS_DV_REGROSS_Y")) || !law::dividendsCarryTaxCredit(ya))
            return;
        if (const auto v = amountOf(rs, "OS_DV_TAX_DEDUCTION")) {
            const double tax = ws.Sec110Dividend.gathered + *v;
            setGathered(ws, Fig::txtSec110Dividend, ws.Sec110Dividend, tax, amount::formatTwo(tax));
        }
    };
    db::Recordset spouseOs = ws.db().query(
        source_columns::recordsOfYear(source_columns::kOtherSource, "OS_DV_REGROSS_Y, OS_DV_TAX_DEDUCTION"),
        {ya, spouse});
    if (spouseOs.next())
        addDividendTax(spouseOs);
    if (!othersParams.isEmpty()) {
        db::Recordset rs = ws.db().query(QStringLiteral("SELECT OS_DV_REGROSS_Y, OS_DV_TAX_DEDUCTION FROM "
                                                        "%1 WHERE OS_YA = ? AND OS_REF_NO IN (")
                                                 .arg(QLatin1String(source_columns::kOtherSource.table())) +
                                             placeholders(othersParams.size()) + QStringLiteral(") ORDER BY OS_KEY"),
                                         db::Params{ya} + othersParams);
        while (rs.next())
            addDividendTax(rs);
    }
}

}  // namespace

void LoadSpouseTransfers(Worksheet& ws)
{
    const AssessmentBasisState& basis = ws.AssessmentBasis;
    const QString spouse = basis.SpouseRefNo.trimmed();
    if (!basis.IsCombinedAssessment || spouse.isEmpty())
        return;
    const QString ya = ws.text(Fig::txtYA).trimmed();
    db::Params othersParams;
    for (const QString& r : basis.OtherSpouseRefList)
        othersParams << r;

    // The husband's or wife's computation of the year may still be held with the rows of the
    // group it was worked in (a year end of the office): it is written before it is read.
    if (db::GroupWriter* writer = ws.db().groupWriter())
        writer->sendIfHeld(QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_REF_NO"),
                           QStringList{spouse} + basis.OtherSpouseRefList);
    const double total = incomeTransferredIn(ws, spouse, ya, othersParams);
    setGathered(ws, Fig::txtIncomeTransferFrom, ws.IncomeTransferFrom, total, amount::formatWhole(total));

    // The dividend tax follows the dividends to the spouse in whose name the assessment is raised
    // (also one typed here: the set-off is then the spouse's to claim).
    if (basis.AssessedPerson != QLatin1String(kSelf)) {
        ws.Sec110Dividend = {};
        ws.set(Fig::txtSec110Dividend, QStringLiteral("0.00"));
        return;
    }
    addSpousesDividendTax(ws, spouse, ya, othersParams);
}

}  // namespace computation
