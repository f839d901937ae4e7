#include "yearend/yearend.h"
#include "yearend/yearend_internal.h"

#include "computation/schema/partnership_columns.h"
#include "income/employment/preceding_year.h"
#include "income/opening_balance/opening_balance.h"
#include "platform/amount.h"
#include "platform/text_chars.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The carry of each kind to the next year: the business sources and brought-forward balances, the
// profit and loss accounts, the balance sheets, the dividends and rents, the employment income.

namespace yearend::internal {

// --- sources and brought-forward balances -----------------------------------------------------------

namespace {

// The business and partnership sources of the next year, replaced by the current year's.
void replaceSources(Carry& r)
{
    struct SourceTable {
        QString table, key, ya, prefix, number;
    };
    static const SourceTable kSourceTables[] = {
        {QStringLiteral("BUSINESS_SOURCE"), QStringLiteral("BC_KEY"), QStringLiteral("BC_YA"),
         QStringLiteral("BC_PREFIX"), QStringLiteral("BC_SOURCEKEY")},
        {QStringLiteral("TAXP_PARTNERSHIP"), QStringLiteral("PS_KEY"), QStringLiteral("PS_YA"),
         QStringLiteral("PS_PREFIX"), QStringLiteral("PS_SOURCEKEY")},
    };
    for (const SourceTable& s : kSourceTables) {
        const Copied& t = r.run.copied(s.table);
        // A current year without sources of a kind leaves the next year's of that kind alone.
        write(r.c,
              statement("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND EXISTS (SELECT 1 FROM %1 WHERE %2 = ? AND "
                        "%3 = ?)",
                        {t.table->name, s.key, s.ya}),
              {r.ref, r.next, r.ref, r.ya});
        // Each source keeps its own row number.
        copyInEngine(r.c, r.run, t, statement("%1 = ? AND %2 = ? ORDER BY %3", {s.key, s.ya, s.number}), {r.ref, r.ya},
                     {{s.prefix, r.prefix}, {s.key, r.ref}, {s.ya, r.next}});
    }
}

// A kind of brought-forward balance's figures, by source.
using SharesBySource = std::map<QString, double>;

// What the link put into the next year's lines of a partnership source as the year's own share
// (beside what this year carried forward when it linked): kept in the lines rebuilt, so that they
// hold what a link would bring forward now. By kind, then source.
std::map<int, SharesBySource> nextYearSharesOf(Recordset& rs)
{
    std::map<int, SharesBySource> nextYearShares;
    const std::pair<int, const char*> shareColumns[] = {
        {4, "PS_P7A_YEAR_SHARE"}, {6, "PSCA_YEAR_SHARE"}, {9, "PS_EA_YEAR_SHARE"}};
    for (const auto& [id, column] : shareColumns)
        nextYearShares[id];
    while (rs.next()) {
        const QString source = rs.text(QStringLiteral("PS_SOURCE")).trimmed();
        for (const auto& [id, column] : shareColumns)
            nextYearShares[id].try_emplace(source, amount::parse(rs.text(S(column))));
    }
    return nextYearShares;
}

// The lines of the next year's opening balance, in the order they are made, written together at
// the end.
struct OpeningLines {
    qint64 obKey;
    std::vector<Params> lines;

    void add(int id, int& line, const QString& source, double value)
    {
        lines.push_back(
            {obKey, id, S(opening_balance::KindOfLineType(id)->type), line++, source, amount::formatTwo(value)});
    }
    // The share of a source this year carries nothing forward for is a line of its own, as the
    // link writes it without a row of the year before.
    void addSharesLeft(int id, int& line, const SharesBySource& shares)
    {
        for (const auto& [source, share] : shares)
            if (share > 0)
                add(id, line, source, share);
    }
    void write(Connection& c) const
    {
        static const QStringList columns = {QStringLiteral("OB_KEY"),       QStringLiteral("OBD_ID"),
                                            QStringLiteral("OBD_TYPE"),     QStringLiteral("OBD_LINE"),
                                            QStringLiteral("OBD_SOURCENO"), QStringLiteral("OBD_AMOUNT")};
        if (!lines.empty())
            c.insertRows(QStringLiteral("OPENING_BALANCE_DE"), columns, lines);
    }
};

// What the carry of the sources reads, asked together once the sources are replaced (nothing
// it writes after that changes what these read): the next year's opening-balance headers and
// partnership shares, the current year's computation and the balances it carries forward (the
// losses of its adjusted-loss lines, the allowance balances of the source records, so that no
// balance has two origins; a record's balances of every kind in one read).
struct SourcesRead {
    Recordset headers, nextYearShares, computation;
    Recordset businessLosses, adjusted, partnerships, partnershipLosses;
};

}  // namespace

std::vector<db::Query> sourcesReads(const QString& ref, const QString& ya, const QString& next)
{
    static const QString kHeaders =
        QStringLiteral("SELECT OB_KEY FROM OPENING_BALANCE WHERE TRIM(OB_REF_NO) = ? AND OB_YA = ?");
    static const QString kShares = QStringLiteral(
                                       "SELECT PS_SOURCE, PS_P7A_YEAR_SHARE, PSCA_YEAR_SHARE, PS_EA_YEAR_SHARE FROM "
                                       "%1 WHERE PN_REF_NO = ? AND PN_YA = ? ORDER BY PN_KEY")
                                       .arg(source_columns::partnershipTable());
    static const QString kComputation =
        QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY");
    // The losses of the year's first computation, the one read above, in the order of its lines.
    const char* const loss = "SELECT TCA_BALANCE_CF AS AMOUNT, %1 AS SOURCE FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = "
                             "(SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY "
                             "LIMIT 1) AND TCA_MODE = ? ORDER BY TCA_KEY";
    static const QString kAdjusted =
        QStringLiteral("SELECT ADJ_BUSINESS, ADJ_B7A_CF, ADCA_BAL_CF, ADJ_EA_CF FROM INCOME_ADJUSTED "
                       "WHERE ADJ_REF_NO = ? AND ADJ_YA = ? ORDER BY ADJ_KEY");
    static const QString kPartnerships = QStringLiteral(
                                             "SELECT PS_SOURCE, PS_P7A_CF, PSCA_BAL_CF, PS_EA_CF FROM %1 "
                                             "WHERE PN_REF_NO = ? AND PN_YA = ? ORDER BY PN_KEY")
                                             .arg(source_columns::partnershipTable());
    return {
        {kHeaders, {ref, next}},
        {kShares, {ref, next}},
        {kComputation, {ref, ya}},
        {statement(loss, {QStringLiteral("TCA_COMPANY")}), {ref, ya, QStringLiteral("Business")}},
        {kAdjusted, {ref, ya}},
        {kPartnerships, {ref, ya}},
        {statement(loss, {QStringLiteral("TCA_SOURCE")}), {ref, ya, QStringLiteral("Partnership")}},
    };
}

namespace {

SourcesRead readForSources(Carry& r)
{
    std::vector<Recordset> read = readMany(r, sourcesReads(r.ref, r.ya, r.next));
    return {std::move(read[0]), std::move(read[1]), std::move(read[2]), std::move(read[3]),
            std::move(read[4]), std::move(read[5]), std::move(read[6])};
}

// The balances the current year's computation carries forward (read in `read`), each kind with
// the next year's own shares of it.
void addBalancesCarried(SourcesRead& read, std::map<int, SharesBySource>& nextYearShares, OpeningLines& lines)
{
    Recordset& businessLosses = read.businessLosses;
    Recordset& adjusted = read.adjusted;
    Recordset& partnerships = read.partnerships;
    Recordset& partnershipLosses = read.partnershipLosses;
    struct Kind {
        int id;
        Recordset* rows;
        const char* amount;
        const char* source;
    };
    const Kind kinds[] = {
        {1, &businessLosses, "AMOUNT", "SOURCE"},       {3, &adjusted, "ADJ_B7A_CF", "ADJ_BUSINESS"},
        {4, &partnerships, "PS_P7A_CF", "PS_SOURCE"},   {5, &adjusted, "ADCA_BAL_CF", "ADJ_BUSINESS"},
        {6, &partnerships, "PSCA_BAL_CF", "PS_SOURCE"}, {7, &partnershipLosses, "AMOUNT", "SOURCE"},
        {8, &adjusted, "ADJ_EA_CF", "ADJ_BUSINESS"},    {9, &partnerships, "PS_EA_CF", "PS_SOURCE"},
    };
    for (const Kind& k : kinds) {
        Recordset& rs = *k.rows;
        SharesBySource& shares = nextYearShares[k.id];
        int line = 1;
        rs.seek(-1);
        while (rs.next()) {
            const QString amount = rs.text(S(k.amount));
            const QString source = rs.text(S(k.source)).trimmed();
            const auto share = shares.find(source);
            if (share == shares.end() || share->second == 0) {
                if (amount != QLatin1String("0"))
                    lines.add(k.id, line, source, amount::parse(amount));
                continue;
            }
            // What this year carries forward with the next year's own, as a link brings it forward.
            const double broughtForward = amount::parse(amount) + share->second;
            shares.erase(share);
            if (broughtForward > 0)
                lines.add(k.id, line, source, broughtForward);
        }
        lines.addSharesLeft(k.id, line, shares);
    }
}

}  // namespace

void carrySources(Carry& r)
{
    replaceSources(r);
    SourcesRead read = readForSources(r);

    // The next year's opening balance is rebuilt whole (the user agreed to replace it): every
    // header of the year is deleted, so the lines hang on a new one.
    const Recordset& headers = read.headers;
    for (int i = 0; i < headers.recordCount(); ++i)
        deleteWithDetails(r.c, *r.run.copied(QStringLiteral("OPENING_BALANCE")).table, headers.at(i, 0).toLongLong());
    OpeningLines lines{addOpeningBalance(r), {}};

    std::map<int, SharesBySource> nextYearShares = nextYearSharesOf(read.nextYearShares);
    const QVariant tc = read.computation.isEmpty() ? QVariant() : read.computation.at(0, 0);
    if (!tc.isValid() || tc.isNull()) {
        for (const int id : {4, 6, 9}) {
            int line = 1;
            lines.addSharesLeft(id, line, nextYearShares[id]);
        }
    } else {
        addBalancesCarried(read, nextYearShares, lines);
    }
    lines.write(r.c);
}

// --- profit and loss accounts -------------------------------------------------------------------------

namespace {

struct AdjustmentTable {
    const char *table, *key, *prefix, *ref, *ya;
};
const AdjustmentTable kAdjustmentTables[] = {
    {"INCOME_ADJ_NON_TAXABLE_INCOME", "NT_KEY", "NT_PREFIT", "NT_REF_NO", "NT_YA"},
    {"INCOME_ADJ_NON_ALLOW_LOSS", "NL_KEY", "NL_PREFIX", "NL_REF_NO", "NL_YA"},
};

// The keys of the current year's adjustment lines of a table, in their order.
db::Query adjustmentLinesRead(const AdjustmentTable& a, const QString& ref, const QString& ya)
{
    return {
        statement("SELECT %4 FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY %4", {S(a.table), S(a.ref), S(a.ya), S(a.key)}),
        {ref, ya}};
}

}  // namespace

std::vector<db::Query> adjustmentLinesReads(const QString& ref, const QString& ya)
{
    std::vector<db::Query> reads;
    for (const AdjustmentTable& a : kAdjustmentTables)
        reads.push_back(adjustmentLinesRead(a, ref, ya));
    return reads;
}

db::Query profitLossNextKeys(const QString& ref, const QString& next)
{
    static const QString kNextKeys =
        QStringLiteral("SELECT PL_KEY FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ?");
    return {kNextKeys, {ref, next}};
}

void carryProfitLoss(Carry& r)
{
    // The next year's accounts go with every row that carries their key, and the next year's
    // adjustment lines with them, whatever their category.
    const Copied& copiedAccounts = r.run.copied(QStringLiteral("PROFIT_LOSS_ACCOUNT"));
    const schema::Table& accounts = *copiedAccounts.table;
    const db::Query nextKeys = profitLossNextKeys(r.ref, r.next);
    const Recordset old = readNow(r, nextKeys.sql, nextKeys.params);
    for (int i = 0; i < old.recordCount(); ++i)
        deleteWithDetails(r.c, accounts, old.at(i, 0).toLongLong());
    for (const AdjustmentTable& a : kAdjustmentTables)
        write(r.c, statement("DELETE FROM %1 WHERE %2 = ? AND %3 = ?", {S(a.table), S(a.ref), S(a.ya)}),
              {r.ref, r.next});

    Recordset rs = readOnce(r, r.accounts, kAccountsSql);
    if (rs.isEmpty())
        return;
    std::vector<DetailCopy> details;
    for (const schema::Table::Detail& d : accounts.details)
        details.push_back({&d});
    while (rs.next())
        copyWithDetails(r.c, r.run, copiedAccounts, S("PL_KEY"), rs.integer(S("PL_KEY")),
                        {{S("PL_REF_PREFIX"), r.prefix},
                         {S("PL_REF_NO"), r.ref},
                         {S("PL_FILENO"), r.fileNo},
                         {S("PL_NAME"), r.name},
                         {S("PL_YA"), r.next}},
                        details);
    // The adjustment lines belong to the taxpayer and year, not to an account: carried once.
    for (const AdjustmentTable& a : kAdjustmentTables) {
        const Copied& t = r.run.copied(S(a.table));
        const db::Query read = adjustmentLinesRead(a, r.ref, r.ya);
        const Recordset lines = readNow(r, read.sql, read.params);
        for (int i = 0; i < lines.recordCount(); ++i)
            copyWithNewKey(r.c, r.run, t, S(a.key), lines.at(i, 0).toLongLong(),
                           {{S(a.prefix), r.prefix}, {S(a.ref), r.ref}, {S(a.ya), r.next}});
    }
}

// --- balance sheets -----------------------------------------------------------------------------------

void carryBalanceSheets(Carry& r)
{
    write(r.c, QStringLiteral("DELETE FROM BALANCE_SHEET WHERE BS_REF_NO = ? AND BS_YA = ?"), {r.ref, r.next});
    const Copied& t = r.run.copied(QStringLiteral("BALANCE_SHEET"));
    Recordset rs = readOnce(r, r.balanceSheets, kBalanceSheetsSql);
    while (rs.next()) {
        const QString closing = rs.text(QStringLiteral("BS_CARRIED_FORWARD"));
        // The next year starts from this year's closing capital; its own closing capital adds
        // the carried contribution and profit and takes off the drawings, as the window's rule does.
        const double carried = amount::parse(closing) + amount::parse(rs.text(QStringLiteral("BS_CAP_CONTRIBUTION"))) +
                               amount::parse(rs.text(QStringLiteral("BS_CY_PROFITLOSS"))) -
                               amount::parse(rs.text(QStringLiteral("BS_DRAWING")));
        copyWithNewKey(r.c, r.run, t, S("BS_KEY"), rs.integer(S("BS_KEY")),
                       {{S("BS_REF_PREFIX"), r.prefix},
                        {S("BS_REF_NO"), r.ref},
                        {S("BS_YA"), r.next},
                        {S("BS_NAME"), r.name},
                        {S("BS_FILE_NO"), r.fileNo},
                        {S("BS_BROUGHT_FORWARD"), closing},
                        {S("BS_CARRIED_FORWARD"), amount::formatWhole(carried)}});

        // One "Balance Sheet" line per business source, updated in place when it exists.
        const qint64 obKey = findOrAddOpeningBalance(r);
        const QString source = rs.text(QStringLiteral("BS_SOURCENO")).trimmed();
        const QString opening = amount::formatWhole(amount::parse(closing));
        QVariant line, highest;
        db::GroupWriter* held = heldBy(r.c);
        // The lines of a header the group holds are all held with it: read there.
        const std::optional<Recordset> heldLines =
            held && held->gave(S("OB_KEY"), obKey)
                ? held->heldRows(S("OPENING_BALANCE_DE"), {{S("OB_KEY"), obKey}, {S("OBD_ID"), 2}})
                : std::nullopt;
        if (heldLines) {
            const int lineAt = heldLines->columnIndex(S("OBD_LINE"));
            const int sourceAt = heldLines->columnIndex(S("OBD_SOURCENO"));
            for (int i = 0; i < heldLines->recordCount(); ++i) {
                const qint64 at = heldLines->at(i, lineAt).toLongLong();
                if (!highest.isValid() || at > highest.toLongLong())
                    highest = at;
                if (heldLines->at(i, sourceAt).toString() == source && (!line.isValid() || at < line.toLongLong()))
                    line = at;
            }
        } else {
            line = r.c.scalar(
                QStringLiteral(
                    "SELECT OBD_LINE FROM OPENING_BALANCE_DE WHERE OB_KEY = ? AND OBD_ID = 2 AND OBD_SOURCENO = ? "
                    "ORDER BY OBD_LINE"),
                {obKey, source});
        }
        if (line.isValid() && !line.isNull()) {
            write(r.c,
                  QStringLiteral(
                      "UPDATE OPENING_BALANCE_DE SET OBD_AMOUNT = ? WHERE OB_KEY = ? AND OBD_ID = 2 AND OBD_LINE = ?"),
                  {opening, obKey, line});
            continue;
        }
        if (!heldLines)
            highest = r.c.scalar(
                QStringLiteral("SELECT MAX(OBD_LINE) FROM OPENING_BALANCE_DE WHERE OB_KEY = ? AND OBD_ID = 2"),
                {obKey});
        r.c.insertRow(QStringLiteral("OPENING_BALANCE_DE"),
                      {{QStringLiteral("OB_KEY"), obKey},
                       {QStringLiteral("OBD_ID"), 2},
                       {QStringLiteral("OBD_TYPE"), S(opening_balance::KindOfLineType(2)->type)},
                       {QStringLiteral("OBD_LINE"), highest.toLongLong() + 1},
                       {QStringLiteral("OBD_SOURCENO"), source},
                       {QStringLiteral("OBD_AMOUNT"), opening}});
    }
}

// --- dividends and rents ------------------------------------------------------------------------------

namespace {

const QStringList kOtherSourceIdentity = {QStringLiteral("OS_KEY"),        QStringLiteral("OS_YA"),
                                          QStringLiteral("OS_REF_PREFIX"), QStringLiteral("OS_REF_NO"),
                                          QStringLiteral("OS_FILENO"),     QStringLiteral("OS_NAME"),
                                          QStringLiteral("OS_IC")};

}  // namespace

const std::vector<OtherSourceKind>& otherSourceKinds()
{
    static const std::vector<OtherSourceKind> kinds = {
        {"OS_DV_", Step::Dividends, {{"INCOME_OS_DIVIDEND", "DIV_DATE", nullptr, "DIV_DIVIDENDKEY"}}},
        {"OS_RT_",
         Step::Rental,
         {{"INCOME_OS_RENTAL", "RT_DATE", "RT_1", "RT_KEY"},
          {"INCOME_OS_RENTAL_DE", nullptr, nullptr, "RT_KEY, RTE_KEY"}}},
    };
    return kinds;
}
const OtherSourceKind& otherSourceKind(Step step)
{
    for (const OtherSourceKind& k : otherSourceKinds())
        if (k.step == step)
            return k;
    throw std::logic_error("year end: no other-source kind for the step");
}

// The first other-source record of the current year and of the next, in one read: the first
// record of a year is the one its carry copies from or into.
const QString kOtherSourceKeysOfYears = QStringLiteral(
    "SELECT (SELECT OS_KEY FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ? AND OS_YA = ? ORDER BY OS_KEY LIMIT 1), "
    "(SELECT OS_KEY FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ? AND OS_YA = ? ORDER BY OS_KEY LIMIT 1)");

namespace {

// The place of a registered column in `t`'s columns; -1 for none.
int columnAt(const schema::Table& t, const QString& name)
{
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (text::sameButCase(t.columns[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::optional<qint64> keyOf(const QVariant& found)
{
    return found.isValid() && !found.isNull() ? std::optional<qint64>(found.toLongLong()) : std::nullopt;
}

// The current year's other-source record, if any. Both kinds copy from it, which neither changes;
// the next year's is found with it (nothing the carry does before the first kind touches either),
// once. The lines of `kind` that the record holds come into `lines`, one set a line table, read
// in the same round trip: with the record when it is found now (and the lines of the kinds the
// run carries after it, which no kind's carry changes, kept for their steps), else by its key.
std::optional<qint64> currentOtherSource(Carry& r, const OtherSourceKind& kind, std::vector<Recordset>& lines)
{
    if (const auto kept = r.otherSourceLinesRead.find(kind.step); kept != r.otherSourceLinesRead.end()) {
        lines = std::move(kept->second);
        r.otherSourceLinesRead.erase(kept);
        return *r.otherSource;
    }
    std::vector<db::Query> reads;
    const bool found = r.otherSource.has_value();
    if (found && !*r.otherSource)
        return std::nullopt;
    // The kinds whose lines are read now: this one, and with the record the others still to come.
    std::vector<const OtherSourceKind*> kinds{&kind};
    std::vector<Step> steps{kind.step};
    if (!found)
        for (const Step step : r.otherSourceSteps)
            if (step != kind.step) {
                kinds.push_back(&otherSourceKind(step));
                steps.push_back(step);
            }
    if (!found) {
        reads = otherSourceReads(r.run, r.ref, r.ya, r.next, steps);
    } else {
        for (const LineCopy& l : kind.lines)
            reads.push_back({statement("SELECT * FROM %1 WHERE OS_KEY = ? ORDER BY %2",
                                       {r.run.copied(S(l.table)).table->name, S(l.order)}),
                             {**r.otherSource}});
    }
    std::vector<Recordset> read = readMany(r, reads);
    auto next = read.begin();
    if (!found) {
        const Recordset& keys = *next++;
        r.otherSource = keyOf(keys.at(0, 0));
        if (const std::optional<qint64> nextKey = keyOf(keys.at(0, 1)))
            r.nextOtherSource = *nextKey;
    }
    for (const OtherSourceKind* k : kinds) {
        std::vector<Recordset>& into = k == &kind ? lines : r.otherSourceLinesRead[k->step];
        into.clear();
        for (size_t n = 0; n < k->lines.size(); ++n)
            into.push_back(std::move(*next++));
    }
    // A taxpayer without a record of the year keeps no lines for later.
    if (!*r.otherSource)
        r.otherSourceLinesRead.clear();
    return *r.otherSource;
}

}  // namespace

// The first read of the other-source carry, for the kinds of `steps` in their order: the first
// records of both years, then the lines of each kind hanging on the current year's.
std::vector<db::Query> otherSourceReads(Run& run, const QString& ref, const QString& ya, const QString& next,
                                        const std::vector<Step>& steps)
{
    std::vector<db::Query> reads{{kOtherSourceKeysOfYears, {ref, ya, ref, next}}};
    for (const Step step : steps)
        for (const LineCopy& l : otherSourceKind(step).lines)
            reads.push_back({statement("SELECT * FROM %1 WHERE OS_KEY = (SELECT OS_KEY FROM INCOME_OTHERSOURCE "
                                       "WHERE OS_REF_NO = ? AND OS_YA = ? ORDER BY OS_KEY LIMIT 1) ORDER BY %2",
                                       {run.copied(S(l.table)).table->name, S(l.order)}),
                             {ref, ya}});
    return reads;
}

namespace {

// What each column of the other-source record `t` is to the kinds of `prefixes` (their figures
// copied together), found once a run.
const std::vector<OtherSourceColumn>& otherSourceRoles(Carry& r, const schema::Table& t, const QStringList& prefixes)
{
    std::vector<OtherSourceColumn>& roles = r.run.otherSourceColumns[prefixes.join(QLatin1Char('+'))];
    const auto ofKinds = [&](const QString& name) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const QString& p) { return name.startsWith(p, Qt::CaseInsensitive); });
    };
    if (roles.empty())
        for (const schema::Column& c : t.columns)
            roles.push_back(text::sameButCase(c.name, QStringLiteral("OS_KEY"))      ? OtherSourceColumn::Key
                            : text::sameButCase(c.name, QStringLiteral("OS_YA"))     ? OtherSourceColumn::Year
                            : text::sameButCase(c.name, QStringLiteral("OS_REF_NO")) ? OtherSourceColumn::RefNo
                            : ofKinds(c.name)                                        ? OtherSourceColumn::KindFigure
                            : kOtherSourceIdentity.contains(c.name, Qt::CaseInsensitive)
                                ? OtherSourceColumn::Identity
                                : OtherSourceColumn::OtherFigure);
    return roles;
}

// The kinds' figures of the current year's record `curKey`, as stored, copied inside the engine
// into the next year's record.
void updateNextOtherSource(Carry& r, const schema::Table& t, const QStringList& prefixes,
                           const std::vector<OtherSourceColumn>& roles, qint64 curKey)
{
    // The figures are read from the current year's record in one look-up for all of them, where a
    // sub-select for each column would look the record up once for every figure.
    QString& sql = r.run.otherSourceUpdates[prefixes.join(QLatin1Char('+'))];
    if (sql.isEmpty()) {
        QStringList columns, read;
        for (size_t i = 0; i < t.columns.size(); ++i)
            if (roles[i] == OtherSourceColumn::KindFigure) {
                columns.push_back(t.columns[i].name);
                read.push_back(QStringLiteral("s.") + t.columns[i].name);
            }
        if (columns.isEmpty())
            return;
        sql = QStringLiteral("UPDATE %1 SET (%2) = (SELECT %3 FROM %1 s WHERE s.OS_KEY = ?) WHERE OS_KEY = ?")
                  .arg(t.name, columns.join(QStringLiteral(", ")), read.join(QStringLiteral(", ")));
    }
    write(r.c, sql, {curKey, *r.nextOtherSource});
}

// The next year's record made from the current year's `curKey`: its identity, the kind's figures
// as they stand, 0 in every other figure.
qint64 addNextOtherSource(Carry& r, const Copied& copied, const std::vector<OtherSourceColumn>& roles, qint64 curKey)
{
    const schema::Table& t = *copied.table;
    const QVariant year = r.next, ref = r.ref, zero = QStringLiteral("0");
    std::vector<const QVariant*> given(t.columns.size(), nullptr);
    for (size_t i = 0; i < t.columns.size(); ++i)
        switch (roles[i]) {
            case OtherSourceColumn::Year:
                given[i] = &year;
                break;
            case OtherSourceColumn::RefNo:
                given[i] = &ref;
                break;
            case OtherSourceColumn::OtherFigure:
                given[i] = &zero;
                break;
            case OtherSourceColumn::Key:
            case OtherSourceColumn::KindFigure:
            case OtherSourceColumn::Identity:
                break;
        }
    return copyWithNewKey(r.c, r.run, copied, S("OS_KEY"), curKey, std::move(given));
}

// The kind's lines of the next year's record `nextKey`, replaced by copies of the current year's
// (`read`, one set a line table of the kind).
void copyOtherSourceLines(Carry& r, const OtherSourceKind& kind, std::vector<Recordset>& read, qint64 nextKey)
{
    for (size_t at = 0; at < kind.lines.size(); ++at) {
        const LineCopy& l = kind.lines[at];
        const Copied& lt = r.run.copied(S(l.table));
        write(r.c, statement("DELETE FROM %1 WHERE OS_KEY = ?", {lt.table->name}), {nextKey});
        Recordset& rs = read[at];
        if (rs.isEmpty())
            continue;
        const Overrides set = {{QStringLiteral("OS_KEY"), nextKey}};
        const std::vector<const QVariant*> given = givenBy(*lt.table, set);
        const std::vector<int> found = resultColumnsOf(*lt.table, rs);
        // A line's date moves on a year, and a missing flag becomes 0.
        const int dateAt = l.dateColumn ? columnAt(*lt.table, S(l.dateColumn)) : -1;
        const int flagAt = l.flagColumn ? columnAt(*lt.table, S(l.flagColumn)) : -1;
        std::vector<Params> rows;
        while (rs.next()) {
            Params& values = rows.emplace_back();
            appendCopy(*lt.table, rs, found, given, values);
            const QVariant date = l.dateColumn ? shiftDateOneYear(storedValue(rs, S(l.dateColumn))) : QVariant();
            if (dateAt >= 0 && !given[static_cast<size_t>(dateAt)])
                values[dateAt] = date;
            if (l.flagColumn && rs.isNull(S(l.flagColumn)) && flagAt >= 0 && !given[static_cast<size_t>(flagAt)])
                values[flagAt] = QStringLiteral("0");
        }
        r.c.insertRows(lt.table->name, lt.columns, rows);
    }
}

}  // namespace

// The other-source record of the next year takes the carried columns of the kind from the current
// year's; a record it creates holds 0 in every other figure. The kind's lines are replaced by
// copies of the current year's.
void carryOtherSource(Carry& r, const OtherSourceKind& kind)
{
    const QString prefix = S(kind.prefix);
    const Copied& copied = r.run.copied(QStringLiteral("INCOME_OTHERSOURCE"));
    std::vector<Recordset> lines;
    const std::optional<qint64> current = currentOtherSource(r, kind, lines);
    if (!current)
        return;
    const qint64 curKey = *current;
    // The figures of this kind and of the kinds still to come go into the next year's record at
    // once: the current year's record, which they are copied from, stays as it is meanwhile, and a
    // kind refused later undoes the taxpayer's whole carry.
    const auto copiedBefore =
        std::find(r.otherSourceFiguresCopied.begin(), r.otherSourceFiguresCopied.end(), kind.step);
    if (copiedBefore == r.otherSourceFiguresCopied.end()) {
        QStringList prefixes{prefix};
        std::vector<Step> kinds{kind.step};
        const auto at = std::find(r.otherSourceSteps.begin(), r.otherSourceSteps.end(), kind.step);
        if (at != r.otherSourceSteps.end())
            for (auto later = at + 1; later != r.otherSourceSteps.end(); ++later) {
                prefixes.push_back(S(otherSourceKind(*later).prefix));
                kinds.push_back(*later);
            }
        const std::vector<OtherSourceColumn>& roles = otherSourceRoles(r, *copied.table, prefixes);
        // The next year's record, found with the current year's or made by the first kind, is the
        // one the other kind finds.
        if (r.nextOtherSource)
            updateNextOtherSource(r, *copied.table, prefixes, roles, curKey);
        else
            r.nextOtherSource = addNextOtherSource(r, copied, roles, curKey);
        r.otherSourceFiguresCopied = std::move(kinds);
    }
    copyOtherSourceLines(r, kind, lines, *r.nextOtherSource);
}

// --- employment income --------------------------------------------------------------------------------

namespace {

// The "Year ended" of a carried employment record (the year whose days its Schedule 1 value
// divides by, four digits): the next year's, one year on; nothing (kept as it stands) for a text
// that is no year.
std::optional<QString> yearEndedMovedOn(const QString& stored)
{
    bool ok = false;
    const QString t = stored.trimmed();
    const int year = t.toInt(&ok);
    if (!ok || year <= 0 || t.size() != 4)
        return std::nullopt;
    return QString::number(year + 1);
}

// What the carry of the employment income reads before it writes a record: the next year's
// employment records, and the preceding-year headers of both years (nothing the carry of the
// records writes touches those), in one round trip.
struct EmploymentRead {
    Recordset nextRecords, nextHeaders, headers;
};

}  // namespace

std::vector<db::Query> employmentReads(const QString& ref, const QString& ya, const QString& next)
{
    static const QString kNextRecords =
        QStringLiteral("SELECT EI_KEY FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = ?");
    static const QString kNextHeaders =
        QStringLiteral("SELECT PY_KEY FROM PRECEDING_YEAR WHERE PY_REF_NO = ? AND PY_YA = ? ORDER BY PY_KEY");
    static const QString kHeaders =
        QStringLiteral("SELECT * FROM PRECEDING_YEAR WHERE PY_REF_NO = ? AND PY_YA = ? ORDER BY PY_KEY");
    return {{kNextRecords, {ref, next}}, {kNextHeaders, {ref, next}}, {kHeaders, {ref, ya}}};
}

namespace {

EmploymentRead readForEmployment(Carry& r)
{
    std::vector<Recordset> read = readMany(r, employmentReads(r.ref, r.ya, r.next));
    return {std::move(read[0]), std::move(read[1]), std::move(read[2])};
}

// The employers and employment records of the next year, replaced by the current year's; the
// carried records' new keys, by their old.
std::map<qint64, qint64> carryEmploymentRecords(Carry& r, const Recordset& old)
{
    // Employers keep their own numbers.
    const Copied& employers = r.run.copied(QStringLiteral("TAXP_EMPLOYMENT"));
    write(r.c, QStringLiteral("DELETE FROM TAXP_EMPLOYMENT WHERE EM_KEY = ? AND EM_YA = ?"), {r.ref, r.next});
    copyInEngine(r.c, r.run, employers, S("EM_KEY = ? AND EM_YA = ? ORDER BY EM_SOURCEKEY"), {r.ref, r.ya},
                 {{S("EM_KEY"), r.ref}, {S("EM_YA"), r.next}});

    const Copied& copiedRecords = r.run.copied(QStringLiteral("INCOME_EMPLOYMENT"));
    const schema::Table& records = *copiedRecords.table;
    for (int i = 0; i < old.recordCount(); ++i)
        deleteWithDetails(r.c, records, old.at(i, 0).toLongLong());

    // Every detail table of a record is copied with it; their spare columns start empty.
    static const std::pair<QString, QString> kSpare[] = {
        {QStringLiteral("INCOME_EMP_RECEIPT"), QStringLiteral("EIR_1")},
        {QStringLiteral("INCOME_EMP_GRATUITY"), QStringLiteral("EIR_1")},
        {QStringLiteral("INCOME_EMP_TA"), QStringLiteral("EITA_1")},
        {QStringLiteral("INCOME_EMP_BENEFIT"), QStringLiteral("EIB_1")},
        {QStringLiteral("INCOME_EMP_BENEFIT_DET"), QStringLiteral("EIBD_1")}};
    static const QString spareOfRecord[] = {QStringLiteral("EI_1"), QStringLiteral("EI_2"), QStringLiteral("EI_3"),
                                            QStringLiteral("EI_4"), QStringLiteral("EI_5")};
    std::vector<DetailCopy> details;
    for (const schema::Table::Detail& d : records.details) {
        const auto emptied = std::find_if(std::begin(kSpare), std::end(kSpare), [&](const auto& spare) {
            return text::sameButCase(d.table, spare.first);
        });
        details.push_back({&d, emptied == std::end(kSpare) ? Overrides{} : Overrides{{emptied->second, QString()}}});
    }
    Recordset rs = readOnce(r, r.employment, kEmploymentSql);
    std::map<qint64, qint64> carriedKeys;
    while (rs.next()) {
        const qint64 oldKey = rs.integer(QStringLiteral("EI_KEY"));
        Overrides set = {{S("EI_YA"), r.next}, {S("EI_REF_NO"), r.ref}};
        if (const std::optional<QString> ended = yearEndedMovedOn(rs.text(QStringLiteral("EI_YE_DATE"))))
            set.emplace_back(QStringLiteral("EI_YE_DATE"), *ended);
        for (const QString& column : spareOfRecord)
            set.emplace_back(column, QString());
        carriedKeys[oldKey] = copyWithDetails(r.c, r.run, copiedRecords, S("EI_KEY"), oldKey, set, details);
    }
    return carriedKeys;
}

// Preceding-year income: only the lines the employment records generate (mode "E") are
// replaced; lines entered for the next year stay, and each carried line keeps its mode and its
// EPF figure. A line of a carried record belongs to its copy (`carriedKeys`).
void carryPrecedingYear(Carry& r, const std::map<qint64, qint64>& carriedKeys, const Recordset& nextHeaders,
                        Recordset& headers)
{
    for (int i = 0; i < nextHeaders.recordCount(); ++i) {
        const qint64 k = nextHeaders.at(i, 0).toLongLong();
        write(r.c, QStringLiteral("DELETE FROM PRECEDING_YEAR_DETAIL WHERE PY_KEY = ? AND PY_MODE = 'E'"), {k});
        employment::ReOrderPrecedingYearIncome(r.c, k);
    }
    const schema::Table& headerTable = *r.run.copied(QStringLiteral("PRECEDING_YEAR")).table;
    const schema::Table& lineTable = *r.run.copied(QStringLiteral("PRECEDING_YEAR_DETAIL")).table;
    std::optional<qint64> target;
    if (!nextHeaders.isEmpty())
        target = nextHeaders.at(0, 0).toLongLong();
    while (headers.next()) {
        Recordset lines = r.c.query(
            QStringLiteral("SELECT * FROM PRECEDING_YEAR_DETAIL WHERE PY_KEY = ? AND PY_MODE = 'E' ORDER BY PY_DKEY"),
            {headers.integer(QStringLiteral("PY_KEY"))});
        if (lines.isEmpty())
            continue;
        if (!target)
            target = r.c.insertWithNewKey(headerTable.name, QStringLiteral("PY_KEY"),
                                          copyOf(headerTable, headers,
                                                 {{QStringLiteral("PY_KEY"), QVariant()},
                                                  {QStringLiteral("PY_REF_NO"), r.ref},
                                                  {QStringLiteral("PY_YA"), r.next}}));
        while (lines.next()) {
            const QVariant highest = r.c.scalar(
                QStringLiteral("SELECT MAX(PY_DKEY) FROM PRECEDING_YEAR_DETAIL WHERE PY_KEY = ?"), {*target});
            // A line of a carried record belongs to its copy; one of no record stays of none.
            const auto record = lines.isNull(QStringLiteral("PY_EI_KEY"))
                                    ? carriedKeys.end()
                                    : carriedKeys.find(lines.integer(QStringLiteral("PY_EI_KEY")));
            const QVariant owner = record == carriedKeys.end() ? QVariant() : QVariant(record->second);
            r.c.insertRow(lineTable.name, copyOf(lineTable, lines,
                                                 {{QStringLiteral("PY_KEY"), *target},
                                                  {QStringLiteral("PY_DKEY"), highest.toLongLong() + 1},
                                                  {QStringLiteral("PY_EI_KEY"), owner}}));
        }
    }
}

}  // namespace

void carryEmployment(Carry& r)
{
    EmploymentRead read = readForEmployment(r);
    carryPrecedingYear(r, carryEmploymentRecords(r, read.nextRecords), read.nextHeaders, read.headers);
}

}  // namespace yearend::internal
