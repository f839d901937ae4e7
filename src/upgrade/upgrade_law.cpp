// The law the stored computations were worked out under: the check of their stored figures
// against the law of their year as this build holds it, the marks of that law kept in the version
// table, the computations worked out again when it changed, and the figures of stored years the
// upgrade gives as their year's law and facts had them (the special relief, a partnership's
// shares).

#include "upgrade/upgrade.h"
#include "upgrade/upgrade_internal.h"

#include "computation/ComputationContext.h"
#include "computation/engine/chain.h"
#include "computation/engine/figure_catalog.h"
#include "computation/engine/gift_lines.h"
#include "computation/engine/statutory.h"
#include "computation/save/recompute.h"
#include "law/fingerprint.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/db/list_pages.h"
#include "platform/files.h"
#include "reference/code_lists.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

namespace upgrade {

using namespace detail;

namespace {

// The lines of a page of computations that the check of their figures reads beside their rows.
struct LinesOfPage {
    // The gift lines, the first row of each line (as the returns read them).
    std::map<qint64, std::map<int, double>> gifts;
    // The relief lines (the first row of each line).
    std::map<qint64, std::array<std::optional<double>, law::kReliefLines>> reliefs;
    // The rebates for the purchase of a personal computer.
    std::map<qint64, double> computerRebates;
    // The computations whose income at the flat rate of a non-resident (row 0 of the income at
    // other rates) bears no tax.
    QSet<qint64> untaxedAtTheFlatRate;
    // The lines of the reliefs for foreign tax: the foreign income of the section 132 lines
    // (statutory) and of the section 133 lines (gross) and the foreign tax deducted of each,
    // each line's amounts in sen as the worksheet adds them; with them the computation's own figures
    // the relief is worked out from, read with its lines (only a computation with such lines needs
    // them): its total income, the income transferred from the husband or wife, the tax charged,
    // and the reliefs of sections 132 and 133 it stores.
    struct ForeignLines {
        double income132 = 0, tax132 = 0, income133 = 0, tax133 = 0;
        bool any132 = false, any133 = false;
        std::optional<double> totalIncome, transferredFrom, taxCharged, stored132, stored133;
    };
    std::map<qint64, ForeignLines> foreign;
};

// Which of the tables of lines the database holds.
struct LineTables {
    bool gifts = false;
    bool chargeable = false;
    bool reliefs = false;
    bool rebates = false;
    bool foreign = false;
};

// A whole number read, without the general conversion when it is one already.
qint64 wholeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(v.constData());
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int*>(v.constData());
    return v.toLongLong();
}

// How two values of a column stand in the order of the engine's ORDER BY: numbers before texts,
// NULL first when `nullsFirst`, else last.
int engineOrder(const QVariant& a, const QVariant& b, bool nullsFirst)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() == nullsFirst ? -1 : 1);
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong ||
               t == QMetaType::Double;
    };
    if (numeric(a) != numeric(b))
        return numeric(a) ? -1 : 1;
    if (numeric(a)) {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double)
            return wholeOf(a) < wholeOf(b) ? -1 : (wholeOf(a) > wholeOf(b) ? 1 : 0);
        return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString());
}

// A cell a relief row is ordered by: a whole number (or a NULL of one) read as it stands, any
// other value kept apart as it was read (`others`, by its place there).
struct OrderCell {
    bool whole = false;
    bool null = false;
    qint64 number = 0;
    size_t other = 0;

    static OrderCell of(const db::RowCells& row, int column, std::vector<QVariant>& others)
    {
        if (row.isWhole(column)) {
            const std::optional<qint64> n = row.whole(column);
            return {true, !n, n.value_or(0), 0};
        }
        others.push_back(row.value(column));
        return {false, false, 0, others.size() - 1};
    }
    QVariant value(const std::vector<QVariant>& others) const
    {
        return whole ? (null ? QVariant() : QVariant(qlonglong(number))) : others[other];
    }
};

// engineOrder of two such cells, without a value made when both are whole numbers.
int engineOrder(const OrderCell& a, const OrderCell& b, bool nullsFirst, const std::vector<QVariant>& others)
{
    if (!a.whole || !b.whole)
        return engineOrder(a.value(others), b.value(others), nullsFirst);
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null == nullsFirst ? -1 : 1);
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

// The whole number of a cell as wholeOf reads its value; none for a NULL.
std::optional<qint64> wholeCell(const db::RowCells& row, int column)
{
    if (row.isWhole(column))
        return row.whole(column);
    const QVariant v = row.value(column);
    return v.isNull() ? std::nullopt : std::optional<qint64>(wholeOf(v));
}

// The amount a cell holds, as the amount reading reads its text (none for a text that is no amount,
// 0 for a NULL as for an empty text): read from the characters the engine keeps where it can,
// without a text made.
std::optional<double> amountCell(const db::RowCells& row, int column)
{
    if (const std::optional<QByteArrayView> bytes = row.utf8(column)) {
        bool ok = false;
        const double v = amount::parseUtf8(*bytes, &ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    return amount::parsed(row.text(column));
}

// Whether a cell's text, without the blanks around it, is `letter` alone: a text that does not
// hold the letter at all is told without one being made.
bool cellIsLetter(const db::RowCells& row, int column, char letter)
{
    if (const std::optional<QByteArrayView> bytes = row.utf8(column)) {
        if (bytes->size() == 1)
            return bytes->front() == letter;
        if (std::find(bytes->begin(), bytes->end(), letter) == bytes->end())
            return false;
    }
    return row.text(column).trimmed() == QLatin1Char(letter);
}

// The text of a cell that most rows share with the row read before (a year of assessment): the
// text read last is handed out again while the characters are the same, without a new one made.
class SharedText {
public:
    QString of(const db::RowCells& row, int column)
    {
        const std::optional<QByteArrayView> bytes = row.utf8(column);
        if (!bytes)
            return row.text(column);
        if (!known_ || *bytes != QByteArrayView(bytes_)) {
            bytes_ = bytes->toByteArray();
            text_ = QString::fromUtf8(*bytes);
            known_ = true;
        }
        return text_;
    }

private:
    bool known_ = false;
    QByteArray bytes_;
    QString text_;
};

LinesOfPage linesOfPage(db::Connection& conn, const LineTables& tables, qint64 first, qint64 last)
{
    LinesOfPage p;
    const db::Params range{first, last};
    if (tables.gifts)
        conn.eachRow(
            QStringLiteral("SELECT TC_KEY, TCG_KEY, TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY >= ? AND TC_KEY <= ? "
                           "ORDER BY TC_KEY, TCG_KEY"),
            range, [&](const db::RowCells& g) {
                if (const std::optional<double> a = amountCell(g, 2))
                    p.gifts[g.integer(0)].emplace(static_cast<int>(g.integer(1)), *a);
            });
    if (tables.reliefs) {
        // The first row of each line, in the order of its line key and then its row number (the
        // first read of rows alike in both): the rows of the page's lines alone, in whatever order
        // the engine finds them, with no sort on the engine. A row without a number comes first
        // on the embedded engine and last on a server, as each engine orders it.
        const qint64 low = law::reliefRow(law::kSelfLine);
        const bool nullsFirst = conn.dialect() != db::Dialect::PostgreSQL;
        struct Read {
            qint64 key;
            int line;
            int row;
            OrderCell lineKey, number;
            std::optional<double> amount;
        };
        std::vector<Read> rows;
        // Any cell ordered by that is not a whole number, as it was read.
        std::vector<QVariant> others;
        int row = 0;
        conn.eachRow(QStringLiteral("SELECT TC_KEY, TCC_KEY, TCC_LINENO, TCC_AMOUNT FROM TAX_RELIEF "
                                    "WHERE TC_KEY >= ? AND TC_KEY <= ? AND TCC_KEY >= ? AND TCC_KEY < ?"),
                     {first, last, low, low + law::kReliefLines}, [&](const db::RowCells& r) {
                         const int at = row++;
                         const std::optional<qint64> key = wholeCell(r, 0);
                         if (!key)
                             return;
                         const qint64 n = wholeCell(r, 1).value_or(0) - low;
                         if (n < 0 || n >= law::kReliefLines)
                             return;
                         rows.push_back({*key, static_cast<int>(n), at, OrderCell::of(r, 1, others),
                                         OrderCell::of(r, 2, others), amountCell(r, 3)});
                     });
        const auto before = [&](const Read& a, const Read& b) {
            if (a.key != b.key)
                return a.key < b.key;
            if (a.line != b.line)
                return a.line < b.line;
            if (const int byKey = engineOrder(a.lineKey, b.lineKey, nullsFirst, others))
                return byKey < 0;
            if (const int byNumber = engineOrder(a.number, b.number, nullsFirst, others))
                return byNumber < 0;
            return a.row < b.row;
        };
        // The rows mostly come in that order already (as the index by computation holds them).
        if (!std::is_sorted(rows.begin(), rows.end(), before))
            std::sort(rows.begin(), rows.end(), before);
        for (size_t i = 0; i < rows.size(); ++i)
            if (i == 0 || rows[i].key != rows[i - 1].key || rows[i].line != rows[i - 1].line)
                p.reliefs[rows[i].key][static_cast<size_t>(rows[i].line)] = rows[i].amount;
    }
    if (tables.rebates)
        conn.eachRow(QStringLiteral("SELECT TC_KEY, TCR_AMOUNT FROM TAX_REBATE WHERE TC_KEY >= ? AND TC_KEY <= ? AND "
                                    "TCR_KEY = ?"),
                     {first, last, computation::kComputerRebateLine}, [&](const db::RowCells& r) {
                         if (const std::optional<double> a = amountCell(r, 1); a && *a > 0)
                             p.computerRebates.emplace(r.integer(0), *a);
                     });
    if (tables.foreign) {
        using computation::Fig;
        const auto column = [](Fig figure) {
            return QStringLiteral("C.") + computation::figureCatalog().at(figure).column;
        };
        conn.eachRow(
            QStringLiteral("SELECT S.TC_KEY, S.TCS_TYPE, S.TCS_GROSS, S.TCS_STATUTORY_INCOME, S.TCS_TAX_DEDUCTED, "
                           "%1 FROM TAX_RELIEF_SEC S JOIN TAX_COMPUTATION C ON C.TC_KEY = S.TC_KEY "
                           "WHERE S.TC_KEY >= ? AND S.TC_KEY <= ?")
                .arg(QStringList{column(Fig::txtTotalIncome_1), column(Fig::txtIncomeTransferFrom),
                                 column(Fig::txtTotalTaxCharged),
                                 // a resident's section 132 relief, which the save stores itself
                                 QStringLiteral("C.TC_1"), column(Fig::txtSec133)}
                         .join(QStringLiteral(", "))),
            range, [&](const db::RowCells& r) {
                const QString type = r.text(1).trimmed();
                const auto sen = [&](int c) { return amount::round(amountCell(r, c).value_or(0), 2); };
                const auto figures = [&](LinesOfPage::ForeignLines& f) {
                    f.totalIncome = amountCell(r, 5);
                    f.transferredFrom = amountCell(r, 6);
                    f.taxCharged = amountCell(r, 7);
                    f.stored132 = amountCell(r, 8);
                    f.stored133 = amountCell(r, 9);
                };
                if (type == QLatin1String("S132")) {
                    LinesOfPage::ForeignLines& f = p.foreign[r.integer(0)];
                    figures(f);
                    f.any132 = true;
                    f.income132 += sen(3);
                    f.tax132 += sen(4);
                } else if (type == QLatin1String("S133")) {
                    LinesOfPage::ForeignLines& f = p.foreign[r.integer(0)];
                    figures(f);
                    f.any133 = true;
                    f.income133 += sen(2);
                    f.tax133 += sen(4);
                }
            });
    }
    if (tables.chargeable)
        conn.eachRow(
            QStringLiteral(
                "SELECT TC_KEY, CHARGEABLE0, INCOME0 FROM CHARGEABLE_INCOME WHERE TC_KEY >= ? AND TC_KEY <= ?"),
            range, [&](const db::RowCells& c) {
                if (amountCell(c, 1).value_or(0) > 0 && amountCell(c, 2).value_or(-1) == 0)
                    p.untaxedAtTheFlatRate.insert(c.integer(0));
            });
    return p;
}

// The figures of a stored computation the check reads: its key, the text of its year, whether it is
// a non-resident's (type "M"), and its amounts as the amount reading reads their texts (none for a
// text that is no amount), by their columns in the check's query (3 to 8): the aggregate income,
// special relief, gifts deducted, dividend tax set off, dividends and a husband's or wife's
// dividends.
struct StoredFigures {
    qint64 key = 0;
    QString ya;
    bool nonResident = false;
    std::array<std::optional<double>, 6> amounts;
    std::optional<double> amount(int column) const { return amounts[static_cast<size_t>(column - 3)]; }
};

// Whether the law of its year gives the computation at the row of `rs` (its key, year, type,
// aggregate income, special relief, gifts deducted, dividend tax set off, dividends and a husband's
// or wife's dividends) other figures than it stores.
// What the law of a year gives relief lines stored alike, kept for the next computation that stores
// the same (most of an office's computations store the same few sets of reliefs): by the year's
// text and the stored lines. Bounded: emptied when full.
class ReliefVerdicts {
public:
    using Lines = std::array<std::optional<double>, law::kReliefLines>;
    bool changes(const QString& ya, const Lines& lines)
    {
        const Stored stored{ya, lines};
        if (const auto known = verdicts_.find(stored); known != verdicts_.end())
            return known->second;
        const computation::ReliefsByLaw byLaw = computation::GiveReliefLimitsOf(ya, lines);
        const bool changed = std::ranges::find(byLaw.changed, true) != byLaw.changed.end();
        if (verdicts_.size() >= kMost)
            verdicts_.clear();
        verdicts_.emplace(stored, changed);
        return changed;
    }

private:
    struct Stored {
        QString ya;
        Lines lines;
        bool operator==(const Stored&) const = default;
    };
    struct Hash {
        size_t operator()(const Stored& s) const
        {
            size_t h = qHash(s.ya);
            for (const std::optional<double>& line : s.lines)
                // 0.0 and -0.0 are equal, and hash alike.
                h = h * 1000003u ^ (line ? std::hash<double>{}(*line + 0.0) : 0x9e3779b9u);
            return h;
        }
    };
    static constexpr size_t kMost = 4096;
    std::unordered_map<Stored, bool, Hash> verdicts_;
};

bool lawChangesFiguresOf(const StoredFigures& rs, const LinesOfPage& p, ReliefVerdicts& reliefVerdicts)
{
    const qint64 key = rs.key;
    const QString& ya = rs.ya;
    const bool nonResident = rs.nonResident;
    const std::optional<double> aggregate = rs.amount(3);
    // A set-off of dividend tax in a year whose dividends are single-tier (from YA 2014).
    if (!law::dividendsCarryTaxCredit(ya) && rs.amount(6).value_or(0) != 0)
        return true;
    // Dividends counted in the income of a year whose dividends are exempt (single-tier,
    // from YA 2014), the taxpayer's own or a husband's or wife's.
    if (law::dividendsExempt(ya) && (rs.amount(7).value_or(0) != 0 || rs.amount(8).value_or(0) != 0))
        return true;
    // A non-resident's income at the flat rate left untaxed for want of a country (it is
    // taxed at the rate of the year whatever his country).
    if (nonResident && p.untaxedAtTheFlatRate.contains(key))
        return true;
    // Gifts deducted above what the law of the year lets through (stored before the limit of
    // 7 % of the aggregate income reached the lines of the year).
    if (const auto lines = p.gifts.find(key); lines != p.gifts.end() && aggregate) {
        const double most = computation::DeductionOfGifts(ya, lines->second, *aggregate).deducted();
        if (rs.amount(5).value_or(0) > amount::round(most, 0) + 0.5)
            return true;
    }
    // A computer rebate stored above what the year gives (its limit; none in a year
    // without it or to a non-resident).
    if (const auto rebate = p.computerRebates.find(key);
        rebate != p.computerRebates.end() &&
        computation::ComputerRebateGiven(ya, nonResident, rebate->second) != rebate->second)
        return true;
    if (nonResident)
        return false;
    // A relief for foreign tax stored as a share of the chargeable income (as earlier versions
    // worked it out) where the law takes the share of the total income.
    if (const auto f = p.foreign.find(key); f != p.foreign.end()) {
        const LinesOfPage::ForeignLines& lines = f->second;
        const double totalIncome = amount::round(lines.totalIncome.value_or(0) + lines.transferredFrom.value_or(0), 2);
        const double taxCharged = amount::round(lines.taxCharged.value_or(0), 2);
        const auto differs = [&](double income, double foreignTax, bool section133, std::optional<double> stored) {
            const double worked = computation::ForeignTaxRelief(income, foreignTax, totalIncome, taxCharged, section133);
            return std::abs(amount::round(worked, 2) - amount::round(stored.value_or(0), 2)) > 0.004;
        };
        if ((lines.any132 && differs(lines.income132, lines.tax132, false, lines.stored132)) ||
            (lines.any133 && differs(lines.income133, lines.tax133, true, lines.stored133)))
            return true;
    }
    // A relief line, or the total of a premium list, stored above what the law of the
    // year gives it (stored by a version or an import that took it unchecked).
    if (const auto lines = p.reliefs.find(key); lines != p.reliefs.end() && reliefVerdicts.changes(ya, lines->second))
        return true;
    const double relief = law::specialRelief(ya);
    const std::optional<double> stored = rs.amount(4);
    // A year without the relief (earlier versions gave YA 2015's to the years after it): one
    // stored for it is taken out again.
    if (relief == 0)
        return stored.value_or(0) != 0;
    return aggregate && *aggregate <= law::kSpecialReliefIncomeLimit && stored.value_or(0) != relief;
}

// The computations of the key range (`after`, `upTo`] (none: from the first, to the last) whose
// figures the law of their year changes, a page at a time, in key order.
std::vector<qint64> checkedRange(db::Connection& conn, const LineTables& tables, std::optional<qint64> after,
                                 std::optional<qint64> upTo)
{
    std::vector<qint64> keys;
    // A page of computations at a time, with the gift lines and the income at other rates of that
    // page's keys alone.
    constexpr int kPage = kLawCheckPage;
    // The figures' columns as the worksheet declares them.
    using computation::Fig;
    const auto column = [](Fig figure) { return computation::figureCatalog().at(figure).column; };
    ReliefVerdicts reliefVerdicts;
    SharedText years;
    std::vector<StoredFigures> page;
    page.reserve(kPage);
    for (;;) {
        page.clear();
        QStringList where;
        db::Params bounds;
        if (after) {
            where << QStringLiteral("TC_KEY > ?");
            bounds << *after;
        }
        if (upTo) {
            where << QStringLiteral("TC_KEY <= ?");
            bounds << *upTo;
        }
        conn.eachRow(
            QStringLiteral("SELECT TC_KEY, %1, TC_TYPE, %2, %3, %4, %5, %6, %7 FROM TAX_COMPUTATION%8 ORDER BY TC_KEY "
                           "LIMIT %9")
                .arg(column(Fig::txtYA), column(Fig::txtAggregateIncome_0), column(Fig::txtAggIncomeSR),
                     column(Fig::txtApprDonation), column(Fig::txtSec110Dividend), column(Fig::txtDividend),
                     column(Fig::txtDividendSpouse),
                     where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
                .arg(kPage),
            bounds, [&](const db::RowCells& row) {
                StoredFigures& f = page.emplace_back();
                f.key = row.integer(0);
                f.ya = years.of(row, 1);
                f.nonResident = cellIsLetter(row, 2, 'M');
                for (int c = 3; c <= 8; ++c)
                    f.amounts[static_cast<size_t>(c - 3)] = amountCell(row, c);
            });
        if (page.empty())
            break;
        const qint64 first = page.front().key;
        const qint64 last = page.back().key;
        const LinesOfPage lines = linesOfPage(conn, tables, first, last);
        for (const StoredFigures& f : page)
            if (lawChangesFiguresOf(f, lines, reliefVerdicts))
                keys.push_back(f.key);
        if (page.size() < static_cast<size_t>(kPage))
            break;
        after = last;
    }
    return keys;
}

std::atomic<int> gLawCheckShares{0};

// How many shares of the computations are checked at once: as set, else two a core (each share
// waits for its rows about as long as it takes to check them), up to 8.
int lawCheckShares()
{
    if (const int set = gLawCheckShares.load(); set > 0)
        return set;
    return std::clamp(2 * static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

}  // namespace

void setLawCheckShares(int shares)
{
    gLawCheckShares = std::max(0, shares);
}

std::vector<qint64> computationsTheLawChanged(db::Connection& conn)
{
    if (!conn.tableExists(QStringLiteral("TAX_COMPUTATION")))
        return {};
    // A table of lines that holds none is not asked again for each page (most offices have no
    // gifts, rebates or foreign income on record).
    const auto holdsLines = [&conn](const QString& table) {
        return conn.tableExists(table) && conn.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).isValid();
    };
    const LineTables tables{holdsLines(QStringLiteral("TAX_GIFTS")), holdsLines(QStringLiteral("CHARGEABLE_INCOME")),
                            holdsLines(QStringLiteral("TAX_RELIEF")), holdsLines(QStringLiteral("TAX_REBATE")),
                            holdsLines(QStringLiteral("TAX_RELIEF_SEC"))};
    // Each computation's findings stand on its own rows and lines alone, so the keys can be checked
    // in shares side by side, each on a connection of its own, and their findings joined in key
    // order: the server (or the engine's files) and the check work on every share at once. Not
    // inside a transaction, whose rows another connection would not see as this one does.
    const int shares = conn.transactionDepth() == 0 ? lawCheckShares() : 1;
    if (shares <= 1)
        return checkedRange(conn, tables, std::nullopt, std::nullopt);
    const db::Recordset ends = conn.query(QStringLiteral("SELECT MIN(TC_KEY), MAX(TC_KEY) FROM TAX_COMPUTATION"));
    const auto end = [&ends](int column) -> std::optional<qint64> {
        const QVariant v = ends.recordCount() > 0 ? ends.at(0, column) : QVariant();
        return v.isNull() ? std::nullopt : std::optional<qint64>(wholeOf(v));
    };
    const std::optional<qint64> lowest = end(0);
    const std::optional<qint64> highest = end(1);
    // A few pages are checked as fast on one connection as a connection is opened.
    if (!lowest || !highest || *highest - *lowest < 4 * static_cast<qint64>(kLawCheckPage))
        return checkedRange(conn, tables, std::nullopt, std::nullopt);
    // Share i holds the keys (bound[i - 1], bound[i]]: the first has no lower bound, the last no
    // upper one, so that every row the one-connection road reads is in exactly one share.
    std::vector<qint64> bound;
    for (int i = 1; i < shares; ++i)
        bound.push_back(*lowest + (*highest - *lowest) / shares * i);
    const auto afterOf = [&](int i) { return i == 0 ? std::nullopt : std::optional<qint64>(bound[size_t(i - 1)]); };
    const auto upToOf = [&](int i) {
        return i == shares - 1 ? std::nullopt : std::optional<qint64>(bound[size_t(i)]);
    };
    struct Share {
        std::vector<qint64> keys;
        bool opened = false;
        std::exception_ptr failed;
    };
    std::vector<Share> found(static_cast<size_t>(shares));
    const QString dataSource = conn.dataSource();
    std::vector<std::thread> apart;
    for (int i = 1; i < shares; ++i)
        apart.emplace_back([&, i] {
            Share& s = found[size_t(i)];
            db::Connection own;
            try {
                own.open(dataSource);
            } catch (...) {
                // A connection that cannot be had (the server full, say): the share is checked
                // on the first connection once the others are done.
                return;
            }
            s.opened = true;
            try {
                s.keys = checkedRange(own, tables, afterOf(i), upToOf(i));
            } catch (...) {
                s.failed = std::current_exception();
            }
        });
    try {
        found[0].keys = checkedRange(conn, tables, afterOf(0), upToOf(0));
        found[0].opened = true;
    } catch (...) {
        found[0].failed = std::current_exception();
        found[0].opened = true;
    }
    for (std::thread& t : apart)
        t.join();
    std::vector<qint64> keys;
    for (int i = 0; i < shares; ++i) {
        Share& s = found[size_t(i)];
        if (!s.opened)
            s.keys = checkedRange(conn, tables, afterOf(i), upToOf(i));
        if (s.failed)
            std::rethrow_exception(s.failed);
        keys.insert(keys.end(), s.keys.begin(), s.keys.end());
    }
    return keys;
}

namespace {

// Raised whenever what computationsTheLawChanged looks for changes: every database is then
// checked again under the new rules, whatever law it was checked against before.
constexpr int kLawCheckRules = 4;

const QString kLawMarkPrefix = QStringLiteral("L");

// The scale of tax charged the computations of the years it covers are worked out with, as the
// office keeps it (TaxSchedule.txt); "unreadable" when it cannot be read now (the check runs, and
// says so for each computation it cannot work out), nothing when there is none.
QByteArray scaleFile()
{
    const QString scale = files::programPath(QStringLiteral("TaxSchedule.txt"));
    if (!QFileInfo(scale).isFile())
        return {};
    try {
        return files::readBytes(scale, reference::kTaxScaleFile.bytes);
    } catch (const files::FileError&) {
        return QByteArrayLiteral("unreadable");
    }
}

// The marks of the law of each year are "Y", the year's four digits and five hex digits of the
// hash of the year's law (they fit the version table's ten characters). A year text that holds
// no year of four digits is left unmarked and never looked at.
const QString kYearMarkPrefix = QStringLiteral("Y");

bool markableYear(int year)
{
    return year > 0 && QString::number(year).size() == 4;
}

QString yearMarkKey(int year)
{
    return kYearMarkPrefix + QString::number(year);
}

// The mark of one year's law: its rows of the law tables (law::yearFingerprint), the rules of the
// check, and the rows of the scale it takes from the office's scale file (`scale`), each trimmed,
// so that a file rewritten with other line ends is the same scale.
QString yearMark(int year, const QByteArray& scale)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayLiteral("rules ") + QByteArray::number(kLawCheckRules) + '\n');
    h.addData(law::yearFingerprint(year));
    h.addData(QByteArrayLiteral("\nscale\n"));
    const QByteArray lead = QByteArray::number(law::scaleStart(QString::number(year))) + '|';
    for (const QByteArray& line : scale.split('\n'))
        if (const QByteArray row = line.trimmed(); row.startsWith(lead) || row == "unreadable")
            h.addData(row + '\n');
    return yearMarkKey(year) + QString::fromLatin1(h.result().left(3).toHex()).left(5);
}

// The years of the stored computations (each year whatever blanks its texts hold), markable ones.
std::set<int> yearsOfComputations(db::Connection& conn)
{
    std::set<int> years;
    if (!conn.tableExists(QStringLiteral("TAX_COMPUTATION")))
        return years;
    // A year without a text is no year: it is read as an empty one, the expression the list of
    // computations by year is indexed by, and each next year is the least after the one before,
    // so that the engine reads one entry of that index a year, not one a computation. The
    // expression is written as the index writes it (on a server, ordered by the characters'
    // codes), or the server reads every computation for each year.
    const QString ya = db::listTermSql(conn.dialect(), {QStringLiteral("TC_YA"), db::ListTerm::Text});
    db::Recordset rs =
        conn.query(QStringLiteral("WITH RECURSIVE Y(YA) AS (SELECT MIN(%1) FROM TAX_COMPUTATION UNION ALL "
                                  "SELECT (SELECT MIN(%1) FROM TAX_COMPUTATION WHERE %1 > Y.YA) FROM Y "
                                  "WHERE Y.YA IS NOT NULL) SELECT YA FROM Y WHERE YA IS NOT NULL")
                       .arg(ya));
    while (rs.next())
        if (const int year = law::yearOf(rs.text(0)); markableYear(year))
            years.insert(year);
    return years;
}

// The years whose marks a check keeps: every year a database offers, and every year of its
// stored computations, so that a computation of a year entered after the check has the mark of
// the law its year had then.
std::set<int> yearsToMark(db::Connection& conn)
{
    std::set<int> years = yearsOfComputations(conn);
    for (int year = law::kFirstOfferedYear; year <= law::kLastOfferedYear; ++year)
        years.insert(year);
    return years;
}

// The marks kept for each year, by the year's key ("Y2010").
QHash<QString, QString> keptYearMarks(db::Connection& conn)
{
    QHash<QString, QString> kept;
    if (!conn.tableExists(kVersionTable))
        return kept;
    db::Recordset rs = conn.query(QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS WHERE VERSION LIKE ?"),
                                  {kYearMarkPrefix + QLatin1Char('%')});
    while (rs.next()) {
        const QString mark = rs.text(0).trimmed();
        kept.insert(mark.left(5), mark);
    }
    return kept;
}

}  // namespace

QString lawMark()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayLiteral("rules ") + QByteArray::number(kLawCheckRules) + '\n');
    h.addData(law::fingerprint());
    h.addData(QByteArrayLiteral("\nscale\n"));
    h.addData(scaleFile());
    return kLawMarkPrefix + QString::fromLatin1(h.result().left(4).toHex());
}

QString lawYearMark(int year)
{
    return yearMark(year, scaleFile());
}

std::set<int> lawYearsChanged(db::Connection& conn)
{
    std::set<int> changed;
    const QByteArray scale = scaleFile();
    const QHash<QString, QString> kept = keptYearMarks(conn);
    // A year without a mark has had none kept yet (a database whose computations were last
    // checked before the marks were kept): its computations are taken as worked out under the
    // law of their year as it stands, which the check of their stored figures looks at.
    for (const int year : yearsOfComputations(conn))
        if (const QString before = kept.value(yearMarkKey(year)); !before.isEmpty() && before != yearMark(year, scale))
            changed.insert(year);
    return changed;
}

std::vector<qint64> computationsOfChangedLawYears(db::Connection& conn)
{
    std::vector<qint64> keys;
    const std::set<int> changed = lawYearsChanged(conn);
    if (changed.empty())
        return keys;
    // A page of keys at a time, as the check of the stored figures reads them.
    constexpr int kPage = kLawCheckPage;
    std::optional<qint64> after;
    for (;;) {
        db::Recordset rs =
            conn.query(QStringLiteral("SELECT TC_KEY, TC_YA FROM TAX_COMPUTATION%1 ORDER BY TC_KEY LIMIT %2")
                           .arg(after ? QStringLiteral(" WHERE TC_KEY > ?") : QString())
                           .arg(kPage),
                       after ? db::Params{*after} : db::Params{});
        const int n = rs.recordCount();
        while (rs.next()) {
            after = rs.integer(QStringLiteral("TC_KEY"));
            if (changed.contains(law::yearOf(rs.text(1))))
                keys.push_back(*after);
        }
        if (n < kPage)
            break;
    }
    return keys;
}

bool checkedAgainstThisLaw(db::Connection& conn)
{
    return conn.tableExists(kVersionTable) &&
           conn.scalar(QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS WHERE VERSION = ?"), {lawMark()}).isValid();
}

void markCheckedAgainstThisLaw(db::Connection& conn)
{
    const QString mark = lawMark();
    const QByteArray scale = scaleFile();
    db::Transaction tx(conn);
    // The marks of the menu ("M...") and of the structure stay; only the law's is replaced.
    conn.execute(QStringLiteral("DELETE FROM RNQTAX_VERSIONS WHERE VERSION LIKE ? AND VERSION <> ?"),
                 {kLawMarkPrefix + QLatin1Char('%'), mark});
    if (!conn.scalar(QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS WHERE VERSION = ?"), {mark}).isValid())
        conn.insertRow(kVersionTable, {{QStringLiteral("VERSION"), mark}});
    // Each year of the stored computations keeps the mark of the law they were now worked out
    // under, in place of the one before.
    const QHash<QString, QString> kept = keptYearMarks(conn);
    for (const int year : yearsToMark(conn)) {
        const QString now = yearMark(year, scale);
        const QString before = kept.value(yearMarkKey(year));
        if (before == now)
            continue;
        if (!before.isEmpty())
            conn.execute(QStringLiteral("DELETE FROM RNQTAX_VERSIONS WHERE VERSION LIKE ?"),
                         {yearMarkKey(year) + QLatin1Char('%')});
        conn.insertRow(kVersionTable, {{QStringLiteral("VERSION"), now}});
    }
    tx.commit();
}

namespace {

// What the recomputation reads of the computations it works out again.
struct ComputationsRead {
    QHash<qint64, int> yearOf;
    // A computation that transfers its income to the husband or wife goes first: the one
    // assessed takes in what the other stored. Each is named by its taxpayer and year.
    QSet<qint64> transferring;
    QHash<qint64, QString> names;
};

ComputationsRead readComputations(db::Connection& conn, const std::vector<qint64>& keys)
{
    ComputationsRead read;
    // Only the computations found are read, a hundred keys to a statement.
    constexpr size_t kKeysRead = 100;
    for (size_t from = 0; from < keys.size(); from += kKeysRead) {
        const size_t n = std::min(kKeysRead, keys.size() - from);
        db::Params some;
        for (size_t i = from; i < from + n; ++i)
            some << keys[i];
        QStringList marks;
        for (size_t i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        db::Recordset t = conn.query(QStringLiteral("SELECT TC_KEY, TC_INCOME_TRANSFER_TO_HW, TC_PREFIX, TC_REF_NO, "
                                                    "TC_YA FROM TAX_COMPUTATION WHERE TC_KEY IN (%1)")
                                         .arg(marks.join(QLatin1Char(','))),
                                     some);
        while (t.next()) {
            const qint64 key = t.integer(QStringLiteral("TC_KEY"));
            if (amount::parsed(t.text(1)).value_or(0) != 0)
                read.transferring.insert(key);
            read.names.insert(key, t.text(2).trimmed() + t.text(3).trimmed() + QLatin1Char(' ') + t.text(4).trimmed());
            read.yearOf.insert(key, law::yearOf(t.text(4)));
        }
    }
    return read;
}

}  // namespace

void recomputeWhatTheLawChanged(computation::ComputationContext& ctx, Outcome& out, const std::vector<qint64>* found,
                                const std::vector<qint64>* ofChangedYears)
{
    std::vector<qint64> keys = found ? *found : computationsTheLawChanged(ctx.main);
    keys.insert(keys.end(), out.reliefFilled.begin(), out.reliefFilled.end());
    // Those found by what they store are named; the others of a year whose law changed are
    // counted, each year, when their figures change.
    const QSet<qint64> named(keys.begin(), keys.end());
    const std::vector<qint64> ofYears = ofChangedYears ? *ofChangedYears : computationsOfChangedLawYears(ctx.main);
    keys.insert(keys.end(), ofYears.begin(), ofYears.end());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    out.reliefFilled.clear();
    const ComputationsRead read = readComputations(ctx.main, keys);
    const QHash<qint64, int>& yearOf = read.yearOf;
    const QHash<qint64, QString>& names = read.names;
    const QSet<qint64>& transferring = read.transferring;
    std::stable_partition(keys.begin(), keys.end(), [&](qint64 k) { return transferring.contains(k); });
    // The stored row of a computation, every column, to tell whether working it out changed it.
    const auto row = [&](qint64 key) {
        QVariantList values;
        db::Recordset r = ctx.main.query(QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {key});
        if (r.next())
            for (int c = 0; c < r.columnCount(); ++c)
                values << r.value(c);
        return values;
    };
    std::map<int, int> changedOfYear;
    for (const qint64 key : keys) {
        const QString which = names.value(key, QString::number(key));
        try {
            if (named.contains(key)) {
                computation::RecomputeComputation(ctx, key);
                out.recomputed << which;
                continue;
            }
            const QVariantList before = row(key);
            computation::RecomputeComputation(ctx, key);
            if (row(key) != before)
                ++changedOfYear[yearOf.value(key)];
        } catch (const computation::ComputationError& e) {
            out.skipped << QStringLiteral(
                               "TAX_COMPUTATION: the computation %1 could not be worked out again under "
                               "the law of its year (%2); it keeps what it stored")
                               .arg(which, e.description());
        }
    }
    for (const auto& [year, count] : changedOfYear)
        out.recomputed << QStringLiteral("YA %1: %2 computation%3 of the year, whose law changed since %4 worked out")
                              .arg(year)
                              .arg(count)
                              .arg(count == 1 ? QString() : QStringLiteral("s"),
                                   count == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
}

namespace {

// The figures of a CP30 row that a partnership's year is divided by.
const char* const kDividedFigures[] = {
    "CP_B_DIV_INCOME_LOSS",   "CP_B_P_BEBEFIT_TOTAL",   "CP_B_BAL_CHARGE",           "CP_B_BAL_ALLOWANCE",
    "CP_B_7A_ALLOWANCE",      "CP_B_EXP_ALLOWANCE",     "CP_OP_DIV_INCOME_LOSS",     "CP_OP_BAL_CHARGE",
    "CP_OP_BAL_ALLOWANCE",    "CP_DIV_MALDIV",          "CP_DIV_CTRY_W_AVDANCE",     "CP_DIV_CTRY_WTOUT_AVDANCE",
    "CP_DIVISIBLE_INT_DIS",   "CP_DIVISIBLE_RENT_ROY_PRE", "CP_DIVISIBLE_NOTLISTED", "CP_DIVISIBLE_ADD_43"};

struct StoredYear {
    qint64 pKey;
    QString refNo, ya;
};

struct YearPartner {
    qint64 key;
    QString share, basis;  // today's
    QString prefix, refNo, name;
    std::map<QString, double> figures;
    QString kept;
};

std::vector<StoredYear> storedPartnershipYears(db::Connection& conn)
{
    std::vector<StoredYear> years;
    db::Recordset rs = conn.query(QStringLiteral("SELECT P_KEY, P_REF_NO, P_YA FROM PARTNERSHIP_INCOME ORDER BY "
                                                 "P_REF_NO, P_YA, P_KEY"));
    while (rs.next())
        years.push_back({rs.value(0).toLongLong(), rs.text(1).trimmed(), rs.text(2).trimmed()});
    return years;
}

// The partnership's partners as its list holds them today.
std::vector<YearPartner> todaysPartners(db::Connection& conn, qint64 ptKey)
{
    std::vector<YearPartner> partners;
    db::Recordset rs = conn.query(QStringLiteral("SELECT PN_KEY, PN_SHARE, PN_BASIS_APP, PN_PREFIX, PN_REF_NO, "
                                                 "PN_NAME FROM TAXP_PARTNERS WHERE PT_KEY = ? ORDER BY PN_KEY"),
                                  {ptKey});
    while (rs.next())
        partners.push_back({rs.value(0).toLongLong(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3), rs.text(4),
                            rs.text(5), {}, {}});
    return partners;
}

// The partners the year's rows were written for, with their figures.
std::vector<YearPartner> dividedPartners(db::Connection& conn, qint64 pKey, std::vector<YearPartner>& partners)
{
    std::vector<YearPartner> divided;
    for (YearPartner& n : partners) {
        db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM CP30 WHERE P_KEY = ? AND CP_KEY = ?"), {pKey, n.key});
        if (!rs.next())
            continue;
        for (const char* f : kDividedFigures)
            n.figures[q(f)] = amount::parsed(rs.text(q(f))).value_or(0);
        // Whom the year was divided for, which the list may no longer hold under his number.
        if (rs.text(QStringLiteral("CP_REF_NO")).trimmed() != n.refNo.trimmed()) {
            n.prefix = rs.text(QStringLiteral("CP_PREFIX"));
            n.refNo = rs.text(QStringLiteral("CP_REF_NO"));
            n.name.clear();
        }
        divided.push_back(n);
    }
    return divided;
}

// Gives each partner divided for the share the year was divided at (`kept`), worked back from the
// figure they hold most of, or today's shares when there is none; says how.
QString workBackShares(std::vector<YearPartner>& divided, const std::vector<YearPartner>& partners)
{
    // The figure the partners hold most of tells their shares best.
    QString best;
    double bestTotal = 0;
    for (const char* f : kDividedFigures) {
        double total = 0;
        for (const YearPartner& n : divided)
            total += n.figures.at(q(f));
        if (std::fabs(total) > std::fabs(bestTotal)) {
            best = q(f);
            bestTotal = total;
        }
    }
    if (divided.empty() || std::fabs(bestTotal) < 1) {
        divided = partners;
        for (YearPartner& n : divided)
            n.kept = n.share;
        return QStringLiteral("no CP30 figures to work them back from; today's shares");
    }
    double together = 0;
    for (const YearPartner& n : divided)
        together += amount::parsed(n.share).value_or(0);
    // What the rounding of each partner's figure to the ringgit may hide of his share.
    const double hidden = together * static_cast<double>(divided.size()) / std::fabs(bestTotal);
    bool todays = true;
    for (YearPartner& n : divided) {
        const double share = n.figures[best] / bestTotal * together;
        const double today = amount::parsed(n.share).value_or(0);
        if (std::fabs(share - today) <= hidden + 1e-9) {
            n.kept = n.share;
            continue;
        }
        todays = false;
        n.kept = std::fabs(share - std::round(share)) <= hidden + 1e-9 ? amount::general(std::round(share))
                                                                       : amount::general(amount::round(share, 2));
    }
    return todays ? QStringLiteral("worked back from its CP30 rows, today's shares")
                  : QStringLiteral("worked back from its CP30 rows");
}

}  // namespace

namespace detail {


// The special relief of the computations stored before a column held it. Their tax was worked
// out on the chargeable income after the relief, while the chargeable income they stored was the
// one before it: a resident's computation of a year with the relief and an aggregate income
// within its limit gets the relief and the chargeable income after it; every other computation
// gets no relief. A row whose figures are no amounts keeps its chargeable income and is listed.
void specialReliefOfStoredComputations(Ctx& c)
{
    const QString table = QStringLiteral("TAX_COMPUTATION");
    if (!c.has(table))
        return;
    struct Granted {
        QVariant key;
        QString relief;
        QString chargeable;
    };
    std::vector<Granted> granted;
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT TC_KEY, TC_YA, TC_TYPE, TC_AGGREGATE_INCOME, "
                                                   "TC_CHARGEABLE_INCOME FROM TAX_COMPUTATION "
                                                   "WHERE TC_SPECIAL_RELIEF IS NULL ORDER BY TC_KEY"));
    while (rs.next()) {
        const double relief = law::specialRelief(rs.text(1));
        if (relief == 0 || rs.text(2).trimmed() == QLatin1String("M"))
            continue;
        const std::optional<double> aggregate = amount::parsed(rs.text(3));
        const std::optional<double> chargeable = amount::parsed(rs.text(4));
        if (!aggregate || !chargeable) {
            c.skip(table, QStringLiteral("the computation %1 of %2 holds no amount where its special relief is "
                                         "worked out from (aggregate income \"%3\", chargeable income \"%4\")")
                              .arg(rs.text(0), rs.text(1), rs.text(3), rs.text(4)));
            continue;
        }
        if (*aggregate <= law::kSpecialReliefIncomeLimit)
            granted.push_back(
                {rs.value(0), amount::formatWhole(relief), amount::formatWhole(std::max(0.0, *chargeable - relief))});
    }
    for (const Granted& g : granted) {
        c.conn.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_SPECIAL_RELIEF = ?, TC_CHARGEABLE_INCOME = ? "
                                      "WHERE TC_KEY = ?"),
                       {g.relief, g.chargeable, g.key});
        c.out.reliefFilled.push_back(g.key.toLongLong());
    }
    c.conn.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_SPECIAL_RELIEF = '0' WHERE TC_SPECIAL_RELIEF IS NULL"));
}

// The shares each stored year of a partnership was divided at, for a database written before the
// years kept their own (TAXP_PARTNER_YEAR): worked back from the year's CP30 rows, the partners'
// figures standing to each other as their shares did, of today's total of the shares and today's
// basis. A share that today's matches within what the rounding of the figures hides is today's;
// otherwise the nearest whole number within it, else to two decimals. A year with no CP30 rows or
// none with a figure is given today's. Each year given shares is named, with how.
void sharesOfStoredYears(Ctx& c)
{
    for (const StoredYear& y : storedPartnershipYears(c.conn)) {
        const qint64 ptKey = c.conn
                                 .scalar(QStringLiteral("SELECT MIN(PT_KEY) FROM TAXP_PROFILE WHERE PT_REF_NO = ?"),
                                         {y.refNo})
                                 .toLongLong();
        if (ptKey == 0 || y.ya.isEmpty())
            continue;
        if (c.conn
                .scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PARTNER_YEAR WHERE PT_KEY = ? AND PNY_YA = ?"),
                        {ptKey, y.ya})
                .toLongLong() > 0)
            continue;
        std::vector<YearPartner> partners = todaysPartners(c.conn, ptKey);
        if (partners.empty())
            continue;
        std::vector<YearPartner> divided = dividedPartners(c.conn, y.pKey, partners);
        const QString named = QStringLiteral("D%1 Y/A %2").arg(y.refNo, y.ya);
        const QString how = workBackShares(divided, partners);
        QStringList shares;
        for (const YearPartner& n : divided) {
            c.conn.insertRow(QStringLiteral("TAXP_PARTNER_YEAR"), {{QStringLiteral("PT_KEY"), ptKey},
                                                                   {QStringLiteral("PN_KEY"), n.key},
                                                                   {QStringLiteral("PNY_YA"), y.ya},
                                                                   {QStringLiteral("PNY_SHARE"), n.kept},
                                                                   {QStringLiteral("PNY_BASIS"), n.basis},
                                                                   {QStringLiteral("PNY_PREFIX"), n.prefix},
                                                                   {QStringLiteral("PNY_REF_NO"), n.refNo},
                                                                   {QStringLiteral("PNY_NAME"), n.name}});
            shares << n.kept;
        }
        c.out.yearShares << QStringLiteral("%1: %2 of %3, %4").arg(named, shares.join(QLatin1Char('/')),
                                                                  divided.front().basis, how);
    }
}

}  // namespace detail

}  // namespace upgrade
