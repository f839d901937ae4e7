#include "form_export/form_b/FillFormB.h"

#include "computation/engine/gift_lines.h"
#include "computation/schema/adjusted_columns.h"
#include "computation/schema/balance_sheet_columns.h"
#include "computation/schema/non_resident_columns.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"
#include "computation/schema/profit_loss_columns.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillSections.h"
#include "form_export/form_b/FormBFields.h"
#include "law/reliefs.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "session/MainModule.h"
#include "shell/Progress.h"
#include "shell/lookups/MduOmbri.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace formb {

using formfill::ExportRequest;
using formfill::FieldValue;
using formfill::FormFill;
using formfill::Placement;


const QString kRefNoSql = RefNoSql();

// The kinds of child of the law's child reliefs (law::childReliefAmounts).
constexpr int kBelow18Kind = 0;
constexpr int kStudyingKind = 1;
constexpr int kDisabledKind = 2;


// Amounts are texts: every sum is made here, never by the database.
double sumOf(const std::vector<Record>& rows, const char* column)
{
    double total = 0;
    for (const Record& r : rows)
        total += r.amount(column);
    return total;
}

double wholeAmount(double amount)
{
    return amount::round(amount, 0);
}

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

// -- Business and partnership sources -----------------------------------------------------------

// The business lines: the first two sources listed with their codes; on the third row the third
// source (exactly three, no rental), or the rest of the sources with the section 4A rental
// income; the rental alone on the row after the listed sources; "0" on the rows left empty.
// `restFromZero`: the rest is shown when it is 0 or more, not only above 0.
void businessLines(Run& r, bool restFromZero)
{
    FormBState& s = r.f.s;
    const std::vector<Record> sources =
        r.all(QStringLiteral("SELECT * FROM %1 WHERE ADJ_REF_NO = ? AND ADJ_YA = ? ORDER BY ADJ_BUSINESS")
                  .arg(QLatin1String(source_columns::kAdjustedIncome.record.table)),
              {r.ref(), r.ya()});
    const Record other = r.first(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
            .arg(QLatin1String(source_columns::os::kSec4ARental), QLatin1String(source_columns::kOtherSource.table()),
                 QLatin1String(source_columns::kOtherSource.record.year),
                 QLatin1String(source_columns::kOtherSource.record.refNo)),
        {r.ya(), r.ref()});
    const QString rentalText = other.raw(source_columns::os::kSec4ARental);
    const double rental =
        amount::isNumeric(rentalText) && amount::parse(rentalText) > 0 ? amount::parse(rentalText) : 0;
    int n = static_cast<int>(sources.size());

    auto code = [&](const Record& source) {
        s.line = r.first(QStringLiteral("SELECT BC_CODE FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? AND "
                                        "BC_BUSINESSSOURCE = ?"),
                         {r.ref(), r.ya(), source.raw("ADJ_BUSINESS")});
        return s.line.exists();
    };
    double listed = 0;
    const Placement& kod = r.at(QStringLiteral("business"), QStringLiteral("KODPERNIAGAAN"));
    const Placement& amaun = r.at(QStringLiteral("business"), QStringLiteral("AMAUNPERNIAGAAN"));
    r.fill.enterSection(QStringLiteral("business"));
    for (int k = 1; k <= 2 && k <= n; ++k) {
        s.current = sources[static_cast<size_t>(k - 1)];
        if (code(s.current))
            r.put(kod, k);
        r.put(amaun, k);
        listed += wholeAmount(s.current.amount("ADJSI_NET_STAT_INCOME"));
    }
    const QString third = QStringLiteral("business_third");
    if (n > 2 && (rental != 0 || n != 3)) {
        s.figure = rental + (sumOf(sources, "ADJSI_NET_STAT_INCOME") - listed);
        if (s.figure > 0 || (restFromZero && s.figure == 0))
            r.put(r.at(third, QStringLiteral("AMAUNPERNIAGAAN3")));
    } else if (n == 3) {
        s.current = sources[2];
        if (code(s.current))
            r.put(r.at(third, QStringLiteral("KODPERNIAGAAN")));
        r.put(r.at(third, QStringLiteral("AMAUNPERNIAGAAN")));
    } else if (rental > 0) {
        s.figure = rental;
        r.put(r.at(QStringLiteral("business_rental"), QStringLiteral("AMAUNPERNIAGAAN_RENTAL")), n + 1);
    }
    if (rental > 0)
        ++n;
    s.figure = 0;
    for (int k = n + 1; k <= 3; ++k)
        r.sectionRow(QStringLiteral("business_fill"), k);
}

// The partnership lines: all three when there are exactly three, else the first two and, with
// more than three, the rest on the third row; "0" on the rows left empty.
void partnershipLines(Run& r, bool restFromZero)
{
    FormBState& s = r.f.s;
    static const char* const income =
        source_columns::feeding(source_columns::kPartnership, source_columns::Feeds::PartnershipIncome).name;
    const schema::RecordColumns& record = source_columns::kPartnership.record;
    const std::vector<Record> sources =
        r.all(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY %4")
                  .arg(source_columns::partnershipTable(), QLatin1String(record.refNo), QLatin1String(record.year),
                       QLatin1String(source_columns::partnership::kSource)),
              {r.ref(), r.ya()});
    const int p = static_cast<int>(sources.size());
    const int listedRows = p == 3 ? 3 : std::min(p, 2);
    double listed = 0;
    for (int k = 1; k <= listedRows; ++k) {
        s.current = sources[static_cast<size_t>(k - 1)];
        s.line = r.first(QStringLiteral("SELECT PS_FILE_NO2, PS_FILE_NO3 FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND "
                                        "PS_YA = ? AND PS_SOURCENO = ?"),
                         {r.ref(), r.ya(), s.current.value(source_columns::partnership::kSource)});
        r.fill.enterSection(QStringLiteral("partnership"));
        for (const Placement* pl : r.rows(QStringLiteral("partnership"))) {
            if (pl->index != k && !(pl->index == 0 && k <= pl->rows))
                continue;
            if (pl->key == QLatin1String("KODPERKONGSIAN") && !s.line.exists())
                continue;
            r.put(*pl, pl->index == k ? 1 : k);
        }
        listed += wholeAmount(s.current.amount(income));
    }
    // With exactly three partnerships every one is listed: there is no rest to show.
    if (p > 3) {
        s.figure = sumOf(sources, income) - listed;
        if (s.figure > 0 || (restFromZero && s.figure == 0))
            r.section(QStringLiteral("partnership_rest"));
    }
    s.figure = 0;
    for (int k = p + 1; k <= 3; ++k)
        r.sectionRow(QStringLiteral("partnership_fill"), k);
}

// -- Computation ---------------------------------------------------------------------------------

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
// holds (the total relief, the chargeable income).
void reliefs(Run& r)
{
    std::map<int, std::vector<Record>> byNumber;
    for (const Record& line :
         r.all(QStringLiteral("SELECT * FROM TAX_RELIEF WHERE TC_KEY = ? ORDER BY TCC_KEY, TCC_LINENO"),
               {r.computationKey()}))
        byNumber[static_cast<int>(line.value("TCC_KEY").toLongLong())].push_back(line);
    auto amountOf = [&](std::initializer_list<int> numbers) {
        double total = 0;
        for (int n : numbers)
            if (!byNumber[n].empty())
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

bool blank(const Record& line, const char* column)
{
    return line.raw(column).trimmed().isEmpty();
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
        if (blank(line, "TCC_50"))
            full.push_back(line);
        if (blank(line, "TCC_100"))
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
        const QString at100 = line.raw("TCC_100");
        const QString at50 = line.raw("TCC_50");
        for (int k = 0; k < kCategories; ++k) {
            if (categories[k].relief != relief)
                continue;
            if (amount::isNumeric(at100) && amount::parse(at100) == categories[k].full)
                ++fullCount[k];
            if (amount::isNumeric(at50) && amount::parse(at50) == categories[k].half)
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

// Rebate lines, each in the box of its kind; a kind the form has no box for is not drawn.
void rebates(Run& r)
{
    const QString name = QStringLiteral("rebates");
    r.fill.enterSection(name);
    std::set<int> seen;
    for (const Record& line :
         r.all(QStringLiteral("SELECT * FROM TAX_REBATE WHERE TC_KEY = ? ORDER BY TCR_KEY, TCR_LINENO"),
               {r.computationKey()})) {
        const int kind = static_cast<int>(line.value("TCR_KEY").toLongLong());
        if (kind < 1 || kind > 5 || !seen.insert(kind).second)
            continue;
        r.f.s.line = line;
        r.f.s.rebateKind = kind;
        if (const Placement* p = r.find(name, QStringLiteral("REBAT"), kind))
            r.put(*p);
        else if (const Placement* stepped = r.find(name, QStringLiteral("REBAT"), 0))
            r.put(*stepped, kind);
    }
}

// -- Other particulars ---------------------------------------------------------------------------

// Income of preceding years: a row per line with its type of income beside it, as many lines
// as the form has rows (the others are named in the not-fit list), then the empty rows.
void precedingYears(Run& r)
{
    const Record header =
        r.first(QStringLiteral("SELECT PY_KEY FROM PRECEDING_YEAR WHERE PY_REF_NO = ? AND PY_YA = ? ORDER BY PY_KEY"),
                {r.ref(), r.ya()});
    int placed = 0;
    if (header.exists()) {
        const std::vector<Record> lines =
            r.all(QStringLiteral("SELECT * FROM PRECEDING_YEAR_DETAIL WHERE PY_KEY = ? ORDER BY PY_DKEY"),
                  {header.value("PY_KEY")});
        for (size_t i = 0; i < lines.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            r.f.s.line = lines[i];
            if (!r.sectionRow(QStringLiteral("preceding"), n, QStringLiteral("Preceding Year Income")))
                continue;
            placed = n;
            r.slot(QStringLiteral("PY_INCOME_TYPE"), lines[i].raw("PY_INCOME_TYPE"), n);
        }
    }
    for (int k = placed + 1; r.sectionRow(QStringLiteral("preceding_fill"), k); ++k) {
    }
}

void disposal(Run& r)
{
    const Record row =
        r.first(QStringLiteral("SELECT DP_DISPOSAL, DP_DECLARE FROM DISPOSAL WHERE DP_REF_NO = ? AND DP_YA = ? ORDER "
                               "BY DP_KEY"),
                {r.ref(), r.ya()});
    if (!row.exists())
        return;
    const std::pair<const char*, const char*> answers[] = {{"DP_DISPOSAL", "SYER"}, {"DP_DECLARE", "LHDNM"}};
    for (const auto& [column, key] : answers) {
        const QString answer = row.text(column).toUpper();
        if (answer != QLatin1String("YES") && answer != QLatin1String("NO"))
            continue;
        r.f.s.figure = answer == QLatin1String("YES") ? 1 : 2;
        r.put(r.at(QStringLiteral("disposal"), QString::fromLatin1(key)));
    }
}

// Capital allowances of the first two sources, then the rest of the sources on the third line;
// "0" on the lines left empty.
void allowances(Run& r, const QString& section, const QString& table, const QString& where, const QString& order,
                const char* used, const char* balance)
{
    FormBState& s = r.f.s;
    const std::vector<Record> sources =
        r.all(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(table, where, order), {r.ref(), r.ya()});
    s.figure = 0;
    s.figure2 = 0;
    int count = 0;
    for (size_t i = 0; i < sources.size() && i < 2; ++i) {
        ++count;
        s.current = sources[i];
        s.figure += s.current.amount(used);
        s.figure2 += s.current.amount(balance);
        r.sectionRow(section, count);
    }
    if (!sources.empty()) {
        s.figure = sumOf(sources, used) - s.figure;
        s.figure2 = sumOf(sources, balance) - s.figure2;
        if (s.figure > 0 || s.figure2 > 0) {
            ++count;
            r.section(section + QStringLiteral("_rest"));
        }
    }
    for (int k = count + 1; k <= 3; ++k)
        r.sectionRow(section + QStringLiteral("_fill"), k);
}

void businessAllowances(Run& r)
{
    allowances(r, QStringLiteral("allowance"), QLatin1String(source_columns::kAdjustedIncome.record.table),
               QStringLiteral("ADJ_REF_NO = ? AND ADJ_YA = ?"), QStringLiteral("ADJ_BUSINESS"), "ADCA_UTIL",
               "ADCA_BAL_CF");
}

void partnershipAllowances(Run& r)
{
    namespace column = source_columns::partnership;
    allowances(r, QStringLiteral("allowance2"), source_columns::partnershipTable(),
               QStringLiteral("PN_REF_NO = ? AND PN_YA = ?"), QLatin1String(column::kSource), column::kCAUtilised,
               column::kCABalanceCF);
}

// Payments to non-residents, one line per withholding section 1 to 4 (107A, 109, 109A, 109B);
// the sections without a payment show "0". The form has no line for sections 5 and 6.
void nonResidents(Run& r)
{
    const schema::RecordColumns& record = source_columns::kNonResident.record;
    const char* const sectionColumn = source_columns::non_resident::kSection;
    bool marked[5] = {};
    int looked = 0;
    for (const Record& row : r.all(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY %4, %5")
                                       .arg(QLatin1String(record.table), QLatin1String(record.refNo),
                                            QLatin1String(record.year), QLatin1String(sectionColumn),
                                            QLatin1String(record.key)),
                                   {r.ref(), r.ya()})) {
        if (++looked > 4)
            break;
        const int section = row.text(sectionColumn).toInt();
        if (section < 1 || section > 4)
            continue;
        marked[section] = true;
        r.f.s.current = row;
        r.sectionRow(QStringLiteral("nonresident"), section);
    }
    for (int section = 1; section <= 4; ++section)
        if (!marked[section])
            r.sectionRow(QStringLiteral("nonresident_fill"), section);
}

// Further deductions: the first four claims over all the businesses and then the taxpayer's
// share of his partnerships' claims, the total of every claim.
void furtherDeductions(Run& r)
{
    FormBState& s = r.f.s;
    double total = 0;
    int count = 0;
    for (const Record& business :
         r.all(QStringLiteral("SELECT ADJ_KEY FROM %1 WHERE ADJ_REF_NO = ? AND ADJ_YA = ? ORDER BY ADJ_KEY")
                   .arg(QLatin1String(source_columns::kAdjustedIncome.record.table)),
               {r.ref(), r.ya()})) {
        for (const Record& claim : r.all(QStringLiteral("SELECT * FROM %1 WHERE ADJ_KEY = ? ORDER BY ADJD_ID")
                                             .arg(QLatin1String(source_columns::kFurtherDeductionLines.table)),
                                         {business.value("ADJ_KEY")})) {
            ++count;
            total += claim.amount("ADJD_AMOUNT");
            s.line = claim;
            r.sectionRow(QStringLiteral("further"), count, QStringLiteral("Further Deductions"));
        }
    }
    for (const Record& claim : r.all(source_columns::partnershipClaimsOfYear(), {r.ref(), r.ya()})) {
        ++count;
        total += claim.amount("ADJD_AMOUNT");
        s.line = claim;
        r.sectionRow(QStringLiteral("further"), count, QStringLiteral("Further Deductions"));
    }
    for (int k = count + 1; k <= 4; ++k)
        r.sectionRow(QStringLiteral("further_fill"), k);
    s.total = total;
    r.section(QStringLiteral("further_total"));
}

// Incentive claims, each on the line of its key; the balance alone on the lines from key 3,
// when there is one.
int incentives(Run& r)
{
    if (!r.f.s.computation.exists())
        return 0;
    int count = 0;
    const QString name = QStringLiteral("incentives");
    r.fill.enterSection(name);
    for (const Record& claim :
         r.all(QStringLiteral("SELECT * FROM TAX_INCENTIVE_CLAIM WHERE TC_KEY = ? ORDER BY TIC_KEY, TIC_LINENO"),
               {r.computationKey()})) {
        const int key = static_cast<int>(claim.value("TIC_KEY").toLongLong());
        ++count;
        r.f.s.line = claim;
        for (const Placement* p : r.rows(name)) {
            if (p->index != key)
                continue;
            if (p->key == QLatin1String("BAKIM") && key > 2 && claim.isNull("TIC_CF"))
                continue;
            r.put(*p);
        }
    }
    return count;
}

// -- Profit and loss account, balance sheet ------------------------------------------------------

struct ItemLine {
    int type = 0;
    double amount = 0;
    bool notDeductible = false;
};

std::vector<ItemLine> itemLines(db::Connection& db, const char* table, qint64 key, bool expense)
{
    db::Recordset rs = db.query(QStringLiteral("SELECT EXA_PLTYPE, EXA_AMOUNT%1 FROM %2 WHERE EXA_KEY = ?")
                                    .arg(expense ? QStringLiteral(", EXA_DEDUCTIBLE") : QString(),
                                         QLatin1String(table)),
                                {key});
    std::vector<ItemLine> out;
    while (rs.next()) {
        ItemLine l;
        l.type = static_cast<int>(rs.value(0).toLongLong());
        l.amount = formfill::AmountOf(rs.value(1));
        l.notDeductible = expense && rs.text(2).trimmed() == QLatin1String("No");
        out.push_back(l);
    }
    return out;
}

double sumLines(const std::vector<ItemLine>& lines, std::initializer_list<int> types = {}, bool notDeductibleOnly = false)
{
    double total = 0;
    for (const ItemLine& l : lines) {
        if (notDeductibleOnly && !l.notDeductible)
            continue;
        if (types.size() > 0 && std::find(types.begin(), types.end(), l.type) == types.end())
            continue;
        total += l.amount;
    }
    return total;
}

double tradingSum(db::Connection& db, const char* table, qint64 key)
{
    db::Recordset rs = db.query(QStringLiteral("SELECT PL_AMOUNT FROM %1 WHERE PL_KEY = ?").arg(QLatin1String(table)), {key});
    double total = 0;
    while (rs.next())
        total += formfill::AmountOf(rs.value(0));
    return total;
}

// Places an account block of the layout: each amount its figure (0 without the record), the
// heads as they are. An "X" before an amount is that amount's loss box: the amount is shown
// without its sign, the X only when it is below zero, and the value list records the mark.
void accountBlock(Run& r, const QString& section, bool found, bool codeFound,
                  const std::map<QString, double>& values, const QString& withoutRecord = {})
{
    const std::vector<const Placement*> ps = r.rows(section);
    r.fill.enterSection(section);
    for (size_t i = 0; i < ps.size(); ++i) {
        const Placement* p = ps[i];
        if (p->key == QLatin1String("X"))
            continue;
        if (p->key == QLatin1String("KODPERNIAGAANN")) {
            if (!found || codeFound)
                r.put(*p);
            continue;
        }
        const auto it = values.find(p->key);
        if (it == values.end()) {
            r.put(*p);
            continue;
        }
        double v = found ? it->second : 0;
        const bool marked = i > 0 && ps[i - 1]->key == QLatin1String("X");
        if (marked && found) {
            r.slot(QStringLiteral("MARK_") + p->key, v < 0 ? QStringLiteral("X") : QStringLiteral(" "));
            if (v < 0)
                r.put(*ps[i - 1]);
            v = std::fabs(v);
        }
        const Placement* at = p;
        if (!found && !withoutRecord.isEmpty())
            if (const Placement* other = r.find(withoutRecord, p->key))
                at = other;
        r.f.s.figure = v;
        r.f.s.total = v;
        r.put(*at);
    }
}

void profitLossAndBalanceSheet(Run& r, const AccountStyle& style)
{
    const ProfitLoss pl = ReadProfitLoss(r.db, r.ref(), r.ya(), style);
    r.f.s.businessCode = pl.businessCode;
    accountBlock(r, QStringLiteral("profit_loss"), pl.found, pl.codeFound, pl.lines,
                 QStringLiteral("profit_loss_no_account"));
    progress::SetValue(80);

    // The balance sheet of the business whose account the form shows.
    const Record bs = r.first(QStringLiteral("SELECT * FROM %1 WHERE BS_REF_NO = ? AND BS_YA = ? AND "
                                             "BS_SOURCENO = ? ORDER BY BS_SOURCENO, BS_KEY")
                                  .arg(QLatin1String(source_columns::kBalanceSheet.record.table)),
                              {r.ref(), r.ya(), pl.mainBusiness.trimmed()});
    const bool ownContributions = r.find(QStringLiteral("balance_sheet"), QStringLiteral("PENDAHULUANN")) != nullptr;
    const std::map<QString, double> values = {
        {QStringLiteral("TANAHN"), bs.amount("BS_LAND")},
        {QStringLiteral("LOJIN"), bs.amount("BS_MACHINERY")},
        {QStringLiteral("KENDERAANN"), bs.amount("BS_TRANSPORT")},
        {QStringLiteral("ASETTETAPN"), bs.amount("BS_OTH_FA")},
        {QStringLiteral("JUMLAHASETTETAPN"), bs.amount("BS_TOT_FA")},
        {QStringLiteral("PELABURANN"), bs.amount("BS_INVESTMENT")},
        {QStringLiteral("STOKN"), bs.amount("BS_STOCK")},
        {QStringLiteral("PENGHUTANGN"), bs.amount("BS_TRADE_DEBTORS")},
        {QStringLiteral("PENGHUTANGLAINN"), bs.amount("BS_OTH_DEBTORS")},
        {QStringLiteral("BAKITUNAIN"), bs.amount("BS_CASH")},
        {QStringLiteral("BAKIBANKN"), bs.amount("BS_BANK")},
        {QStringLiteral("ASETSEMASAN"), bs.amount("BS_OTH_CA")},
        {QStringLiteral("JUMLAHASETSEMASAN"), bs.amount("BS_TOT_CA")},
        {QStringLiteral("JUMLAHASETN"), bs.amount("BS_TOT_ASSETS")},
        {QStringLiteral("PINJAMANN"), bs.amount("BS_LOAN")},
        {QStringLiteral("PEMIUTANGN"), bs.amount("BS_TRADE_CR")},
        {QStringLiteral("PEMIUTANGLAINN"),
         bs.amount("BS_OTH_LIAB") + bs.amount("BS_LT_LIAB") + bs.amount("BS_OTHER_CR")},
        {QStringLiteral("JUMLAHLIABILITIN"), bs.amount("BS_TOT_LIAB")},
        {QStringLiteral("AKUANNODAL"), bs.amount("BS_CAPITALACCOUNT")},
        {QStringLiteral("BAKIBAWAHADAPANN"), bs.amount("BS_BROUGHT_FORWARD")},
        {QStringLiteral("PENDAHULUANN"), bs.amount("BS_CAP_CONTRIBUTION")},
        {QStringLiteral("PEMBAHAGIANN"), bs.amount("BS_CY_PROFITLOSS")},
        // Where the form has no line for the contributions, the drawings' line nets them.
        {QStringLiteral("AMBILANN"), ownContributions ? bs.amount("BS_DRAWING")
                                                      : bs.amount("BS_CAP_CONTRIBUTION") - bs.amount("BS_DRAWING")},
        {QStringLiteral("BAKIHANTARHADAPANN"), bs.amount("BS_CARRIED_FORWARD")},
    };
    accountBlock(r, QStringLiteral("balance_sheet"), bs.exists(), true, values);
    progress::SetValue(85);
}

// -- Declaration and closing page -----------------------------------------------------------------

// The closing page: the reference number, the address block a line to a row (long lines cut at
// word boundaries to the box's width), the identity-card number, the balance and the empty boxes.
void closingPage(Run& r)
{
    const FormBState& s = r.f.s;
    if (s.profile.exists()) {
        r.fill.enterSection(QStringLiteral("slip"));
        for (const Placement* p : r.rows(QStringLiteral("slip"))) {
            if (p->key != QLatin1String("SLIP_ADDRESS")) {
                r.put(*p);
                continue;
            }
            const int width = r.charactersIn(*p);
            int row = 0;
            for (const QString& line : SlipAddressBlock(s.profile).split(QStringLiteral("\r\n"))) {
                QString rest = line;
                do {
                    const formfill::Cut cut = formfill::CutLine(rest, width);
                    r.f.s.text = cut.first.trimmed();
                    rest = cut.rest;
                    r.put(*p, ++row);
                } while (!rest.isEmpty());
            }
        }
    }
    if (s.computation.present("TC_BALANCE_TAX_PAYABLE"))
        r.optionalSection(QStringLiteral("slip_balance"));
    r.section(QStringLiteral("slip_boxes"));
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

const QStringList& profitLossKeys()
{
    static const QStringList keys = {
        QStringLiteral("JUALANN"),         QStringLiteral("STOKAWALN"),         QStringLiteral("BELIANN"),
        QStringLiteral("STOKAKHIRN"),      QStringLiteral("KOSJUALAN"),         QStringLiteral("UNTUNGKASARN"),
        QStringLiteral("PERNIAGAANLAINN"), QStringLiteral("DIVIDENN"),          QStringLiteral("FAEDAHN"),
        QStringLiteral("SEWAN"),           QStringLiteral("PENDAPATANLAINN"),   QStringLiteral("JUMLAHN"),
        QStringLiteral("FAEDAHPINJAMANN"), QStringLiteral("GAJIN"),             QStringLiteral("SEWAPAJAKANN"),
        QStringLiteral("KONTRAKN"),        QStringLiteral("KOMISENN"),          QStringLiteral("HUTANGLAPUKN"),
        QStringLiteral("PERJALANANN"),     QStringLiteral("REPAIR_MAINT"),      QStringLiteral("PROMOSI_ADV"),
        QStringLiteral("PERBELANJAANLAINN"), QStringLiteral("JUMLAHPERBELANJAANN"), QStringLiteral("UNTUNGRUGIBERSIHN"),
        QStringLiteral("TAKDIBENARKANN"),
    };
    return keys;
}

namespace {

// The account marked main, else the year's first one; none when the year has no account.
std::optional<Record> mainAccount(db::Connection& db, const QString& refNo, const QString& ya)
{
    const QString accounts =
        QStringLiteral("SELECT * FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ?%1 ORDER BY PL_KEY");
    db::Recordset rs = db.query(accounts.arg(QStringLiteral(" AND PL_MAINCOMPANY = '1'")), {refNo, ya});
    if (rs.isEmpty())
        rs = db.query(accounts.arg(QString()), {refNo, ya});
    if (!rs.next())
        return std::nullopt;
    return Record::current(rs);
}

// The business code of the account's main business; returns the company of that source.
QString readBusinessCode(db::Connection& db, const QString& refNo, const QString& ya, ProfitLoss& pl)
{
    db::Recordset source = db.query(QStringLiteral("SELECT BC_CODE, BC_COMPANY FROM BUSINESS_SOURCE WHERE BC_KEY = ? "
                                                   "AND BC_YA = ? AND BC_BUSINESSSOURCE = ?"),
                                    {refNo, ya, pl.mainBusiness.trimmed()});
    if (!source.next())
        return QString();
    pl.codeFound = true;
    pl.businessCode = source.text(0).isNull() ? QStringLiteral(" ") : source.text(0);
    return source.text(1);
}

struct Trading {
    double sales = 0;
    double opening = 0;
    double purchases = 0;
    double closing = 0;
};

// The trading account: as stored on the account, or summed from its lines.
Trading readTrading(db::Connection& db, const Record& account, qint64 key, const AccountStyle& style)
{
    if (style.storedTrading)
        return {account.amount("PL_SALES"), account.amount("PL_OP_STK"), account.amount("PL_PURCHASES_PRO_COST"),
                account.amount("PL_CLS_STK")};
    Trading t;
    t.sales = tradingSum(db, "PL_SALES", key);
    t.opening = tradingSum(db, "PL_OPENSTOCK", key);
    t.purchases = tradingSum(db, "PL_PURCHASE", key) + sumLines(itemLines(db, "PL_PRODUCTION_COST", key, false));
    t.closing = tradingSum(db, "PL_CLOSESTOCK", key);
    return t;
}

// Other business income: the account's own (`own`), and the part of the year's other accounts.
double otherBusinessIncome(db::Connection& db, const QString& refNo, const QString& ya, const Record& account,
                           const ProfitLoss& pl, const QString& company, double gross, double own,
                           const AccountStyle& style)
{
    double other = own;
    db::Recordset o = db.query(QStringLiteral("SELECT PL_KEY, PL_GROSS_PROFIT FROM %1 WHERE "
                                              "PL_REF_NO = ? AND PL_YA = ? AND PL_KEY <> ? ORDER BY PL_KEY")
                                   .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                               {refNo, ya, pl.key});
    std::vector<Record> others;
    while (o.next())
        others.push_back(Record::current(o));
    if (style.storedTrading) {
        // The stored gross profit may differ from the one worked out here: the difference is
        // other business income, as are the other accounts' gross profits, losses included.
        other += account.amount("PL_GROSS_PROFIT") - gross;
        for (const Record& r : others)
            other += r.amount("PL_GROSS_PROFIT");
    } else if (!style.ownIncomeOnly) {
        for (const Record& r : others)
            other += SumOtherSourcesPL(db, r.value("PL_KEY").toLongLong(), company, pl.mainBusiness, refNo, ya);
    }
    return other;
}

// The expenses by kind and their total, the net result (`result` less the expenses) and what
// of the expenses is not allowable.
void expenseLines(db::Connection& db, const AccountStyle& style, double result, ProfitLoss& pl)
{
    const std::vector<ItemLine> expenses = itemLines(db, "PL_EXPENSES", pl.key, true);
    const std::vector<ItemLine> nonAllowableLoss = itemLines(db, "PL_EXP_NONALLOWLOSS", pl.key, true);
    const std::vector<ItemLine> nonAllowable = itemLines(db, "PL_EXP_NONALLOWEXPEND", pl.key, true);
    const std::vector<ItemLine> personal = itemLines(db, "PL_EXP_PERSONAL", pl.key, true);
    const std::vector<ItemLine> production = itemLines(db, "PL_PRODUCTION_COST", pl.key, true);
    const double repairs = style.separateRepairs ? sumLines(expenses, {52}) : 0;
    const double promotion = style.separateRepairs ? sumLines(expenses, {53}) : 0;
    const double otherExpenses = (style.separateRepairs ? sumLines(expenses, {18, 19, 20, 46})
                                                        : sumLines(expenses, {18, 19, 20, 46, 52, 53})) +
                                 sumLines(nonAllowableLoss) + sumLines(nonAllowable) + sumLines(personal);

    std::map<QString, double>& l = pl.lines;
    const std::pair<const char*, int> lines[] = {{"FAEDAHPINJAMANN", 11}, {"GAJIN", 12},    {"SEWAPAJAKANN", 13},
                                                 {"KONTRAKN", 14},        {"KOMISENN", 15}, {"HUTANGLAPUKN", 16},
                                                 {"PERJALANANN", 17}};
    double totalExpenses = 0;
    for (const auto& [key, type] : lines) {
        const double v = sumLines(expenses, {type});
        l[QString::fromLatin1(key)] = v;
        totalExpenses += v;
    }
    l[QStringLiteral("REPAIR_MAINT")] = repairs;
    l[QStringLiteral("PROMOSI_ADV")] = promotion;
    l[QStringLiteral("PERBELANJAANLAINN")] = otherExpenses;
    totalExpenses += repairs + promotion + otherExpenses;
    l[QStringLiteral("JUMLAHPERBELANJAANN")] = totalExpenses;
    l[QStringLiteral("UNTUNGRUGIBERSIHN")] = result - totalExpenses;
    const double otherNotAllowable =
        style.otherExpensesNotAllowable ? sumLines(expenses, {18, 19, 20, 46}) : sumLines(expenses, {}, true);
    l[QStringLiteral("TAKDIBENARKANN")] = otherNotAllowable + sumLines(nonAllowable, {}, true) +
                                          sumLines(personal, {}, true) + sumLines(production, {43, 45}, true);
}

}  // namespace

ProfitLoss ReadProfitLoss(db::Connection& db, const QString& refNo, const QString& ya, const AccountStyle& style)
{
    ProfitLoss pl;
    pl.businessCode = QStringLiteral(" ");
    for (const QString& key : profitLossKeys())
        pl.lines[key] = 0;

    const std::optional<Record> found = mainAccount(db, refNo, ya);
    if (!found)
        return pl;
    const Record& account = *found;
    pl.found = true;
    pl.key = account.value("PL_KEY").toLongLong();
    pl.mainBusiness = account.raw("PL_MAIN_BUSINESS");
    const QString company = readBusinessCode(db, refNo, ya, pl);

    const Trading t = readTrading(db, account, pl.key, style);
    const double cost = t.opening + t.purchases - t.closing;
    const double gross = t.sales - cost;

    const double own = sumLines(itemLines(db, "PL_INCOME_OTHERBUSINESS", pl.key, false));
    const double other = otherBusinessIncome(db, refNo, ya, account, pl, company, gross, own, style);
    const double otherAccounts = other - own;

    const std::vector<ItemLine> nonBusiness = itemLines(db, "PL_INCOME_NONBUSINESS", pl.key, false);
    const double dividends = sumLines(nonBusiness, {47});
    const double interest = sumLines(nonBusiness, {50});
    const double rents = sumLines(nonBusiness, {48, 49});
    const double otherIncome =
        sumLines(nonBusiness, {51}) + sumLines(itemLines(db, "PL_INCOME_NONTAXABLE", pl.key, false));
    const double income = other + dividends + interest + rents + otherIncome;

    std::map<QString, double>& l = pl.lines;
    l[QStringLiteral("JUALANN")] = t.sales;
    l[QStringLiteral("STOKAWALN")] = t.opening;
    l[QStringLiteral("BELIANN")] = t.purchases;
    l[QStringLiteral("STOKAKHIRN")] = t.closing;
    l[QStringLiteral("KOSJUALAN")] = cost;
    l[QStringLiteral("UNTUNGKASARN")] = gross;
    l[QStringLiteral("PERNIAGAANLAINN")] = other;
    l[QStringLiteral("DIVIDENN")] = dividends;
    l[QStringLiteral("FAEDAHN")] = interest;
    l[QStringLiteral("SEWAN")] = rents;
    l[QStringLiteral("PENDAPATANLAINN")] = otherIncome;
    l[QStringLiteral("JUMLAHN")] = income;
    // The net result counts the account's own income only: the other accounts' part shows in
    // the other business income and its total, not in this account's profit.
    expenseLines(db, style, gross + income - otherAccounts, pl);
    return pl;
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
