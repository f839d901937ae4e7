// Form B's income page: the business and partnership sources, the first listed with their
// codes and the rest added up on the last row.

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"
#include "form_export/form_b/FillSections.h"
#include "platform/amount.h"

#include <algorithm>
#include <vector>

namespace formb {

namespace {

double wholeAmount(double amount)
{
    return amount::round(amount, 0);
}

}  // namespace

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

}  // namespace formb
