// Form B's other particulars: income of preceding years, the disposal questions, the capital
// allowances of the business and partnership sources, payments to non-residents, further
// deductions and incentive claims; and the closing payment page.

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/non_resident_columns.h"
#include "computation/schema/partnership_columns.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillSections.h"

#include <vector>

namespace formb {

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

}  // namespace formb
