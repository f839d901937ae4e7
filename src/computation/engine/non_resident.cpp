// A non-resident's chargeable income split into rows by rate: the flat rate of the year, the
// fixed rates of 5 to 15 per cent, and a row for any other rate; and the worksheet laid out for
// a non-resident.

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory.h"
#include "computation/schema/other_source_columns.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/db/db.h"

namespace computation {

namespace {

constexpr int kOtherRateRow = 6;

// The row (0 to 5) whose rate equals `rate`, or -1 for a rate of none of them.
int rowOfRate(const ComputationRecord& rec, double rate)
{
    for (int r = 0; r < kOtherRateRow; ++r) {
        if (rec.OtherRates[static_cast<size_t>(r)] == rate)
            return r;
    }
    return -1;
}

void addTo(QString& cell, double amount)
{
    cell = amount::formatTwo(amount::parseOrZero(cell) + amount);
}

void Add_OtherRate(ComputationRecord& rec, double rate)
{
    for (const double r : rec.OtherRateList) {
        if (r == rate)
            return;
    }
    rec.OtherRateList.push_back(rate);
    rec.OtherRateCount = static_cast<int>(rec.OtherRateList.size());
}

constexpr int Chargeable = ComputationRecord::Chargeable;
constexpr int Tax = ComputationRecord::Tax;

// Adds `income` at `rate`: to the row of that rate when there is one (true), else to the row of
// other rates, whose tax is built line by line (false).
bool addIncomeAtRate(ComputationRecord& rec, double rate, double income)
{
    const int row = rowOfRate(rec, rate);
    if (row >= 0) {
        addTo(rec.OtherRateRows[static_cast<size_t>(row)][Chargeable], income);
        return true;
    }
    Add_OtherRate(rec, rate);
    addTo(rec.OtherRateRows[kOtherRateRow][Chargeable], income);
    if (rate > 0)
        addTo(rec.OtherRateRows[kOtherRateRow][Tax], income * rate / 100);
    return false;
}

// What the other-source income of the year put at the rates of the taxpayer's country.
struct CountryRates {
    qint64 otherSourceKey = 0;
    bool withoutCountryRates = false;
};

// Puts the interest, royalty and section 4A income of the year at the rates of `country`. A
// country without rates of its own (or none given) leaves the income in row 0, which then holds
// the chargeable income less the Schedule 1 income.
CountryRates addOtherSourceAtCountryRates(Worksheet& ws, const QString& ya, const QString& ref, const QString& country,
                                          double row0Income)
{
    ComputationRecord& rec = ws.gCurComputation;
    CountryRates out;
    // The first other-source record of the year, as the gathering of the other-source income
    // read it: during a load, the same rows.
    db::Recordset os = loading::readOnce(ws, loading::kOtherSourceOfYear, {ya, ref});
    if (!os.next())
        return out;
    out.otherSourceKey = os.integer(QStringLiteral("OS_KEY"));
    db::Recordset rates;
    if (!country.isEmpty())
        rates = ws.db().query(QStringLiteral("SELECT INTEREST_RATE, ROYALTY_RATE, SEC_4A_INCOME "
                                             "FROM NON_RESIDENTS_TAX_RATE WHERE COUNTRY_CODE = ?"),
                              {country});
    if (country.isEmpty() || !rates.next()) {
        // The income at other rates stays in row 0 at the flat rate.
        out.withoutCountryRates = true;
        rec.OtherRateRows[0][Chargeable] = amount::formatTwo(row0Income);
        return out;
    }
    const struct {
        const char* amountColumn;
        const char* rateColumn;
    } kinds[] = {{"OS_INT_NET_INTEREST", "INTEREST_RATE"},
                 {"OS_RY_GROSS_ROYALTY", "ROYALTY_RATE"},
                 {"OS_SEC4A", "SEC_4A_INCOME"}};
    for (const auto& k : kinds)
        addIncomeAtRate(rec, amount::parseOrZero(rates.text(QLatin1String(k.rateColumn))),
                        amount::parseOrZero(os.text(QLatin1String(k.amountColumn))));
    return out;
}

// The lines of other gains, each at its own rate; without country rates, row 0 gives up what a
// line puts at a rate of its own.
void addOtherGainsAtTheirRates(Worksheet& ws, const CountryRates& country)
{
    ComputationRecord& rec = ws.gCurComputation;
    QString& row0 = rec.OtherRateRows[0][Chargeable];
    db::Recordset lines =
        ws.db().query(source_columns::linesOfRecord(
                          source_columns::kOtherSourceOthers,
                          {.columns = "OSD_AMOUNT, OSD_1", .condition = "OSD_KEY = 3", .order = "OSD_LINENO"}),
                      {country.otherSourceKey});
    while (lines.next()) {
        const double income = amount::parseOrZero(lines.text(QStringLiteral("OSD_AMOUNT")));
        const double rate = amount::parseOrZero(lines.text(QStringLiteral("OSD_1")));
        const bool rowOfItsRate = addIncomeAtRate(rec, rate, income);
        if (country.withoutCountryRates && (rowOfItsRate || rate > 0))
            row0 = amount::general(amount::parseOrZero(row0) - income);
    }
}

}  // namespace

void Calculate_IncomeAtOtherRates(Worksheet& ws)
{
    ComputationRecord& rec = ws.gCurComputation;
    const QString ref = ws.text(Fig::txtRefNo).trimmed();
    const QString ya = ws.text(Fig::txtYA).trimmed();

    QString country;
    if (const auto profile = loading::profileOf(ws, ref))
        country = profile->country.trimmed();

    // Every run starts afresh.
    for (RateRow& row : rec.OtherRateRows) {
        row[Chargeable] = QStringLiteral("0.00");
        row[Tax] = QStringLiteral("0.00");
    }
    rec.OtherRateList.clear();
    rec.OtherRateCount = 0;

    const double chargeable = ws.number(Fig::txtChargeableIncome_1);
    const double schedule1 = ws.number(Fig::txtSch1Amount);
    // A non-resident is taxed at the flat rate of the year whatever his country: a profile
    // without one (the profile asks for it now, older ones may lack it) is taxed as a country
    // without rates of its own, the income at other rates staying in row 0.
    rec.OtherRateRows[0][Chargeable] = amount::formatTwo(chargeable - ws.number(Fig::txtGrossIncome) - schedule1);
    const CountryRates rates = addOtherSourceAtCountryRates(ws, ya, ref, country, chargeable - schedule1);
    addOtherGainsAtTheirRates(ws, rates);

    // The tax of rows 0 to 5 at their rates; row 6 keeps the tax built line by line.
    for (int r = 0; r < kOtherRateRow; ++r) {
        RateRow& row = rec.OtherRateRows[static_cast<size_t>(r)];
        if (amount::isNumeric(row[Chargeable]))
            row[Tax] = amount::formatTwo(amount::parseOrZero(row[Chargeable]) * rec.OtherRates[static_cast<size_t>(r)] / 100);
    }
    rec.OtherRates[kOtherRateRow] = rec.OtherRateCount == 1 ? rec.OtherRateList.front() : 0.0;
    ws.changed("gCurComputation");
}

double Calculate_Sec110OtherGains(Worksheet& ws)
{
    db::Recordset rs = ws.db().query(
        source_columns::linesOfRecord(source_columns::kOtherSourceSec110,
                                      {.columns = "SEC_GROSS", .condition = "(SEC_KEY = 7 OR SEC_KEY = 8)"}),
        {ws.OtherSourceKey});
    double sum = 0;
    while (rs.next())
        sum += amount::parseOrZero(rs.text(QStringLiteral("SEC_GROSS")));
    return amount::round(sum, 0);
}

void Setup_NonResidentLayout(Worksheet& ws)
{
    for (const char* c : {"Label92", "txtGrossIncome", "cmdView(8)"})
        ws.setVisible(c, true);
    for (const char* c : {"Label44", "Label45", "txtOnTheFirstAmount", "txtOnTheBalAmount", "Label28",
                          "txtOnTheBalanceRate", "txtOnTheBalanceTax", "txtOnTheFirstTax"})
        ws.setVisible(c, false);
    for (const char* c :
         {"txtSch1Tax", "Label36", "Label99", "txtSch1Amount", "txtSch1Rate", "cmdView(12)", "cmdIncTax"})
        ws.setVisible(c, true);
    ws.set(Fig::Label16, QStringLiteral("Tax relief S130"));
    ws.setVisible("cmdReliefs", false);
    ws.set(Fig::txtRelief, QStringLiteral("0"));
    ws.setLocked("txtRelief", true);
    ws.set(Fig::Label101, QStringLiteral("Rental"));
    for (const char* c : {"Label95", "txtGrandTotalIncome"})
        ws.setVisible(c, true);
    ws.setVisible("cmdSchedule", false);
    for (const char* c : {"cmdExemptionClaim", "lblScheduleOnTaxCharged"})
        ws.setVisible(c, true);
    ws.setVisible("cmdSec132", false);

    // The relief of tax paid abroad that a non-resident has in the year.
    const QString ya = ws.text(Fig::txtYA);
    if (law::hasNonResidentSection133(ya)) {
        ws.setEnabled("Label15", true);
        ws.setLocked("txtSec133", false);
        ws.setVisible("cmdSec133", true);
    } else {
        ws.setEnabled("Label15", false);
        ws.set(Fig::txtSec133, QStringLiteral("0"));
        ws.setLocked("txtSec133", true);
        ws.setVisible("cmdSec133", false);
    }
    if (!law::hasNonResidentSection132(ya)) {
        ws.setEnabled("txtSec132", false);
        ws.setLocked("txtSec132", true);
        ws.set(Fig::txtSec132, QStringLiteral("0"));
    } else {
        ws.setEnabled("txtSec132", true);
        ws.setLocked("txtSec132", false);
    }
    CalcIncomeTaxCharged(ws);
}

}  // namespace computation
