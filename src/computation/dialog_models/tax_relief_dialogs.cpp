// The worksheet's foreign tax relief lists (sections 132 and 133) and the knowledge worker's
// figures, as their dialogs show and change them.

#include "computation/dialog_models/income_dialogs.h"

#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "platform/amount.h"
#include "platform/msgbox.h"

namespace computation {

using statutory::lenient;

// --- frmIncomeCALTaxRelief and frmIncomeCALTaxReliefDetails -------------------------------------

TaxReliefList::TaxReliefList(Worksheet& ws, const QString& section) : ws_(ws), s133_(section == QLatin1String("133"))
{
    if (s133_) {
        for (const Sec133Line& l : ws.LstViewtax2)
            lines_.push_back({l.code, l.gross, QString(), l.taxDeducted});
    } else {
        for (const Sec132Line& l : ws.lstviewTax)
            lines_.push_back({l.code, l.gross, l.statutoryIncome, l.taxDeducted});
    }
    recalc();
}

const std::vector<std::pair<QString, QString>>& TaxReliefList::incomeCodes()
{
    static const std::vector<std::pair<QString, QString>> codes = {
        {QStringLiteral("1"), QStringLiteral("Business")},
        {QStringLiteral("2"), QStringLiteral("Dividend")},
        {QStringLiteral("3"), QStringLiteral("Interest")},
        {QStringLiteral("5"), QStringLiteral("Royalty")},
        {QStringLiteral("6"), QStringLiteral("Sec 4A Income")},
        {QStringLiteral("7"), QStringLiteral("Income from trust body")},
        {QStringLiteral("8"), QStringLiteral("Other Income")}};
    return codes;
}

QString TaxReliefList::incomeDescription(const QString& code)
{
    for (const auto& [c, d] : incomeCodes())
        if (c == code.trimmed())
            return d;
    return {};
}

QString TaxReliefList::lineAmount(const QString& text)
{
    return amount::formatTwo(amount::isNumeric(text) ? amount::parse(text) : 0.0);
}

void TaxReliefList::recalc()
{
    double xs = 0;
    double ys = 0;
    for (const Line& l : lines_) {
        xs += amount::round(lenient(s133_ ? l.gross : l.statutoryIncome), 2);
        ys += amount::round(lenient(l.taxDeducted), 2);
    }
    const double c = TotalIncomeForRelief(ws_);
    const double t = amount::round(lenient(ws_.text(Fig::txtTotalTaxCharged)), 2);
    x = amount::formatTwo(xs);
    y = amount::formatTwo(ys);
    z = amount::formatTwo(ys / 2);
    u = amount::formatTwo(ForeignTaxShare(amount::round(xs, 2), c, t));
    // The relief is the tax the foreign income bears, at most the foreign tax (section 132) or
    // half of it (section 133), compared as shown.
    const QString& cap = s133_ ? z : y;
    claim = amount::parse(u) > amount::parse(cap) ? cap : u;
}

bool TaxReliefList::saveLine(std::optional<size_t> row, const Line& line)
{
    refusal.reset();
    if (!row && line.code.trimmed().isEmpty()) {
        refusal = msgbox::Box{QStringLiteral("Income Code expected !"), msgbox::vbCritical, msgbox::kCaution};
        return false;
    }
    Line l{line.code.trimmed(), lineAmount(line.gross), s133_ ? QString() : lineAmount(line.statutoryIncome),
           lineAmount(line.taxDeducted)};
    if (row) {
        if (*row >= lines_.size())
            return false;
        lines_[*row] = l;
    } else {
        lines_.push_back(l);
    }
    recalc();
    return true;
}

bool TaxReliefList::deleteLine(size_t row)
{
    if (row >= lines_.size())
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row));
    deleted_ = true;
    recalc();
    return true;
}

void TaxReliefList::close()
{
    ws_.transact([&] {
        if (s133_) {
            ws_.LstViewtax2.clear();
            for (size_t i = 0; i < lines_.size(); ++i)
                ws_.LstViewtax2.push_back(
                    {QString::number(i + 1), lines_[i].code, lines_[i].gross, lines_[i].taxDeducted});
            ws_.changed("LstViewtax2");
        } else {
            ws_.lstviewTax.clear();
            for (size_t i = 0; i < lines_.size(); ++i)
                ws_.lstviewTax.push_back({QString::number(i + 1), lines_[i].code, lines_[i].gross,
                                          lines_[i].statutoryIncome, lines_[i].taxDeducted});
            ws_.changed("lstviewTax");
        }
        // Without lines (and none deleted) a relief the user typed into the worksheet stays.
        if (!lines_.empty() || deleted_) {
            ws_.set(s133_ ? Fig::txtSec133 : Fig::txtSec132, claim);
            ws_.set(s133_ ? Fig::lbls133 : Fig::lbls132, claim);
        }
    });
}

// --- frmIncomeCALKnowledgeWorker -----------------------------------------------------------------

KnowledgeWorkerFigures KnowledgeWorker(const Worksheet& ws)
{
    KnowledgeWorkerFigures f;
    f.employmentIncome = amount::formatWhole(lenient(Sch1EmploymentIncome(ws)));
    f.totalIncome = amount::formatWhole(lenient(Sch1TotalIncome(ws)));
    f.chargeableIncome = amount::formatWhole(lenient(ws.text(Fig::txtChargeableIncome_1)));
    // From the figures as shown.
    const double e = amount::parse(f.employmentIncome);
    const double t = amount::parse(f.totalIncome);
    const double c = amount::parse(f.chargeableIncome);
    f.sch1Income = t == 0 ? QStringLiteral("0") : amount::formatWhole(e / t * c);
    return f;
}

}  // namespace computation
