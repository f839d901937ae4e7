// From total income to the balance of tax: reliefs, chargeable income with the special relief,
// the tax by the scale or the other rates, rebates, set-offs, tax payable and the balance.

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/chain.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory.h"
#include "law/captions.h"
#include "law/law.h"
#include "law/reliefs.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace computation {

namespace {

QString whole(double v)
{
    return amount::formatWhole(v);
}

QString two(double v)
{
    return amount::formatTwo(v);
}

// An amount of the working record read where the step has no guard.
double cellValue(const Worksheet& ws, const QString& text, const char* what)
{
    const std::optional<double> v = ws.amountOfText(text);
    if (!v)
        throw ComputationError(QStringLiteral("Type mismatch: %1 holds \"%2\", which is not a number")
                                   .arg(QString::fromLatin1(what), text));
    return *v;
}

}  // namespace

bool IsReliefTotalLine(int line)
{
    return line == law::kSelfLine || (line >= law::kChildBelow18Line && line <= law::kOtherReliefsLine);
}

double ReliefTotal(const QString& ya, const law::SpouseBasis& basis, const std::function<double(int line)>& amountOf)
{
    double total = 0;
    for (int n = 0; n < law::kReliefLines; ++n)
        if (law::reliefCounts(ya, n, basis))
            total += amountOf(n);
    return total;
}

law::SpouseBasis ReliefBasisOf(const Worksheet& ws)
{
    const AssessmentBasisState& a = ws.AssessmentBasis;
    law::SpouseBasis b;
    // Without a profile the loading reads no basis: every line as it stands.
    if (a.AssessedPerson.isEmpty())
        return b;
    b.known = true;
    b.gender = a.TaxpayerGender == QLatin1String("Male")     ? law::SpouseBasis::Gender::Male
               : a.TaxpayerGender == QLatin1String("Female") ? law::SpouseBasis::Gender::Female
                                                             : law::SpouseBasis::Gender::Unknown;
    b.maritalStatus = a.MaritalStatus.trimmed();
    b.assessmentType = a.AssessmentType.trimmed();
    b.forTheSpouse = a.IsCombinedAssessment && a.AssessedPerson == QLatin1String(kHusbandWife);
    return b;
}

ReliefsByLaw GiveReliefLimitsOf(const QString& ya, const std::array<std::optional<double>, law::kReliefLines>& stored)
{
    const law::ReliefYear& yearLines = law::reliefYear(ya);
    ReliefsByLaw r;
    for (int n = 0; n < law::kReliefLines; ++n) {
        const auto i = static_cast<size_t>(n);
        r.given[i] = stored[i].value_or(0);
        // The lines the user types, and the premium totals (which the premium lists limit when
        // typed, but a row an older version or an import stored is not): each within the law of
        // the year. A line that holds no amount is left for the sum to refuse.
        const bool premium = std::ranges::find(law::kPremiumLines, n) != std::end(law::kPremiumLines);
        r.held[i] = (premium || !IsReliefTotalLine(n)) && yearLines.lines[i].inYear && stored[i];
    }
    // Each line by its own limit first, then the second of two lines within one limit by what
    // the first leaves.
    using Why = ReliefsByLaw::Why;
    for (int n = 0; n < law::kReliefLines; ++n) {
        const auto i = static_cast<size_t>(n);
        if (!r.held[i])
            continue;
        r.given[i] = law::reliefWithinItsLimit(ya, n, r.given[i]);
        r.why[i] = law::reliefAllOrNothing(n) ? Why{Why::AllOrNothing} : Why{Why::OwnLimit, r.given[i]};
    }
    for (const law::SharedReliefLimit& shared : law::sharedReliefLimits(ya)) {
        const auto first = static_cast<size_t>(shared.first);
        const auto second = static_cast<size_t>(shared.second);
        if (!r.held[second] || r.given[first] + r.given[second] <= shared.limit)
            continue;
        r.given[second] = std::max(0.0, shared.limit - r.given[first]);
        r.why[second] = Why{Why::SharedLimit, shared.limit, shared.first, r.given[first]};
    }
    for (int n = 0; n < law::kReliefLines; ++n) {
        const auto i = static_cast<size_t>(n);
        r.changed[i] = r.held[i] && r.given[i] != *stored[i];
    }
    return r;
}

void GiveReliefLimits(Worksheet& ws)
{
    if (ws.IsNonResident)
        return;
    const QString ya = ws.text(Fig::txtYA);
    const QString year = ya.trimmed();
    ComputationRecord& rec = ws.gCurComputation;
    auto cell = [&rec](int line) -> QString& {
        return rec.ReliefRows[static_cast<size_t>(law::reliefRow(line))][ComputationRecord::Amount];
    };
    std::array<std::optional<double>, law::kReliefLines> stored;
    const law::SpouseBasis basis = ReliefBasisOf(ws);
    // A relief for a husband or wife the law does not give the taxpayer is kept as it stands,
    // and takes no part in a limit it would share.
    for (int n = 0; n < law::kReliefLines; ++n)
        if (law::reliefRefusal(ya, n, basis).isEmpty())
            stored[static_cast<size_t>(n)] = ws.amountOfText(cell(n));
    const ReliefsByLaw r = GiveReliefLimitsOf(ya, stored);
    using Why = ReliefsByLaw::Why;
    bool changed = false;
    for (int n = 0; n < law::kReliefLines; ++n) {
        const auto i = static_cast<size_t>(n);
        if (!r.changed[i])
            continue;
        // Why a line is given less: by its own limit (the figure it gives), or by the limit it
        // shares with another line.
        const Why& w = r.why[i];
        const QString because =
            w.kind == Why::AllOrNothing ? QStringLiteral("but YA %1 gives it in full or not at all").arg(year)
            : w.kind == Why::OwnLimit   ? QStringLiteral("above its limit of %1 in YA %2").arg(whole(w.limit), year)
            : w.kind == Why::SharedLimit
                ? QStringLiteral("but with %1 of %2 it passes their limit of %3 in YA %4")
                      .arg(law::reliefName(ya, w.first), whole(w.firstGiven), whole(w.limit), year)
                : QString();
        ws.ReliefsGiven << QStringLiteral("%1 of %2 is stored, %3: %4 is given.")
                               .arg(law::reliefName(ya, n), whole(*stored[i]), because, whole(r.given[i]));
        cell(n) = whole(r.given[i]);
        changed = true;
    }
    if (changed)
        ws.changed("gCurComputation");
}

double ComputerRebateGiven(const QString& ya, bool nonResident, double stored)
{
    if (stored <= 0)
        return stored;
    if (!law::hasComputerRebate(ya) || nonResident)
        return 0;
    return std::min(stored, law::computerRebateLimit(ya));
}

void CalcChargeableIncome(Worksheet& ws)
{
    ws.numericGuard(Fig::txtTotalIncomeAll);
    ws.numericGuard(Fig::txtRelief);
    const QString ya = ws.text(Fig::txtYA);
    // A line is noted each time it is given less than is stored.
    const qsizetype notesBefore = ws.ReliefsGiven.size();
    GiveReliefLimits(ws);
    const bool linesSettled = ws.ReliefsGiven.size() == notesBefore;
    // A line the year does not have counts in no total; what was stored for it is named.
    const double reliefs = ReliefTotal(ya, ReliefBasisOf(ws), [&](int line) {
        return cellValue(
            ws, ws.gCurComputation.ReliefRows[static_cast<size_t>(law::reliefRow(line))][ComputationRecord::Amount],
            "a relief line");
    });
    const QString relief = ws.IsNonResident ? QStringLiteral("0") : whole(reliefs);
    // The total of the reliefs runs this step again when it changes; when the lines came through
    // the limits unchanged, that run would find them so again and write what the rest of this
    // one writes, so the step goes on by itself. Lines given less are looked at once more.
    if (linesSettled)
        ws.setLeaving(Fig::txtRelief, relief, CalcChargeableIncome);
    else
        ws.set(Fig::txtRelief, relief);
    ws.set(Fig::lblLawNotice, LawNotice(ws));

    // The three chargeable-income figures have one rule, the tax on them, which reads the second
    // alone: a run of it from a change of the first reads the second as it stood before, and a run
    // from the third comes after one from the second, from the same figures. Each write leaves the
    // rule out, and it runs once after the last of them when any of them changed; nothing else it
    // reads is written in between. Where the worksheet holds the rules back, the writes are made
    // as they always are.
    const bool together = !ws.holdsRules(Fig::txtChargeableIncome_0) &&
                          !ws.holdsRules(Fig::txtChargeableIncome_1) && !ws.holdsRules(Fig::txtChargeableIncome_2);
    bool chargeableChanged = false;
    const auto setChargeable = [&](Fig figure, const QString& text) {
        if (!together) {
            ws.set(figure, text);
            return;
        }
        const std::uint64_t before = ws.figureChanges();
        ws.setLeaving(figure, text, CalcTaxOfChargeableIncome);
        chargeableChanged = chargeableChanged || ws.figureChanges() != before;
    };
    setChargeable(Fig::txtChargeableIncome_0, whole(ws.value(Fig::txtTotalIncome_1) +
                                                    ws.value(Fig::txtIncomeTransferFrom) - ws.value(Fig::txtRelief)));
    if (ws.value(Fig::txtChargeableIncome_0) < 0)
        setChargeable(Fig::txtChargeableIncome_0, QStringLiteral("0"));

    const double c0 = ws.value(Fig::txtChargeableIncome_0);
    const double special = law::specialRelief(ya);
    if (special > 0 && !ws.IsNonResident) {
        ws.setVisible("txtAggIncomeSR", true);
        if (ws.value(Fig::txtAggregateIncome_1) <= law::kSpecialReliefIncomeLimit) {
            ws.set(Fig::txtAggIncomeSR, whole(special));
            const double c1 = c0 - special;
            setChargeable(Fig::txtChargeableIncome_1, c1 > 0 ? whole(c1) : QStringLiteral("0"));
        } else {
            ws.set(Fig::txtAggIncomeSR, QStringLiteral("0"));
            setChargeable(Fig::txtChargeableIncome_1, whole(c0));
        }
    } else {
        // A year without the relief stores none, whatever an earlier computation of it held.
        ws.setVisible("txtAggIncomeSR", false);
        ws.set(Fig::txtAggIncomeSR, QStringLiteral("0"));
        setChargeable(Fig::txtChargeableIncome_1, whole(c0));
    }
    setChargeable(Fig::txtChargeableIncome_2, ws.text(Fig::txtChargeableIncome_1));
    if (chargeableChanged)
        CalcTaxOfChargeableIncome(ws);
    ws.lastChargeableRun = {ws.lastChargeableRun.runs + 1, ws.figureChanges(), linesSettled};
}

QString LawNotice(const Worksheet& ws)
{
    const QString ya = ws.text(Fig::txtYA);
    QStringList notes;
    const QString notHeld = law::notice(ya);
    if (!notHeld.isEmpty())
        notes << notHeld;
    notes << ws.ReliefsGiven;
    const law::ReliefYear& yearLines = law::reliefYear(ya);
    const law::SpouseBasis basis = ReliefBasisOf(ws);
    if (!ws.IsNonResident)
        for (int k = 1; k <= law::kReliefLines; ++k) {
            const QString& stored = ws.gCurComputation.ReliefRows[static_cast<size_t>(k)][ComputationRecord::Amount];
            const std::optional<double> v = ws.amountOfText(stored);
            if (!v || *v == 0)
                continue;
            if (!yearLines.lines[static_cast<size_t>(k - 1)].inYear)
                notes << QStringLiteral("%1 of %2 is stored, but YA %3 has no such relief: it is not counted.")
                             .arg(law::reliefName(ya, k - 1), whole(*v), ya.trimmed());
            else if (const QString why = law::reliefRefusal(ya, k - 1, basis); !why.isEmpty())
                notes << QStringLiteral("%1 of %2 is stored, but %3: it is not counted, nor the rebate for a husband "
                                        "or wife with it.")
                             .arg(law::reliefName(ya, k - 1), whole(*v), why);
        }
    return notes.join(QLatin1Char(' '));
}

void keepScaleBands(Worksheet& ws, db::Recordset& rs, const QString& year)
{
    ws.scaleBands.clear();
    rs.moveFirst();
    if (!rs.eof()) {
        // Each column found once for all the bands, in the order the bands read them.
        const int incomeFirst = loading::requiredColumn(rs, QStringLiteral("TC_CHARGEABLE_INCOME_FIRST"));
        const int incomeNext = loading::requiredColumn(rs, QStringLiteral("TC_CHARGEABLE_INCOME_NEXT"));
        const int taxFirst = loading::requiredColumn(rs, QStringLiteral("TC_TAX_FIRST"));
        const int rateFirst = loading::requiredColumn(rs, QStringLiteral("TC_RATE_FIRST"));
        const int rateNext = loading::requiredColumn(rs, QStringLiteral("TC_RATE_NEXT"));
        const int status = loading::requiredColumn(rs, QStringLiteral("TC_ROWSTATUS"));
        for (; !rs.eof(); rs.next())
            ws.scaleBands.push_back({loading::numberAt(rs, incomeFirst), loading::numberAt(rs, incomeNext),
                                     loading::numberAt(rs, taxFirst), loading::numberAt(rs, rateFirst),
                                     loading::numberAt(rs, rateNext),
                                     rs.text(status).remove(QLatin1Char(' ')) == QLatin1String("L")});
    }
    ws.scaleBandsYear = year;
    ws.scaleBandsRead = true;
}

std::optional<TaxScaleBand> findScaleBand(Worksheet& ws, double x)
{
    const QString year = ws.text(Fig::txtYA).trimmed();
    if (!ws.scaleBandsRead || ws.scaleBandsYear != year) {
        db::Recordset rs = ws.db().query(
            QStringLiteral("SELECT TC_CHARGEABLE_INCOME_FIRST, TC_CHARGEABLE_INCOME_NEXT, TC_TAX_FIRST, TC_RATE_FIRST, "
                           "TC_RATE_NEXT, TC_ROWSTATUS FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = ? ORDER BY TC_BAND_NO"),
            {year});
        keepScaleBands(ws, rs, year);
    }
    for (const TaxScaleBand& b : ws.scaleBands)
        if (b.holds(x))
            return b;
    return std::nullopt;
}

void GiveComputerRebateLimit(Worksheet& ws)
{
    QString& cell = ws.gCurComputation.RebateRows[kComputerRebateLine][ComputationRecord::RebateAmount];
    const std::optional<double> stored = ws.amountOfText(cell);
    if (!stored || *stored <= 0)
        return;
    const QString ya = ws.text(Fig::txtYA);
    const QString year = ya.trimmed();
    const QString name = law::rebateLabel(kComputerRebateLine);
    const bool open = law::hasComputerRebate(ya) && !ws.IsNonResident;
    const double limit = law::computerRebateLimit(ya);
    const double given = ComputerRebateGiven(ya, ws.IsNonResident, *stored);
    if (given == *stored)
        return;
    ws.ReliefsGiven << (open ? QStringLiteral("The rebate for %1 of %2 is stored, above its limit of %3 in YA %4: %3 "
                                              "is given.")
                                   .arg(name, whole(*stored), whole(limit), year)
                             : QStringLiteral("The rebate for %1 of %2 is stored, but YA %3 gives no such rebate%4: "
                                              "0 is given.")
                                   .arg(name, whole(*stored), year,
                                        ws.IsNonResident ? QStringLiteral(" to a non-resident") : QString()));
    cell = whole(given);
    ws.set(Fig::lblLawNotice, LawNotice(ws));
}

namespace {

// A non-resident's tax: the income split into rows by rate, each taxed at its rate.
void TaxOfNonResident(Worksheet& ws)
{
    ComputationRecord& rec = ws.gCurComputation;
    ws.set(Fig::txtPreferentialTax, QStringLiteral("0.00"));
    ws.set(Fig::txtSch1Tax, two(ws.value(Fig::txtSch1Amount) * (ws.value(Fig::txtSch1Rate) / 100)));
    Calculate_IncomeAtOtherRates(ws);
    // Every partial sum is rounded to the sen, as the rows' taxes are shown.
    double s = 0;
    for (const RateRow& row : rec.OtherRateRows)
        s = amount::round(s + cellValue(ws, row[ComputationRecord::Tax], "the tax of a rate row"), 2);
    // The rate rows leave out the part of the income taxed under Schedule 1 Part XIV (row 0
    // deducts it), so its tax at its own rate is added here, as it is for a resident.
    ws.set(Fig::txtTotalIncomeTax, two(amount::round(s + ws.value(Fig::txtSch1Tax), 2)));
}

// A resident's tax on the scale of the year: the band that takes the chargeable income (less
// the Schedule 1 income, taxed at its own rate).
void TaxOnTheScale(Worksheet& ws, double chargeable)
{
    const double x = chargeable - ws.value(Fig::txtSch1Amount);
    const auto band = findScaleBand(ws, x);
    // The figures of an earlier chargeable income must never stand as the tax of this one.
    if (!band)
        throw ComputationError(QStringLiteral("No band of the scale of tax charged of %1 takes the chargeable "
                                              "income %2: the scale must be mended before this computation")
                                   .arg(ws.text(Fig::txtYA).trimmed(), whole(x)));
    ws.set(Fig::txtPreferentialTax, QStringLiteral("0.00"));
    ws.set(Fig::txtOnTheFirstAmount, whole(band->incomeFirst - 1));
    // A band that starts at 0 or 1 has nothing "on the first": the whole amount is.
    if (ws.value(Fig::txtOnTheFirstAmount) <= 0)
        ws.set(Fig::txtOnTheFirstAmount, amount::general(x));
    ws.set(Fig::txtOnTheBalAmount, whole(x - ws.value(Fig::txtOnTheFirstAmount)));
    ws.set(Fig::txtOnTheBalanceRate, amount::general(band->rateNext));
    ws.set(Fig::txtOnTheFirstTax, two(band->taxFirst * (band->rateFirst / 100)));
    ws.set(Fig::txtOnTheBalanceTax, two(ws.value(Fig::txtOnTheBalAmount) * (band->rateNext / 100)));
    ws.set(Fig::txtSch1Tax, two(ws.value(Fig::txtSch1Amount) * (ws.value(Fig::txtSch1Rate) / 100)));
    ws.set(Fig::txtTotalIncomeTax,
           two(ws.value(Fig::txtOnTheFirstTax) + ws.value(Fig::txtOnTheBalanceTax) + ws.value(Fig::txtSch1Tax)));
}

// Rebates: lines 1 and 2 are worked out afresh; lines 3 to 5 are what was entered.
void RebatesOfTheYear(Worksheet& ws, double chargeable)
{
    ComputationRecord& rec = ws.gCurComputation;
    rec.RebateRows[1][ComputationRecord::RebateAmount] = QStringLiteral("0");
    rec.RebateRows[2][ComputationRecord::RebateAmount] = QStringLiteral("0");
    if (!ws.IsNonResident && chargeable <= law::kRebateIncomeLimit) {
        const AssessmentBasisState& b = ws.AssessmentBasis;
        if (!b.IsCombinedAssessment || b.AssessedPerson == QLatin1String(kSelf))
            rec.RebateRows[1][ComputationRecord::RebateAmount] = QString::number(ws.gRebateSelf);
        // The rebate for a husband or wife goes with the relief for one given (s.6A(2)(b)): the
        // relief for a wife (s.47(1)), up to YA 2005 the alimony to a former wife (s.47(2)) and
        // the relief for a husband (s.45A); one the law does not give the taxpayer brings none.
        const QString ya = ws.text(Fig::txtYA);
        const law::SpouseBasis basis = ReliefBasisOf(ws);
        const auto given = [&](int line) {
            if (!law::reliefCounts(ya, line, basis))
                return 0.0;
            return cellValue(ws, rec.ReliefRows[static_cast<size_t>(law::reliefRow(line))][ComputationRecord::Amount],
                             "the relief of a husband or wife");
        };
        const double spouseRelief = given(law::kWifeLine) + given(law::kAlimonyLine) + given(law::kHusbandLine);
        const bool married = b.MaritalStatus == QLatin1String("2");
        const bool widowed = b.MaritalStatus == QLatin1String("3");
        const QString& type = b.AssessmentType;
        const bool spouseLineGiven = law::reliefCounts(ya, law::spouseReliefLine(ya, basis), basis);
        const bool spouseRebate = (married && type == QLatin1String("3") && spouseLineGiven) ||
                                  (married && (type == QLatin1String("1") || type == QLatin1String("2")) &&
                                   spouseRelief > 0) ||
                                  (widowed && type == QLatin1String("3") && spouseRelief > 0);
        if (spouseRebate)
            rec.RebateRows[2][ComputationRecord::RebateAmount] =
                QString::number(law::rebateAmount(ws.text(Fig::txtYA)));
    }
    GiveComputerRebateLimit(ws);
    double rebates = 0;
    for (int k = 1; k <= 5; ++k)
        rebates +=
            cellValue(ws, rec.RebateRows[static_cast<size_t>(k)][ComputationRecord::RebateAmount], "a rebate line");
    ws.changed("RebateRows");
    ws.set(Fig::txtRebate, two(rebates));
}

}  // namespace

void CalcIncomeTaxCharged(Worksheet& ws)
{
    ws.numericGuard(Fig::txtChargeableIncome_1);
    const double c = ws.value(Fig::txtChargeableIncome_1);
    if (ws.IsNonResident)
        TaxOfNonResident(ws);
    else
        TaxOnTheScale(ws, c);
    RebatesOfTheYear(ws, c);
}

// Rebates never exceed the tax; a tax charged below 0 falls back to the tax before rebates.
void CalcTaxAfterRebates(Worksheet& ws)
{
    ws.numericGuard(Fig::txtTotalIncomeTax, "0.00");
    ws.numericGuard(Fig::txtRebate, "0.00");
    if (ws.value(Fig::txtTotalIncomeTax) < ws.value(Fig::txtRebate))
        ws.set(Fig::txtRebate, ws.text(Fig::txtTotalIncomeTax));
    ws.set(Fig::txtTotalTaxCharged, two(ws.value(Fig::txtTotalIncomeTax) - ws.value(Fig::txtRebate)));
    if (ws.value(Fig::txtTotalTaxCharged) < 0)
        ws.set(Fig::txtTotalTaxCharged, two(ws.value(Fig::txtTotalIncomeTax)));
}

void CalcTaxPayable(Worksheet& ws)
{
    static constexpr Fig setOffs[] = {Fig::txtSec110Dividend, Fig::txtSec110Others, Fig::txtSec132, Fig::txtSec133};
    for (Fig f : setOffs)
        ws.numericGuard(f, "0.00");
    double s = 0;
    for (Fig f : setOffs)
        s += ws.value(f);
    ws.set(Fig::txtTolakan, s > 0 ? two(s) : QStringLiteral("0.00"));
    Calculate_TaxPayable(ws);
}

// A repayment does not enter the balance: the balance overpaid is then the instalments alone.
void CalcBalanceOfTax(Worksheet& ws)
{
    ws.numericGuard(Fig::txtIncomeTaxPayable, "0.00");
    ws.numericGuard(Fig::txtInstallmentsSelf, "0.00");
    ws.numericGuard(Fig::txtInstallmentsFrom, "0.00");
    const double b =
        ws.value(Fig::txtIncomeTaxPayable) - ws.value(Fig::txtInstallmentsSelf) - ws.value(Fig::txtInstallmentsFrom);
    if (b > 0) {
        ws.set(Fig::txtBalanceTaxPayable, two(b));
        ws.set(Fig::txtBalanceTaxOverPaid, QStringLiteral("0.00"));
    } else {
        ws.set(Fig::txtBalanceTaxPayable, QStringLiteral("0.00"));
        ws.set(Fig::txtBalanceTaxOverPaid, two(std::abs(b)));
    }
}

void CAlEmploymentIncome(Worksheet& ws)
{
    if (!ws.IsNonResident)
        return;
    bool ok = false;
    double exempt = amount::parse(ws.gCurComputation.EmpExemptionAmount, &ok);
    if (!ok)
        exempt = 0;
    const double income = ws.gEmploymentIncomeGross - exempt;
    ws.set(Fig::txtEmployment, whole(income > 0 ? income : 0));
}

}  // namespace computation
