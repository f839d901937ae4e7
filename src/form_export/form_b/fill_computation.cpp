// Form B's computation: the gift lines, the reliefs with the children's grid and rows, and the
// rebates, as the computation deducted them.

#include "computation/engine/gift_lines.h"
#include "computation/engine/rebate_lines.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillSections.h"
#include "law/reliefs.h"
#include "platform/amount.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace formb {

namespace {

// The kinds of child of the law's child reliefs (law::childReliefAmounts).
constexpr int kBelow18Kind = 0;
constexpr int kStudyingKind = 1;
constexpr int kDisabledKind = 2;

bool blankAmount(const Record& line, const char* column)
{
    return line.raw(column).trimmed().isEmpty();
}

}  // namespace

// Gift lines, each in the row of its number: a row of its own when the layout gives one (a form
// whose rows are not evenly spaced), else the stepped row. A line beyond the form's rows that
// deducts an amount is named in the not-fit list. `oneAfterAnother`: every line of the kinds the
// form has rows for, one below the other in kind order, as many as there are rows.
void gifts(Run& r, bool oneAfterAnother)
{
    const QString name = QStringLiteral("gifts");
    const QString key = QStringLiteral("HADIAH");
    const Placement& first = r.at(name, key);
    const Placement* stepped = r.find(name, key, 0);
    r.fill.enterSection(name);
    const std::vector<Record> lines = r.all(
        QStringLiteral("SELECT * FROM TAX_GIFTS WHERE TC_KEY = ? ORDER BY TCG_KEY, TCG_LINENO"), {r.computationKey()});
    // A line shows what the computation deducted of it (the return claims what the computation
    // allowed): of the lines limited to 7 % of the aggregate income no more than the limit let
    // through, nothing of a line the year does not have. The lines of one kind share what their
    // kind deducted, in their order.
    std::map<int, double> entered;
    for (const Record& line : lines)
        entered[static_cast<int>(line.value("TCG_KEY").toLongLong())] += line.amount("TCG_AMOUNT");
    std::map<int, double> left =
        computation::GiftLinesAsDeducted(r.f.ya(), entered, r.f.s.computation.amount("TC_DONATION_GIFT"));
    std::set<int> seen;
    int row = 0;
    for (const Record& line : lines) {
        const int n = static_cast<int>(line.value("TCG_KEY").toLongLong());
        double& kindLeft = left[n];
        const double deducted = std::clamp(line.amount("TCG_AMOUNT"), 0.0, std::max(0.0, kindLeft));
        kindLeft -= deducted;
        const auto place = [&](const Placement& p, int at) {
            r.f.s.line = line;
            r.f.s.figure = deducted;
            r.put(p, at);
        };
        if (oneAfterAnother) {
            if (n < 1 || n > first.rows)
                continue;
            if (++row > first.rows) {
                // Lines beyond the rows would run over the fields below the list.
                if (deducted != 0)
                    r.fill.notFit().add(first.label());
                continue;
            }
            place(first, row);
            continue;
        }
        if (n < 1 || !seen.insert(n).second)
            continue;
        if (const Placement* own = r.find(name, key, n)) {
            place(*own, 1);
            continue;
        }
        if (!stepped || n > stepped->rows) {
            if (deducted != 0)
                r.fill.notFit().add(first.label());
            continue;
        }
        place(*stepped, n);
    }
    // The other deductions the computation takes after the gifts have a box of their own on the
    // layouts up to 2005 alone. A later form still prints the law's total income (after them), so
    // that the reliefs and the chargeable income below it agree with the tax; the user is told
    // before anything is written that its boxes above the total do not show them.
    const double other = r.f.s.computation.amount("TC_OTHER_DEDUCTION");
    if (r.f.edition() >= law::Edition::Of2006 && other != 0)
        r.fill.notFit().add(
            QStringLiteral("Other deductions of %1 (this form has no box for them: its total income "
                           "is the computation's, the aggregate income less the gifts and these deductions)")
                .arg(formfill::WholeNumber(other)));
}

// The relief lines by number, the totals the form adds from them, and what else the section
// holds (the total relief, the chargeable income). A line shows what the computation counted of
// it: nothing of a relief for a husband or wife the law does not give the taxpayer
// (law::reliefRefusal, by his profile as the computation read it), or of a line the year does
// not have, so that the boxes add up to the total relief.
void reliefs(Run& r)
{
    std::map<int, std::vector<Record>> byNumber;
    for (const Record& line :
         r.all(QStringLiteral("SELECT * FROM TAX_RELIEF WHERE TC_KEY = ? ORDER BY TCC_KEY, TCC_LINENO"),
               {r.computationKey()}))
        byNumber[static_cast<int>(line.value("TCC_KEY").toLongLong())].push_back(line);
    const Record& profile = r.f.s.profile;
    const law::SpouseBasis basis =
        profile.exists() ? law::spouseBasis(profile.raw("TP_GENDER"), profile.raw("TP_STATUS"),
                                            profile.raw("TP_TYPE_ASSESSMENT"), profile.raw("TP_ASSESSMENTON"))
                         : law::SpouseBasis{};
    const auto counted = [&](int n) {
        const int line = n - 1;
        return line < 0 || line >= law::kReliefLines || law::reliefCounts(r.ya(), line, basis);
    };
    auto amountOf = [&](std::initializer_list<int> numbers) {
        double total = 0;
        for (int n : numbers)
            if (!byNumber[n].empty() && counted(n))
                total += byNumber[n].front().amount("TCC_AMOUNT");
        return total;
    };
    // Relief 1 (the individual and dependants) has no box of its own; the value list keeps it.
    if (!byNumber[1].empty())
        r.slot(QStringLiteral("RELIEF_SELF"), formfill::WholeNumber(byNumber[1].front().amount("TCC_AMOUNT")));

    const QString name = QStringLiteral("reliefs");
    r.fill.enterSection(name);
    for (const Placement* p : r.rows(name)) {
        if (p->key == QLatin1String("PELEPASAN")) {
            const int n = p->index;
            if (!byNumber[n].empty()) {
                r.f.s.line = byNumber[n].front();
                r.f.s.figure = counted(n) ? r.f.s.line.amount("TCC_AMOUNT") : 0;
                r.put(*p);
            } else if (const Placement* zero = r.find(QStringLiteral("relief_fill"), QStringLiteral("EMPTYNUMBER"), n)) {
                r.put(*zero);
            }
            // The value list holds 0 for reliefs 21 and 22, whatever the form shows.
            if (n == 21 || n == 22)
                r.slot(QStringLiteral("PELEPASAN"), QStringLiteral("0"), n);
            continue;
        }
        if (p->key == QLatin1String("PELEPASANTOTAL1"))
            r.f.s.figure = amountOf({6, 7});
        else if (p->key == QLatin1String("PELEPASANTOTAL2"))
            r.f.s.figure = amountOf({10, 11});
        else if (p->key == QLatin1String("PELEPASANLAIN"))
            r.f.s.figure = sumOf(byNumber[20], "TCC_AMOUNT");
        r.put(*p);
    }
}

// Children studying (relief 15): the lines at the full rate, then those at half the rate, as
// many as the form has rows for; the others are named in the not-fit list. `halfBelowFull`: the
// half-rate lines start below the full-rate ones, sharing their rows. Returns the relief the
// lines count for: the ordinary relief of a child of the year for each child at the full rate
// (800 up to YA 2003, 1,000 from 2004), half of it at half the rate.
double childrenStudying(Run& r, bool halfBelowFull)
{
    std::vector<Record> full, half;
    for (const Record& line : r.all(
             QStringLiteral("SELECT * FROM TAX_RELIEF_CHILD WHERE TC_KEY = ? AND TCC_KEY = ? ORDER BY TCC_LINENO"),
             {r.computationKey(), law::reliefRow(law::kChildStudyingLine)})) {
        if (blankAmount(line, "TCC_50"))
            full.push_back(line);
        if (blankAmount(line, "TCC_100"))
            half.push_back(line);
    }
    const Placement& p100 = r.at(QStringLiteral("studying"), QStringLiteral("ANAKBELAJAR100"));
    Placement p50 = r.at(QStringLiteral("studying"), QStringLiteral("ANAKBELAJAR50"));
    r.fill.enterSection(QStringLiteral("studying"));
    for (size_t i = 0; i < full.size(); ++i) {
        r.f.s.line = full[i];
        r.put(p100, static_cast<int>(i) + 1);
    }
    if (halfBelowFull) {
        const int placed = std::min(static_cast<int>(full.size()), p100.rows);
        p50.y1 += placed * p100.step;
        p50.rows = std::max(p50.rows - placed, 0);
    }
    for (size_t i = 0; i < half.size(); ++i) {
        r.f.s.line = half[i];
        if (p50.rows == 0)
            r.fill.notFit().add(p50.label());
        else
            r.put(p50, static_cast<int>(i) + 1);
    }
    const double perChild = law::childReliefPerChild(kStudyingKind, r.ya());
    return perChild * static_cast<double>(full.size()) + perChild / 2 * static_cast<double>(half.size());
}

// The child relief grid: for each category the children at the full rate and their relief,
// those at half the rate and theirs, from the child lines whose amounts match the category. The
// categories are the reliefs the year offers a child: below 18, aged 18 and above and studying,
// disabled, each at each amount offered.
void childGrid(Run& r)
{
    struct Category {
        int relief;
        double full;
        double half;
    };
    constexpr int kCategories = 5;
    Category categories[kCategories] = {};
    int filled = 0;
    for (const auto& [kind, relief] :
         {std::pair{kBelow18Kind, 14}, std::pair{kStudyingKind, 15}, std::pair{kDisabledKind, 16}})
        for (const QString& offered : law::childReliefAmounts(kind, r.ya()))
            if (filled < kCategories) {
                const double full = amount::parse(offered);
                categories[filled++] = {relief, full, full / 2};
            }
    int fullCount[5] = {}, halfCount[5] = {};
    for (const Record& line :
         r.all(QStringLiteral("SELECT * FROM TAX_RELIEF_CHILD WHERE TC_KEY = ? ORDER BY TCC_KEY, TCC_LINENO"),
               {r.computationKey()})) {
        const int relief = static_cast<int>(line.value("TCC_KEY").toLongLong());
        // A blank amount counts the child at neither rate; one that is no amount stops the form.
        const double at100 = line.amount("TCC_100");
        const double at50 = line.amount("TCC_50");
        for (int k = 0; k < kCategories; ++k) {
            if (categories[k].relief != relief)
                continue;
            if (!blankAmount(line, "TCC_100") && at100 == categories[k].full)
                ++fullCount[k];
            if (!blankAmount(line, "TCC_50") && at50 == categories[k].half)
                ++halfCount[k];
        }
    }
    const QString name = QStringLiteral("child_grid");
    r.fill.enterSection(name);
    for (const Placement* p : r.rows(name)) {
        const int cell = p->index - 1;
        const int k = cell / 4;
        if (cell < 0 || k >= 5)
            continue;
        const double rate = categories[k].full;
        switch (cell % 4) {
            case 0:
                r.f.s.figure = fullCount[k];
                break;
            case 1:
                r.f.s.figure = fullCount[k] * rate;
                break;
            case 2:
                r.f.s.figure = halfCount[k];
                break;
            default:
                r.f.s.figure = halfCount[k] * rate * 0.5;
                break;
        }
        r.put(*p);
    }
}

// Rebate lines, each in the box of its kind, with what the computation gave of it: where the
// lines entered come to more than the income tax, the earlier lines take the tax first
// (computation::RebateLinesAsGiven), so that the boxes add up to the total of rebates. A kind the
// form has no box for is not drawn.
void rebates(Run& r)
{
    const QString name = QStringLiteral("rebates");
    r.fill.enterSection(name);
    std::map<int, Record> lines;
    computation::RebateAmounts entered{};
    for (const Record& line :
         r.all(QStringLiteral("SELECT * FROM TAX_REBATE WHERE TC_KEY = ? ORDER BY TCR_KEY, TCR_LINENO"),
               {r.computationKey()})) {
        const int kind = static_cast<int>(line.value("TCR_KEY").toLongLong());
        if (kind < 1 || kind > computation::kRebateLineCount || lines.contains(kind))
            continue;
        lines.emplace(kind, line);
        entered[static_cast<size_t>(kind)] = line.amount("TCR_AMOUNT");
    }
    const computation::RebateAmounts given =
        computation::RebateLinesAsGiven(entered, r.f.s.computation.amount("TC_REBATES"));
    for (const auto& [kind, line] : lines) {
        r.f.s.line = line;
        r.f.s.rebateKind = kind;
        r.f.s.figure = given[static_cast<size_t>(kind)];
        if (const Placement* p = r.find(name, QStringLiteral("REBAT"), kind))
            r.put(*p);
        else if (const Placement* stepped = r.find(name, QStringLiteral("REBAT"), 0))
            r.put(*stepped, kind);
    }
}

}  // namespace formb
