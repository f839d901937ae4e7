// Stage 4 of a load: employment and other-source income gathered again from the source
// records, so that a recomputation always reflects them. A non-resident's interest, royalty,
// section 4A income and the other gains without section 110 lines are income at other rates.

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/source_amounts.h"
#include "computation/engine/statutory.h"
#include "law/law.h"

#include <cmath>

namespace computation {

using namespace loading;

namespace {

QString whole(double v)
{
    return amount::formatWhole(v);
}

void gatherEmployment(Worksheet& ws, const QString& ya, const QString& refNo)
{
    db::Recordset rs = readOnce(ws, kEmploymentOfYear, {ya, refNo});
    // Read as the employment view reads them: an amount that is no amount stops the computation,
    // which never takes the readable rows' sum, or none, for the taxpayer's employment income.
    SourceAmounts amounts;
    const double sum = employmentIncomeOf(rs, amounts);
    amounts.refuseUnreadable();
    ws.gEmploymentIncomeGross = sum;
    ws.set(Fig::txtEmployment, whole(sum));
    CAlEmploymentIncome(ws);
}

// The taxpayer's share of his partnerships' dividends and other income and of the tax deducted
// from them, on top of his own other-source income. A non-resident's share is his income as
// well: it is taxed with his chargeable income at the rate of a non-resident (his own interest
// and royalties, received from their payers, are the income taxed at other rates).
void addPartnershipShares(Worksheet& ws)
{
    const Worksheet::PartnershipShares& p = ws.PartnershipOtherIncome;
    auto add = [&](Fig figure, double share) {
        if (share != 0)
            ws.set(figure, whole(ws.value(figure) + share));
    };
    const QString ya = ws.text(Fig::txtYA);
    // A single-tier dividend (from YA 2014) is exempt, and carries no tax to set off under
    // section 110.
    if (!law::dividendsExempt(ya))
        add(Fig::txtDividend, p.dividend);
    if (p.dividendTax != 0 && law::dividendsCarryTaxCredit(ya)) {
        const double tax = ws.Sec110Dividend.gathered + p.dividendTax;
        setGathered(ws, Fig::txtSec110Dividend, ws.Sec110Dividend, tax, amount::formatTwo(tax));
    }
    // Figures the user may also type: the share found now takes the place of the share the last
    // computation stored, and what the user typed stays.
    auto replaceShare = [&](Fig figure, Fig part, double share) {
        const double before = ws.value(part);
        if (share != before)
            ws.set(figure, whole(ws.value(figure) - before + share));
        ws.set(part, whole(share));
    };
    replaceShare(Fig::txtProspecting, Fig::txtProspectingPartnership, p.prospecting);
    replaceShare(Fig::txtQualifyAgri, Fig::txtQualifyAgriPartnership, p.agriculture);
    replaceShare(Fig::txtAddition43, Fig::txtAddition43Partnership, p.addition43);
    add(Fig::txtInterest, p.interest);
    add(Fig::txtRentalRoyalty, p.rentRoyalty);
    add(Fig::txtOtherGain, p.otherIncome);
    if (p.sec110Tax != 0) {
        ws.Sec110OthersTotal += p.sec110Tax;
        if (!ws.Sec110OthersByHand)
            ws.set(Fig::txtSec110Others, amount::formatTwo(ws.Sec110OthersTotal));
    }
}

void gatherOtherSource(Worksheet& ws, const QString& ya, const QString& refNo);

}  // namespace

void GatherEmploymentAndOtherSourceIncome(Worksheet& ws)
{
    const QString ya = ws.text(Fig::txtYA).trimmed();
    const QString refNo = ws.text(Fig::txtRefNo).trimmed();
    gatherEmployment(ws, ya, refNo);
    gatherOtherSource(ws, ya, refNo);
    addPartnershipShares(ws);
}

namespace {

// The figures of the other sources start at "0" at every gathering.
void resetOtherSourceFigures(Worksheet& ws, const QString& ya)
{
    for (Fig f : {Fig::txtDividend, Fig::txtInterest, Fig::txtRentalRoyalty, Fig::txtPension, Fig::txtOtherGain,
                  Fig::txtSec4A, Fig::txtGrossIncome})
        ws.set(f, QStringLiteral("0"));
    // Single-tier dividends (from YA 2014) have no tax to set off: the set-off takes nothing, not
    // even one typed before.
    ws.setLocked("txtSec110Dividend", !law::dividendsCarryTaxCredit(ya));
    if (!law::dividendsCarryTaxCredit(ya))
        ws.Sec110Dividend = {};
    // A set-off the user typed over the records' stays as he stored it; the records' total is
    // still gathered, for the save to tell the two apart.
    if (!ws.Sec110OthersByHand)
        ws.set(Fig::txtSec110Others, QStringLiteral("0"));
    setGathered(ws, Fig::txtSec110Dividend, ws.Sec110Dividend, 0, QStringLiteral("0"));
}

void gatherOtherSource(Worksheet& ws, const QString& ya, const QString& refNo)
{
    resetOtherSourceFigures(ws, ya);
    db::Recordset os = readOnce(ws, kOtherSourceOfYear, {ya, refNo});
    if (!os.next())
        return;
    ws.OtherSourceKey = os.integer(QStringLiteral("OS_KEY"));

    // A source amount that is NULL leaves its figure at "0"; one that is no amount stops the
    // computation, naming it.
    SourceAmounts amounts;
    using source_columns::Feeds;
    const auto fed = [](Feeds f) { return otherSourceColumn(f); };
    amounts.check(
        os, kOtherSourceTable,
        {fed(Feeds::RentalIncome), fed(Feeds::Royalties), fed(Feeds::Interest), fed(Feeds::OtherGains),
         fed(Feeds::Sec4AIncome), fed(Feeds::Dividends), fed(Feeds::DividendTaxDeducted), fed(Feeds::Pensions)});
    amounts.refuseUnreadable();
    auto setWhole = [&](Fig figure, std::optional<double> v) {
        if (v)
            ws.set(figure, whole(*v));
    };
    const auto rental = amountOf(os, fed(Feeds::RentalIncome));
    const auto royalty = amountOf(os, fed(Feeds::Royalties));
    const auto interest = amountOf(os, fed(Feeds::Interest));
    const auto otherGains = amountOf(os, fed(Feeds::OtherGains));
    const auto sec4a = amountOf(os, fed(Feeds::Sec4AIncome));

    if (ws.IsNonResident) {
        ws.set(Fig::txtInterest, QStringLiteral("0"));
        setWhole(Fig::txtRentalRoyalty, rental);
        ws.set(Fig::txtOtherGain, amount::general(Calculate_Sec110OtherGains(ws)));
        ws.setEnabled("cmdView(3)", false);
        ws.setEnabled("cmdView(7)", false);
        if (sec4a && otherGains && royalty && interest)
            ws.set(Fig::txtGrossIncome,
                   whole(*sec4a + ((*otherGains - ws.value(Fig::txtOtherGain)) + (*royalty + *interest))));
    } else {
        // The deductions of that record, the first by key.
        db::Recordset lines = takeReadAhead(ws, kSec110OfYear, {ya, refNo});
        while (lines.next())
            if (const auto v = amountOf(lines, "SEC_AMOUNT"))
                ws.Sec110OthersTotal += *v;
        if (ws.Sec110OthersTotal != 0 && !ws.Sec110OthersByHand)
            ws.set(Fig::txtSec110Others, amount::formatTwo(ws.Sec110OthersTotal));
        setWhole(Fig::txtInterest, interest);
        // Added up as the view of the rents and royalties adds them up: a blank one is none.
        setWhole(Fig::txtRentalRoyalty, otherSourceIncomeOf(os, amounts, {Feeds::RentalIncome, Feeds::Royalties}));
        setWhole(Fig::txtOtherGain, otherGains);
        setWhole(Fig::txtSec4A, sec4a);
    }

    // Single-tier dividends (from YA 2014) are exempt: the record keeps them as entered, and the
    // income counts none of them.
    if (const auto dividends = amountOf(os, fed(Feeds::Dividends)); dividends && !law::dividendsExempt(ya))
        ws.set(Fig::txtDividend, whole(std::trunc(*dividends)));
    if (const auto deducted = amountOf(os, fed(Feeds::DividendTaxDeducted));
        deducted && law::dividendsCarryTaxCredit(ya))
        setGathered(ws, Fig::txtSec110Dividend, ws.Sec110Dividend, *deducted, amount::formatTwo(*deducted));
    setWhole(Fig::txtPension, amountOf(os, fed(Feeds::Pensions)));
}

}  // namespace

}  // namespace computation
