// Stage 1 of a load: the stored record put in place as the starting figures, each figure where
// and as its declaration says (figures.cpp), with the work between the parts: the tax scale of
// its year made current, the spouses' dividends transferred in, the section 132 or 130 relief by
// residence, the child counts, the employment exemption, and the carry-back total.

#include "computation/engine/load_reads.h"
#include "computation/engine/loading.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/source_amounts.h"
#include "computation/schema/other_source_columns.h"
#include "law/law.h"

#include <cmath>
#include <optional>

namespace computation {

using namespace loading;

namespace {

// The amount a stored text holds, or none for a text that is no amount.
std::optional<double> amountIn(const QString& text)
{
    return amount::isBlank(text) ? std::nullopt : amount::parsed(text);
}

// The amount a stored text of a column holds; a text that is no amount is a failure.
double numberIn(const QString& column, const QString& text)
{
    const std::optional<double> v = amountIn(text);
    if (!v)
        throw ComputationError(
            QStringLiteral("TAX_COMPUTATION.%1 holds \"%2\", which is not a number").arg(column, text));
    return *v;
}

// The amount a stored column holds; a NULL (read as an empty text) or a text that is no amount
// is a failure.
double storedNumber(const db::Recordset& rs, const QString& column)
{
    return numberIn(column, rs.text(column));
}

// Puts the stored figures of one part of the load back, as their declarations say
// (figure_catalog.h).
void putBack(Worksheet& ws, const db::Recordset& rs, LoadPart part)
{
    const FigureCatalog& catalog = figureCatalog();
    const std::shared_ptr<const std::vector<int>> columns = catalog.columnsIn(rs);
    for (const Fig figure : catalog.loadedIn(part)) {
        const FigureCatalog::Figure& f = catalog.at(figure);
        const QString& column = catalog.storedColumn(figure);
        // The column as the row's shape places it (the record has a few hundred of them); one
        // that is missing, or no row, fails by its name below.
        const int at = rs.eof() ? -1 : (*columns)[static_cast<size_t>(figureIndex(f.storedIn.value_or(figure)))];
        if (at < 0)
            rs.isNull(column);
        const QVariant& stored = rs.at(rs.position(), at);
        if (!stored.isValid() || stored.isNull()) {
            if (f.whenNull == WhenNull::Fails)
                throw ComputationError(QStringLiteral("TAX_COMPUTATION.%1 holds no value").arg(column));
            if (f.whenNull == WhenNull::Gives)
                ws.set(figure, f.nullText);
            continue;
        }
        const QString text = rs.text(at);
        if (f.storedForm == StoredForm::Text) {
            ws.set(figure, text);
            continue;
        }
        if (f.storedForm == StoredForm::Flag) {
            ws.set(figure, law::val(text) == 0 ? QStringLiteral("0") : QStringLiteral("1"));
            continue;
        }
        if (f.storedForm == StoredForm::WholeTruncated) {
            ws.set(figure, amount::formatWhole(std::trunc(numberIn(column, text))));
            continue;
        }
        // A text that is no amount leaves the figure as it stands.
        const std::optional<double> v = amountIn(text);
        if (!v)
            continue;
        ws.set(figure, f.storedForm == StoredForm::Whole ? amount::formatWhole(*v) : amount::formatTwo(*v));
    }
}

// Under combined assessment raised in the taxpayer's name, the husband's or wives' dividends
// come to the taxpayer. A spouse qualifies when the spouse's profile raises the combined
// assessment under the taxpayer's side: the husband's name for a male taxpayer, the wife's for
// a female one.
// Returns whether the taxpayer has a profile (without one nothing is transferred).
bool transferSpousesDividends(Worksheet& ws, const QString& refNo)
{
    const auto own = profileOf(ws, refNo.trimmed());
    if (!own)
        return false;
    ws.setEnabled("cmdView(13)", true);

    QStringList candidates;
    if (const auto named = profileOf(ws, refNo))
        candidates << named->spouseRef;
    candidates << furtherSpousesOf(ws, refNo);

    for (const QString& candidate : candidates) {
        if (amount::isBlank(candidate))
            continue;
        const auto spouse = profileOf(ws, candidate.trimmed());
        if (!spouse)
            continue;
        const bool qualifies = (own->gender == QLatin1String("1") && spouse->assessmentOn == QLatin1String("1")) ||
                               (own->gender == QLatin1String("2") && spouse->assessmentOn == QLatin1String("2"));
        if (qualifies)
            ws.DividendSpouseRefs << candidate;
    }

    // Each spouse's dividends are added to the rounded total of the spouses before; single-tier
    // dividends (from YA 2014) are exempt, and none of the income transferred.
    if (law::dividendsExempt(ws.text(Fig::txtYA)))
        return true;
    const char* const dividendColumn = otherSourceColumn(source_columns::Feeds::Dividends);
    for (const QString& spouse : ws.DividendSpouseRefs) {
        db::Recordset rs = ws.db().query(source_columns::recordsOfYear(source_columns::kOtherSource, dividendColumn),
                                         {ws.text(Fig::txtYA), spouse});
        if (!rs.next())
            continue;
        const auto dividends = amountOf(rs, dividendColumn);
        if (!dividends)
            continue;
        ws.set(Fig::txtDividendSpouse, amount::general(ws.value(Fig::txtDividendSpouse) + *dividends));
    }
    return true;
}

void loadStoredFigures(Worksheet& ws, const db::Recordset& rs)
{
    // The year, and its scale of tax charged.
    putBack(ws, rs, LoadPart::Year);
    MakeTaxScaleCurrent(ws, ws.text(Fig::txtYA));

    putBack(ws, rs, LoadPart::Identity);
    const QString refNo = ws.text(Fig::txtRefNo);

    // Residence and the basis of assessment as the rules that run while the stored figures are
    // put in place need them; both are settled again before the sources are gathered. Reading
    // the basis here too keeps those rules from clearing the figures transferred in from the
    // husband or wife as if the assessment were separate, which would make a first computation
    // differ from every later one.
    ws.IsNonResident = profileMarksNonResident(ws, refNo);
    readAssessmentBasis(ws, refNo);

    putBack(ws, rs, LoadPart::StatutoryIncome);
    ws.gEmploymentIncomeGross = storedNumber(rs, figureCatalog().at(Fig::txtEmployment).column);
    // The sources other than business are all added up by one rule, and each of them would work
    // out the aggregate income and everything below it again: it runs once they are all in place.
    ws.setTogether([&] { putBack(ws, rs, LoadPart::OtherSources); });
    if (rs.isNull(QStringLiteral("TC_ADDITION_43_NOTE")))
        throw ComputationError(QStringLiteral("TAX_COMPUTATION.TC_ADDITION_43_NOTE holds no value"));
    ws.lvNote.push_back({QStringLiteral("5"), rs.text(QStringLiteral("TC_ADDITION_43_NOTE"))});
    ws.changed("lvNote");
    putBack(ws, rs, LoadPart::Deductions);
    if (transferSpousesDividends(ws, refNo))
        putBack(ws, rs, LoadPart::TransferredIn);
    putBack(ws, rs, LoadPart::Tax);
}

// The section 132 and 133 reliefs, pioneer figures, child counts, loss ledger and Schedule 7A
// figures as stored, and a non-resident's employment exemption.
void loadStoredLedgers(Worksheet& ws, const db::Recordset& rs)
{
    const char* sec132 = ws.IsNonResident ? "TC_SEC130" : "TC_1";
    ws.set(Fig::txtSec132, rs.isNull(QLatin1String(sec132)) ? QStringLiteral("0.00") : rs.text(QLatin1String(sec132)));
    putBack(ws, rs, LoadPart::SetOffs);

    ComputationRecord& rec = ws.gCurComputation;
    auto count = [&](const char* column) {
        const QString t = rs.text(columnOf(rs, column));
        return amount::isBlank(t) ? QStringLiteral("0") : t;
    };
    for (const ChildCount& c : kChildCounts)
        rec.*c.count = count(c.column);

    putBack(ws, rs, LoadPart::Ledgers);

    const auto byHand = [&](const char* column) {
        return rs.text(columnOf(rs, column)).trimmed() == QLatin1String("1");
    };
    ws.Sec110OthersByHand = byHand("TC_SEC110_OTHERS_BY_HAND");
    ws.Sec110Dividend.byHand = byHand("TC_SEC110_DIVIDEND_BY_HAND");
    ws.IncomeTransferFrom.byHand = byHand("TC_INCOME_TRANSFER_FROM_HW_BY_HAND");
    ws.InstallmentsFrom.byHand = byHand("TC_INSTALLMENT_PAYMENT_HW_BY_HAND");

    if (!rs.isNull(QStringLiteral("TC_EXEMPT_CLAIM")))
        rec.EmpExemptionBasis = static_cast<int>(rs.integer(QStringLiteral("TC_EXEMPT_CLAIM")));
    if (!rs.isNull(QStringLiteral("TC_EXEMPT_COUNTRY")))
        rec.EmpExemptionCountry = rs.text(QStringLiteral("TC_EXEMPT_COUNTRY"));
    if (!rs.isNull(QStringLiteral("TC_EXEMPT_AMOUNT")))
        rec.EmpExemptionAmount = rs.text(QStringLiteral("TC_EXEMPT_AMOUNT"));
    ws.changed("gCurComputation");
}

// The carry-back losses of the adjusted-loss lines, summed here rather than in SQL since the
// amounts are texts.
void loadCarryBackTotal(Worksheet& ws, qint64 key)
{
    db::Recordset rs = readOnce(ws, kAdjustedLossRows, {key});
    if (rs.isEmpty())
        return;
    double total = 0;
    while (rs.next())
        if (const auto v = amountOf(rs, "TCA_CBL"))
            total += *v;
    ws.set(Fig::txtCBL, amount::general(total));
}

}  // namespace

void LoadStoredComputation(Worksheet& ws)
{
    ws.IsNonResident = false;
    const qint64 key = computationKey(ws);
    db::Recordset rs = storedComputationRow(ws, key);
    if (rs.next()) {
        loadStoredFigures(ws, rs);
        loadStoredLedgers(ws, rs);
    }
    loadCarryBackTotal(ws, key);
}

}  // namespace computation
