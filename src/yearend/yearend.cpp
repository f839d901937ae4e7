#include "yearend/yearend.h"
#include "yearend/yearend_internal.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/save/recompute.h"
#include "computation/schema/partnership_columns.h"
#include "income/common/taxpayer_identity.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/group_writer.h"
#include "platform/db/schema.h"
#include "platform/msgbox.h"
#include "platform/text_chars.h"
#include "shell/NotFound.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace yearend {
using namespace internal;

namespace {

const QString kNextSources = QStringLiteral("SELECT 1 FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?");

// The reads of the kinds ticked that tell which the current year holds (the rows the carry copies).
std::vector<db::Query> kindReads(const QString& ref, const QString& ya, const Options& ticked)
{
    std::vector<db::Query> reads;
    if (ticked.balanceSheet)
        reads.push_back({kBalanceSheetsSql, {ref, ya}});
    if (ticked.profitLoss)
        reads.push_back({kAccountsSql, {ref, ya}});
    if (ticked.employment)
        reads.push_back({kEmploymentSql, {ref, ya}});
    return reads;
}

// The kinds a taxpayer of an office-wide run carries of those ticked: each that the current year
// holds, and the sources too where the balance sheet or the account is carried and the next year
// has no business source to hang them on (as the single run's question would have it). The rows
// read to tell are those the carry copies.
Options optionsOf(Carry& r, const Options& ticked)
{
    Options o = ticked;
    // The kinds ticked read together, in one round trip on a server.
    std::vector<std::pair<bool*, std::optional<Recordset>*>> kinds;
    const std::vector<db::Query> reads = kindReads(r.ref, r.ya, ticked);
    const auto ask = [&](bool& tick, std::optional<Recordset>& rows) {
        if (tick)
            kinds.emplace_back(&tick, &rows);
    };
    ask(o.balanceSheet, r.balanceSheets);
    ask(o.profitLoss, r.accounts);
    ask(o.employment, r.employment);
    std::vector<Recordset> read = readMany(r, reads);
    for (size_t k = 0; k < kinds.size(); ++k) {
        *kinds[k].first = !read[k].isEmpty();
        *kinds[k].second = std::move(read[k]);
    }
    if ((o.balanceSheet || o.profitLoss) && !o.currentYear && readNow(r, kNextSources, {r.ref, r.next}).isEmpty())
        o.currentYear = true;
    return o;
}

// The taxpayer's identity, from the reads ahead when it went with them.
std::optional<income::TaxpayerIdentity> identityOf(Carry& r)
{
    std::optional<Recordset> rs = r.ahead ? r.ahead->take(income::TaxpayerIdentitySql(), {r.ref}) : std::nullopt;
    if (!rs)
        return income::FindTaxpayerIdentity(r.c, r.ref);
    return income::TaxpayerIdentityOf(*rs);
}

// Everything a run writes for one taxpayer, in the open transaction: the ticked kinds, the next
// year in the years of assessment and the next year's computation worked out again. `begin` is
// told each step before it starts; `name`, when given, the taxpayer's name as soon as it is read.
// With `heldOnly` (the office run) the kinds carried are those of `ticked` that optionsOf gives.
// Throws what the steps throw.
// Who a taxpayer's carry found him to be: what his next year's computation is made with.
struct CarriedTaxpayer {
    QString prefix, name, fileNo, ic;
};

// The kinds a taxpayer carries and the next year among the years of assessment (carryTaxpayer's
// work but the computation).
CarriedTaxpayer carryKinds(computation::ComputationContext& ctx, Run& run, const QString& ref, const QString& ya,
                           const QString& next, const Options& ticked, bool heldOnly,
                           const std::function<void(Step)>& begin, QString* name = nullptr, ReadAhead* ahead = nullptr)
{
    Connection& c = ctx.main;
    // One run per taxpayer at a time, from any workstation.
    taxpayer::LockTaxpayer(c, ref);
    Carry r{c, run, ref, ya, next, {}, {}, {}, {}};
    r.ahead = ahead;
    const auto who = identityOf(r);
    if (!who)
        throw db::DbError(QStringLiteral("Record not found !"));
    if (name)
        *name = who->name;
    r.prefix = who->prefix.trimmed();
    r.name = who->name;
    r.fileNo = who->fileNo;
    // The identity number as every record of the year holds it: its parts joined by "-".
    r.ic = income::DashedIc(who->icParts);
    const Options o = heldOnly ? optionsOf(r, ticked) : ticked;
    if (o.dividend)
        r.otherSourceSteps.push_back(Step::Dividends);
    if (o.rental)
        r.otherSourceSteps.push_back(Step::Rental);
    if (o.currentYear) {
        begin(Step::Sources);
        carrySources(r);
    }
    if (o.profitLoss) {
        begin(Step::ProfitLoss);
        carryProfitLoss(r);
    }
    if (o.balanceSheet) {
        begin(Step::BalanceSheet);
        carryBalanceSheets(r);
    }
    if (o.dividend) {
        begin(Step::Dividends);
        carryOtherSource(r, otherSourceKind(Step::Dividends));
    }
    if (o.rental) {
        begin(Step::Rental);
        carryOtherSource(r, otherSourceKind(Step::Rental));
    }
    if (o.employment) {
        begin(Step::Employment);
        carryEmployment(r);
    }
    begin(Step::YearOfAssessment);
    if (!run.yearsFound.contains(next)) {
        if (any(c, QStringLiteral("SELECT 1 FROM YEAR_ASSESSMENT WHERE TRIM(YA) = ?"), {next}))
            run.yearsFound.push_back(next);
        else
            c.insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), next}});
    }
    return {r.prefix, r.name, r.fileNo, r.ic};
}

// The next year's computation of a taxpayer carried, worked out again: what was carried counts in
// it, not in the current one's.
void computeCarried(computation::ComputationContext& ctx, const QString& ref, const QString& next,
                    const CarriedTaxpayer& who, const std::function<void(Step)>& begin, ReadAhead* ahead)
{
    begin(Step::Computation);
    computation::UpdateComputation(ctx, next, who.prefix, ref, who.fileNo, who.name, who.ic,
                                   ahead ? ahead->loads : nullptr);
}

// Everything a run writes for one taxpayer, in the open transaction: the ticked kinds, the next
// year in the years of assessment and the next year's computation worked out again (see
// carryKinds). Throws what the steps throw.
void carryTaxpayer(computation::ComputationContext& ctx, Run& run, const QString& ref, const QString& ya,
                   const QString& next, const Options& ticked, bool heldOnly, const std::function<void(Step)>& begin,
                   QString* name = nullptr, ReadAhead* ahead = nullptr)
{
    const CarriedTaxpayer who = carryKinds(ctx, run, ref, ya, next, ticked, heldOnly, begin, name, ahead);
    computeCarried(ctx, ref, next, who, begin, ahead);
}

// Runs `work`; what stopped it (a failing statement, a computation that cannot be worked out,
// a file the carry cannot read), or an empty text when it ran through.
QString failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const db::DbError& e) {
        return e.description();
    } catch (const computation::ComputationError& e) {
        return e.description();
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// How long the rest of an office-wide run takes at the pace so far, in words ("about 3 min 20 s").
QString timeLeftText(qint64 ms)
{
    if (ms < 0)
        return {};
    const qint64 seconds = (ms + 999) / 1000;
    if (seconds < 60)
        return QStringLiteral("about %1 s left").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("about %1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("about %1 h %2 min left").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

}  // namespace

QString OfficeProgress::text() const
{
    QString t =
        QStringLiteral("Taxpayer %1 of %2: %3").arg(QLocale::c().toString(done), QLocale::c().toString(total), refNo);
    if (!name.trimmed().isEmpty())
        t += QLatin1Char(' ') + name.trimmed();
    if (const QString left = timeLeftText(msLeft); !left.isEmpty())
        t += QStringLiteral(" - ") + left;
    return t;
}

QString StepName(Step step)
{
    switch (step) {
        case Step::Sources:
            return S("the business and partnership sources and the brought-forward balances");
        case Step::ProfitLoss:
            return S("the profit and loss accounts");
        case Step::BalanceSheet:
            return S("the balance sheets");
        case Step::Dividends:
            return S("the dividends");
        case Step::Rental:
            return S("the rental income");
        case Step::Employment:
            return S("the employment income");
        case Step::YearOfAssessment:
            return S("the new year of assessment");
        case Step::Computation:
            return S("the next year's tax computation");
    }
    return {};
}

std::vector<YearTable> YearTables()
{
    using schema::DataSource;
    // The tables the steps carry. The detail tables of a table whose steps write its details
    // themselves are named with it; every detail table of the others is copied with each row.
    struct Carried {
        const char* table;
        std::vector<Step> steps;
        std::vector<std::pair<const char*, std::vector<Step>>> detailsWritten = {};
    };
    std::vector<std::pair<const char*, std::vector<Step>>> otherSourceLines;
    for (const OtherSourceKind& k : otherSourceKinds())
        for (const LineCopy& l : k.lines)
            otherSourceLines.push_back({l.table, {k.step}});
    const std::vector<Carried> carried = {
        {"BUSINESS_SOURCE", {Step::Sources}},
        {"TAXP_PARTNERSHIP", {Step::Sources}},
        // Rebuilt whole from the brought-forward balances, the balance sheets' line updated in it.
        {"OPENING_BALANCE",
         {Step::Sources, Step::BalanceSheet},
         {{"OPENING_BALANCE_DE", {Step::Sources, Step::BalanceSheet}}}},
        {"PROFIT_LOSS_ACCOUNT", {Step::ProfitLoss}},
        {"INCOME_ADJ_NON_TAXABLE_INCOME", {Step::ProfitLoss}},
        {"INCOME_ADJ_NON_ALLOW_LOSS", {Step::ProfitLoss}},
        {"BALANCE_SHEET", {Step::BalanceSheet}},
        {"INCOME_OTHERSOURCE", {Step::Dividends, Step::Rental}, otherSourceLines},
        {"TAXP_EMPLOYMENT", {Step::Employment}},
        {"INCOME_EMPLOYMENT", {Step::Employment}},
        // Only the lines the employment records generate.
        {"PRECEDING_YEAR", {Step::Employment}, {{"PRECEDING_YEAR_DETAIL", {Step::Employment}}}},
    };
    const QString pools =
        S("a pool, an asset and its additions and disposals stay under the year they were "
          "entered in, from which the schedules of later years work out their written-down values");
    std::vector<YearTable> out = {
        {DataSource::MovrelB,
         S("TAX_COMPUTATION"),
         {},
         S("worked out again for the next year from what was carried, never copied")},
        {DataSource::MovrelB,
         S("INCOME_ADJUSTED"),
         {},
         S("its balances carried forward become lines of the next year's opening balance")},
        {DataSource::MovrelB,
         source_columns::partnershipTable(),
         {},
         S("its balances carried forward become lines of the next year's opening balance")},
        {DataSource::MovrelB, S("TAX_INSTALMENT"), {}, S("the payments made towards one year's tax")},
        {DataSource::MovrelB, S("NON_RESIDENT"), {}, S("the payments to non-residents made in one year")},
        {DataSource::MovrelB, S("DISPOSAL"), {}, S("the answers of one year's return")},
        {DataSource::MovrelB, S("FILE_ATTACH"), {}, S("documents attached to one year")},
        {DataSource::MovrelB, S("DIRECTORS_PROFILE"), {}, S("the directors named in one year's return")},
        {DataSource::MovrelB, S("SHAREHOLDERS_PROFILE"), {}, S("the shareholders named in one year's return")},
        {DataSource::MovrelB, S("INCOME_OS_OTHERS"), {}, S("the other income of one year")},
        {DataSource::MovrelB, S("INCOME_OS_SEC110"), {}, S("the tax deducted at source from one year's income")},
        {DataSource::MovrelB, S("CA_ADDITION_EXCEL"), {}, S("a workbook's additions before they are posted")},
    };
    for (const char* t : {"CA_OPENING", "CA_TWDV_BALANCE", "CA_TWDV_AA", "CA_ADDITION", "CA_TWDV_ADDITION",
                          "CA_TWDV_IA", "CA_DISPOSAL", "CA_TWDV_DISPOSAL"})
        out.push_back({DataSource::MovrelB, S(t), {}, pools});
    out.push_back({DataSource::MovrelCaB, S("CA"), {}, pools});

    for (const Carried& c : carried) {
        out.push_back({DataSource::MovrelB, S(c.table), c.steps, {}});
        for (const schema::Table::Detail& d : tableOf(S(c.table)).details) {
            const bool named = !c.detailsWritten.empty();
            const auto written = std::find_if(c.detailsWritten.begin(), c.detailsWritten.end(), [&](const auto& w) {
                return d.table.compare(S(w.first), Qt::CaseInsensitive) == 0;
            });
            const bool left = std::any_of(out.begin(), out.end(), [&](const YearTable& y) {
                return y.source == DataSource::MovrelB && y.table.compare(d.table, Qt::CaseInsensitive) == 0;
            });
            if (!left)
                out.push_back({DataSource::MovrelB,
                               d.table,
                               !named                              ? c.steps
                               : written != c.detailsWritten.end() ? written->second
                                                                   : std::vector<Step>{},
                               {}});
        }
    }
    return out;
}

QString NextYear(const QString& ya)
{
    static const QRegularExpression fourDigits(S("^\\d{4}$"));
    const QString t = ya.trimmed();
    if (!fourDigits.match(t).hasMatch())
        return {};
    return QString::number(t.toInt() + 1);
}

Result run(computation::ComputationContext& ctx, Request& request, const Questions& asked)
{
    Result result;
    result.focus = asked.focus();
    if (!asked.agreed())
        return result;
    Connection& c = ctx.main;
    const QString ref = request.refNo.trimmed();
    const QString ya = request.ya.trimmed();
    const QString next = NextYear(ya);

    Step step = Step::Sources;
    const QString failure = failureOf([&] {
        db::Transaction tx(c);
        Run once;
        carryTaxpayer(ctx, once, ref, ya, next, request.options, false, [&](Step s) {
            step = s;
            if (request.beforeStep)
                request.beforeStep(s);
        });
        tx.commit();
    });
    if (!failure.isEmpty()) {
        result.outcome = Outcome::Failed;
        result.failedStep = step;
        result.told =
            caution(QStringLiteral("Year End Processing stopped at %1 !\n\n%2\n\nNothing has been carried forward.")
                        .arg(StepName(step), failure),
                    msgbox::vbCritical);
        return result;
    }
    result.outcome = Outcome::Done;
    result.nextYear = next;
    if (request.written)
        request.written();
    result.told = msgbox::Box{S("Year End Processing done !"), msgbox::vbInformation, {}};
    return result;
}

namespace {

// An office run under way: its taxpayers, the next one to carry, and where it stopped before its
// end (the first taxpayer of the group then open, the one being carried, and what stopped it).
struct OfficeRun {
    OfficeRun(computation::ComputationContext& context, OfficeRequest& asked, OfficeResult& told,
              const std::vector<QString>& taxpayers, const QString& year, const QString& nextYear, int groupSize)
        : ctx(context), request(asked), result(told), refs(taxpayers), ya(year), next(nextYear), perCommit(groupSize)
    {
    }

    computation::ComputationContext& ctx;
    OfficeRequest& request;
    OfficeResult& result;
    const std::vector<QString>& refs;
    QString ya, next;
    int perCommit;
    QElapsedTimer clock;
    Run run;
    size_t i = 0;
    size_t stoppedGroup = 0;
    QString stoppedAt;
    // What the open group's next taxpayers read ahead, by their places in `refs`, up to `aheadTo`;
    // the taxpayers of the group so far, each read ahead once at most.
    std::unordered_map<size_t, ReadAhead> ahead;
    size_t aheadTo = 0;
    QSet<QString> groupRefs;
    // The husbands and wives of the open group's taxpayers read so far (batchEnd), by their places
    // in `refs`: a batch cut short reads again only those its first read did not reach.
    std::unordered_map<size_t, QSet<QString>> spouses;
};

// The taxpayers carried in one transaction, and those that failed alone in it or were left out:
// all are told only once it is committed.
struct OfficeGroup {
    std::vector<QString> carried;
    std::vector<std::pair<QString, QString>> failed;
    int refused = 0;
};

bool gGroupReadsAhead = true;
bool gGroupReadsTogether = true;
bool gGroupWritesTogether = true;
bool gGroupWritesOnFiles = false;
std::function<void()> gBeforeGroupWritten;

// The tables of a computation whose new rows a group holds: the record and every table of its
// lines, as the catalogue hangs them on it.
QStringList computationTables()
{
    QStringList tables{S("TAX_COMPUTATION")};
    for (const schema::Table::Detail& d : tableOf(S("TAX_COMPUTATION")).details)
        tables.push_back(d.table);
    return tables;
}

// Whether the run's groups hold their computations' new rows to write them together.
bool writesTogether(const Connection& c)
{
    if (!gGroupWritesTogether)
        return false;
    return c.dialect() == db::Dialect::PostgreSQL || gGroupWritesOnFiles;
}

// The lock as taxpayer::LockTaxpayer takes it, bound to "TAXPAYER " and the reference number.
const QString kTaxpayerLock = QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(2, pg_catalog.hashtext(?))");

// Whether a read of the read-ahead gives its rows in an order of its own, so that sent once for
// the group it gives each taxpayer his rows in the order his own read gives them: the lock and
// the reads of one row, those ORDER BY keys (the losses, whose order numbers the opening balance's
// lines, and the other-source lines, copied in their order, among them), and the next year's
// keys whose rows are only deleted. A read whose rows' order follows the plan goes as each
// taxpayer's own.
bool readGoesGrouped(const QString& sql)
{
    static const QRegularExpression byKey(
        QStringLiteral("ORDER BY (([a-z]\\.)?[A-Z_]+KEY, )*([a-z]\\.)?[A-Z_]+_?KEY$"));
    static const QSet<QString> others = [] {
        const QString none;
        return QSet<QString>{kTaxpayerLock,
                             income::TaxpayerIdentitySql(),
                             kNextSources,
                             kOtherSourceKeysOfYears,
                             profitLossNextKeys(none, none).sql,
                             sourcesReads(none, none, none).front().sql,
                             employmentReads(none, none, none).front().sql};
    }();
    if (others.contains(sql))
        return true;
    // The same few texts come for every taxpayer: each is matched once.
    thread_local QHash<QString, bool> matched;
    if (const auto found = matched.constFind(sql); found != matched.constEnd())
        return *found;
    if (matched.size() >= 4096)
        matched.clear();
    const bool grouped = byKey.match(sql).hasMatch();
    matched.insert(sql, grouped);
    return grouped;
}

// The reads of a taxpayer's capital-allowance pools that go once for the group.
std::vector<db::Query> poolReadsAhead(const QString& ref)
{
    std::vector<db::Query> reads;
    for (db::Query& q : computation::loading::PoolReadsOfTaxpayer(ref))
        if (readGoesGrouped(q.sql))
            reads.push_back(std::move(q));
    return reads;
}

// The taxpayers an office run reads ahead together at most: their reads travel in one round trip.
constexpr size_t kReadAheadTaxpayers = 8;

bool allowedBoth(const OfficeRun& o, const QString& ref)
{
    const OfficeRequest& request = o.request;
    return request.allowed && request.allowed(o.ya, ref, S("Posting")) && request.allowed(o.next, ref, S("Posting"));
}

// The capital-allowance records that the next year's computations of the taxpayers just read
// ahead will read, in one round trip on the capital-allowance connection: the year end writes
// none of them. When the read fails, each computation reads his at its turn, as before.
void readAssetsAhead(OfficeRun& o, const std::vector<std::pair<size_t, size_t>>& spans)
{
    Connection* ca = o.ctx.capitalAllowance;
    if (!ca || !ca->isOpen() || ca->dialect() != db::Dialect::PostgreSQL)
        return;
    std::vector<std::pair<QString, computation::loading::TaxpayerReads*>> taxpayers;
    for (const auto& span : spans) {
        ReadAhead& entry = o.ahead[span.first];
        if (entry.rows.empty())
            continue;
        if (!entry.loads)
            entry.loads = std::make_shared<computation::loading::TaxpayerReads>();
        taxpayers.emplace_back(o.refs[span.first], entry.loads.get());
    }
    if (taxpayers.empty())
        return;
    try {
        computation::loading::ReadAssetsAhead(*ca, taxpayers, gGroupReadsTogether);
    } catch (const db::DbError&) {
        for (const auto& span : spans)
            o.ahead[span.first].loads.reset();
    }
}

// On a server, the reads of the taxpayer at `at` and of the next few of the open group (as many as
// the group may yet carry) that nothing the group writes changes, sent together in one round
// trip, each taxpayer locked before his reads as his carry locks him: what his turn takes in place
// of reading. Each of them reads rows of his own alone (his profile, his current year, his next
// year's records of the kinds he carries), which a carry of another taxpayer never writes, and
// which no step of his own writes before the step that reads them; his lock keeps every other
// workstation from them until the group is committed. None for a taxpayer the run carries without reading ahead: on the
// embedded files, a taxpayer named twice in the group (the second reads what the first wrote), or where the reads
// failed short of the transaction (a taxpayer another workstation holds beyond the lock's wait):
// those read at their turn, as before. Throws db::DbError when the transaction ended.
ReadAhead* readAheadFor(OfficeRun& o, size_t at, const OfficeGroup& group, size_t until = 0)
{
    if (const auto found = o.ahead.find(at); found != o.ahead.end())
        return &found->second;
    Connection& c = o.ctx.main;
    if (at < o.aheadTo || !gGroupReadsAhead || !c.takesNewKeysInStatement())
        return nullptr;
    const size_t room = static_cast<size_t>(std::max(1, o.perCommit - static_cast<int>(group.carried.size())));
    // A batch of taxpayers whose writes are held together reads ahead for all of them at once.
    const size_t end =
        until > 0 ? std::min(o.refs.size(), until) : std::min(o.refs.size(), at + std::min(kReadAheadTaxpayers, room));
    o.aheadTo = end;
    const Options& ticked = o.request.options;
    std::vector<Step> otherSteps;
    if (ticked.dividend)
        otherSteps.push_back(Step::Dividends);
    if (ticked.rental)
        otherSteps.push_back(Step::Rental);
    // Each taxpayer's reads, in the same order for every one of them: the lock first.
    std::vector<std::vector<db::Query>> readsOf;
    std::vector<size_t> places;
    size_t poolsFrom = 0;  // where the pools' reads begin among each taxpayer's (the same for all)
    for (size_t k = at; k < end; ++k) {
        const QString& ref = o.refs[k];
        if (o.groupRefs.contains(ref))
            continue;
        o.groupRefs.insert(ref);
        ReadAhead& entry = o.ahead[k];
        entry.allowed = allowedBoth(o, ref);
        if (!entry.allowed)
            continue;
        std::vector<db::Query> reads;
        // The lock as taxpayer::LockTaxpayer takes it; the connection is told that it holds it.
        reads.push_back({kTaxpayerLock, {QStringLiteral("TAXPAYER ") + ref}});
        reads.push_back({income::TaxpayerIdentitySql(), {ref}});
        for (db::Query& q : kindReads(ref, o.ya, ticked))
            reads.push_back(std::move(q));
        if ((ticked.balanceSheet || ticked.profitLoss) && !ticked.currentYear)
            reads.push_back({kNextSources, {ref, o.next}});
        if (ticked.currentYear || ticked.balanceSheet || ticked.profitLoss)
            for (db::Query& q : sourcesReads(ref, o.ya, o.next))
                reads.push_back(std::move(q));
        if (ticked.profitLoss) {
            reads.push_back(profitLossNextKeys(ref, o.next));
            for (db::Query& q : adjustmentLinesReads(ref, o.ya))
                reads.push_back(std::move(q));
        }
        if (!otherSteps.empty())
            for (db::Query& q : otherSourceReads(o.run, ref, o.ya, o.next, otherSteps))
                reads.push_back(std::move(q));
        if (ticked.employment)
            for (db::Query& q : employmentReads(ref, o.ya, o.next))
                reads.push_back(std::move(q));
        // What his next year's computation reads of his capital-allowance pools, where it goes once
        // for the group (those whose rows come in their own order; the others his load sends with
        // its own reads): no carry and no save writes those tables.
        poolsFrom = reads.size();
        if (gGroupReadsTogether)
            for (db::Query& q : poolReadsAhead(ref))
                reads.push_back(std::move(q));
        readsOf.push_back(std::move(reads));
        places.push_back(k);
    }
    std::vector<std::pair<size_t, size_t>> spans;  // each taxpayer's place and his reads' number
    for (size_t t = 0; t < places.size(); ++t)
        spans.emplace_back(places[t], readsOf[t].size());
    if (!readsOf.empty()) {
        // The j-th read of every taxpayer in one group: sent once for all of them where its rows
        // come in an order of their own (the lock's, a single row, ORDER BY a key, keys that are
        // only deleted), else each taxpayer's own.
        const size_t count = readsOf.front().size();
        const size_t taxpayers = readsOf.size();
        std::vector<db::GroupedQuery> groups;
        std::vector<std::pair<size_t, bool>> groupOf;  // each j-th read's first group, and whether one for all
        for (size_t j = 0; j < count; ++j) {
            const bool together = gGroupReadsTogether && readGoesGrouped(readsOf.front()[j].sql);
            groupOf.emplace_back(groups.size(), together);
            for (size_t t = 0; t < taxpayers; ++t) {
                if (t == 0 || !together)
                    groups.emplace_back();
                db::GroupedQuery& g = groups.back();
                g.each.push_back(readsOf[t][j]);
                g.keys.push_back(j == 0 ? QStringLiteral("TAXPAYER ") + o.refs[places[t]] : o.refs[places[t]]);
            }
        }
        try {
            db::Savepoint part(c);
            std::vector<std::vector<Recordset>> read = c.queryGrouped(groups);
            part.release();
            for (size_t t = 0; t < taxpayers; ++t) {
                ReadAhead& entry = o.ahead[places[t]];
                // His carry's LockTaxpayer then sends nothing (it locks his reference number trimmed).
                const QString& ref = o.refs[places[t]];
                if (gGroupReadsTogether && ref == ref.trimmed())
                    c.tookNameLock(QStringLiteral("TAXPAYER ") + ref);
                if (poolsFrom < count && !entry.loads)
                    entry.loads = std::make_shared<computation::loading::TaxpayerReads>();
                for (size_t j = 1; j < count; ++j) {
                    const auto [first, together] = groupOf[j];
                    Recordset& rows = together ? read[first][t] : read[first + t][0];
                    if (j >= poolsFrom)
                        computation::loading::KeepForTaxpayer(*entry.loads, c, readsOf[t][j], std::move(rows));
                    else
                        entry.rows.emplace_back(std::move(readsOf[t][j]), std::move(rows));
                }
            }
        } catch (const db::DbError&) {
            if (c.transactionEnded())
                throw;
            // Undone with the part (the locks too): each reads at his own turn.
            for (const auto& span : spans) {
                o.ahead[span.first].rows.clear();
                o.ahead[span.first].loads.reset();
            }
        }
    }
    readAssetsAhead(o, spans);
    const auto found = o.ahead.find(at);
    return found == o.ahead.end() ? nullptr : &found->second;
}

// One taxpayer of the open group, in a part of the transaction of his own; `name` takes his name.
// Throws db::DbError when the database gave up the whole transaction.
void carryInGroup(OfficeRun& o, size_t at, OfficeGroup& group, QString& name)
{
    OfficeRequest& request = o.request;
    const QString& ref = o.refs[at];
    ReadAhead* ahead = nullptr;
    try {
        ahead = readAheadFor(o, at, group);
    } catch (const db::DbError& e) {
        // The transaction ended: as his own first read would have ended it. A right that could not
        // be told stops the run as it does at his turn.
        if (!o.ctx.main.transactionEnded())
            throw;
        o.stoppedAt = ref;
        throw db::DbError(QStringLiteral("%1: %2").arg(StepName(Step::Sources), e.description()));
    }
    o.groupRefs.insert(ref);
    if (ahead ? !ahead->allowed : !allowedBoth(o, ref)) {
        ++group.refused;
        return;
    }
    Connection& c = o.ctx.main;
    Step step = Step::Sources;
    const QString failure = failureOf([&] {
        db::Savepoint part(c);
        carryTaxpayer(
            o.ctx, o.run, ref, o.ya, o.next, request.options, true,
            [&](Step s) {
                step = s;
                if (request.beforeStep)
                    request.beforeStep(ref, s);
            },
            &name, ahead);
        part.release();
        group.carried.push_back(ref);
    });
    if (failure.isEmpty())
        return;
    // The database gave up the whole transaction (the embedded engine rolls it back by itself
    // after a full disk or an I/O error; a server connection lost): the run ends here, nothing of
    // this group stored, and nobody after him is tried.
    if (c.transactionEnded()) {
        o.stoppedAt = ref;
        throw db::DbError(QStringLiteral("%1: %2").arg(StepName(step), failure));
    }
    group.failed.emplace_back(ref, QStringLiteral("%1: %2").arg(StepName(step), failure));
}

// Tells the progress after the taxpayer just worked on; a No cancels the run before the next.
void tellProgress(OfficeRun& o, const QString& ref, OfficeProgress& p)
{
    p.done = static_cast<int>(o.i);
    p.total = o.result.total;
    p.refNo = ref;
    if (p.done < p.total)
        p.msLeft = o.clock.elapsed() * (p.total - p.done) / std::max(1, p.done);
    else
        p.msLeft = 0;
    if (o.request.progress && !o.request.progress(p))
        o.result.cancelled = o.i < o.refs.size();
}

// The scales of tax charged a group's computations share, for as long as the group is carried.
class ScalesOfGroup {
public:
    ScalesOfGroup(computation::ComputationContext& ctx, computation::TaxScalesOfRun& scales)
        : ctx_(ctx), before_(ctx.taxScalesOfRun)
    {
        ctx_.taxScalesOfRun = &scales;
    }
    ~ScalesOfGroup() { ctx_.taxScalesOfRun = before_; }
    ScalesOfGroup(const ScalesOfGroup&) = delete;
    ScalesOfGroup& operator=(const ScalesOfGroup&) = delete;

private:
    computation::ComputationContext& ctx_;
    computation::TaxScalesOfRun* before_;
};

// The tables of the carries whose new rows a group holds on a server, to write them together: the
// opening balances and their lines, and the other-source records' lines.
QStringList carryTables()
{
    QStringList tables{S("OPENING_BALANCE")};
    for (const schema::Table::Detail& d : tableOf(S("OPENING_BALANCE")).details)
        tables.push_back(d.table);
    for (const OtherSourceKind& k : otherSourceKinds())
        for (const LineCopy& l : k.lines)
            tables.push_back(S(l.table));
    tables.removeDuplicates();
    return tables;
}

// The husbands and wives each of `refs` names (his profile's, and the further ones), read together,
// trimmed and in capitals.
std::vector<QSet<QString>> spousesOf(Connection& c, const std::vector<QString>& refs)
{
    static const QString kSpouse = QStringLiteral(
        "SELECT TP_HW_REF_NO1 FROM TAXP_PROFILE WHERE COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || "
        "COALESCE(TP_REF_NO3, '') = ?");
    static const QString kFurther =
        QStringLiteral("SELECT TP_HW_REF_NO1 FROM TAXP_PROFILE_HW_OTHERS WHERE TP_REF_NO = ?");
    std::vector<db::GroupedQuery> groups(2);
    for (const QString& ref : refs)
        for (size_t g = 0; g < 2; ++g) {
            groups[g].each.push_back({g == 0 ? kSpouse : kFurther, {ref}});
            groups[g].keys.push_back(ref);
        }
    std::vector<QSet<QString>> out(refs.size());
    const std::vector<std::vector<Recordset>> read = c.queryGrouped(groups);
    for (size_t g = 0; g < read.size(); ++g)
        for (size_t t = 0; t < refs.size() && t < read[g].size(); ++t) {
            const Recordset& rs = read[g][t];
            for (int row = 0; row < rs.recordCount(); ++row)
                if (const QString spouse = rs.at(row, 0).toString().trimmed().toUpper(); !spouse.isEmpty())
                    out[t].insert(spouse);
        }
    return out;
}

// The end of the batch of the open group that begins at `from` (at most `to`): it never holds a
// taxpayer twice, nor a husband and a wife, of whatever basis of assessment (each one's computation
// reads the other's year, which the other's carry writes): it ends before the second of them, so
// that his carry follows the first one's computation as it does one taxpayer at a time.
size_t batchEnd(OfficeRun& o, size_t from, size_t to)
{
    std::vector<size_t> unread;
    std::vector<QString> refs;
    for (size_t at = from; at < to; ++at)
        if (!o.spouses.contains(at)) {
            unread.push_back(at);
            refs.push_back(o.refs[at]);
        }
    if (!refs.empty()) {
        std::vector<QSet<QString>> read = spousesOf(o.ctx.main, refs);
        for (size_t k = 0; k < unread.size(); ++k)
            o.spouses[unread[k]] = std::move(read[k]);
    }
    QSet<QString> in, named;
    for (size_t at = from; at < to; ++at) {
        const QString who = o.refs[at].trimmed().toUpper();
        const QSet<QString>& spouses = o.spouses.at(at);
        if (at > from && (in.contains(who) || named.contains(who) || spouses.intersects(in)))
            return at;
        in.insert(who);
        named.unite(spouses);
    }
    return to;
}

// What the next year's computations of a batch just carried will read (their carries written, each
// his own rows): first each one's computation of the year, then what each one's load reads, by the
// key his row holds or is to be given (the new rows' keys follow on from the writer's next in the
// batch's order, as each one's turn gives them; a row given another key only leaves those reads
// unused), the reads that come in an order of their own sent once for the batch. Kept in each one's
// reads for his computation to take. When the reads fail short of the transaction, each computation
// reads at its turn. Throws db::DbError when the transaction ended.
void readComputationsAhead(OfficeRun& o, const std::vector<std::pair<size_t, CarriedTaxpayer>>& batch,
                           db::GroupWriter& writer)
{
    namespace loading = computation::loading;
    Connection& c = o.ctx.main;
    if (batch.empty() || c.dialect() != db::Dialect::PostgreSQL || !gGroupReadsAhead || !gGroupReadsTogether)
        return;
    db::GroupedQuery first;
    std::vector<loading::TaxpayerReads*> reads;
    for (const auto& [at, who] : batch) {
        ReadAhead& entry = o.ahead[at];
        if (!entry.loads)
            entry.loads = std::make_shared<loading::TaxpayerReads>();
        reads.push_back(entry.loads.get());
        const QString ref = o.refs[at].trimmed();
        first.each.push_back({loading::kFirstComputationOfYear, {o.next.trimmed(), ref}});
        first.keys.push_back(ref);
    }
    try {
        db::Savepoint part(c);
        std::vector<std::vector<Recordset>> found = c.queryGrouped({first});
        std::vector<loading::LoadAhead> loads;
        std::optional<qint64> nextKey;
        std::vector<size_t> made;  // the loads of computations to be made, under new keys
        for (size_t t = 0; t < batch.size(); ++t) {
            Recordset& row = found[0][t];
            loading::LoadAhead load;
            load.taxpayer = reads[t];
            if (row.next()) {
                load.key = row.integer(S("TC_KEY"));
                load.ya = row.text(S("TC_YA"));
                load.ref = row.text(S("TC_REF_NO"));
                row.seek(-1);
            } else {
                // His new row as the computation makes it: the next year and his number as given.
                if (!nextKey)
                    nextKey = writer.nextNewKey(S("TAX_COMPUTATION"), S("TC_KEY"));
                load.key = (*nextKey)++;
                load.ya = o.next;
                load.ref = o.refs[batch[t].first];
                made.push_back(t);
            }
            reads[t]->nextLoad.insert_or_assign(loading::QueryKey(c, first.each[t].sql, first.each[t].params),
                                                std::move(row));
            loads.push_back(std::move(load));
        }
        // Nothing to read under the new keys, unless rows were left under them.
        if (!made.empty() && writer.keysHeldAlone(S("TAX_COMPUTATION"), S("TC_KEY"), static_cast<qint64>(made.size())))
            for (const size_t t : made)
                loads[t].newKey = true;
        loading::ReadLoadsAhead(c, loads, o.ctx.taxScalesOfRun);
        part.release();
    } catch (const db::DbError&) {
        if (c.transactionEnded())
            throw;
        for (loading::TaxpayerReads* r : reads)
            r->nextLoad.clear();
    }
}

// The road of carryTaxpayersOfGroup on a server with the group's writes held together: the group's
// taxpayers in batches (batchEnd), each batch's carries worked first, taxpayer by taxpayer and
// step by step, their statements held and sent for the whole batch together, each text once with
// every taxpayer's values (db::GroupWriter); then the batch's computations, whose new rows are held
// until the group is written. What is stored is what one taxpayer at a time stores: his writes keep
// their order, those of different taxpayers touch rows of their own, and new keys follow in the
// same order. Any failure of a taxpayer (his carry or his computation refused) gives false, the
// group's part undone: the caller then works it again a taxpayer at a time, which names him.
bool carryBatchesOfGroup(OfficeRun& o, OfficeGroup& group)
{
    Connection& c = o.ctx.main;
    OfficeResult& result = o.result;
    OfficeRequest& request = o.request;
    std::optional<db::Savepoint> whole(std::in_place, c);
    std::optional<db::GroupWriter> writer(std::in_place, c, schema::DataSource::MovrelB,
                                          carryTables() + computationTables());
    Step step = Step::Sources;
    QString ref;
    const auto stepOf = [&](Step s) {
        step = s;
        if (request.beforeStep)
            request.beforeStep(ref, s);
    };
    const QString failure = failureOf([&] {
        while (o.i < o.refs.size() && static_cast<int>(group.carried.size()) < o.perCommit && !result.cancelled) {
            const size_t from = o.i;
            const size_t room = static_cast<size_t>(o.perCommit) - group.carried.size();
            const size_t end = batchEnd(o, from, std::min(o.refs.size(), from + room));
            step = Step::Sources;
            ref = o.refs[from];
            readAheadFor(o, from, group, end);
            std::vector<std::pair<size_t, CarriedTaxpayer>> batch;
            writer->holdStatements(true);
            for (size_t at = from; at < end && !result.cancelled; ++at) {
                o.i = at + 1;
                ref = o.refs[at];
                const auto found = o.ahead.find(at);
                ReadAhead* ahead = found == o.ahead.end() ? nullptr : &found->second;
                o.groupRefs.insert(ref);
                OfficeProgress p;
                if (ahead ? !ahead->allowed : !allowedBoth(o, ref)) {
                    ++group.refused;
                } else {
                    writer->beginUnit();
                    batch.emplace_back(
                        at, carryKinds(o.ctx, o.run, ref, o.ya, o.next, request.options, true, stepOf, &p.name, ahead));
                }
                tellProgress(o, ref, p);
            }
            // The carries written, before the computations read them.
            writer->holdStatements(false);
            readComputationsAhead(o, batch, *writer);
            for (const auto& [at, who] : batch) {
                ref = o.refs[at];
                const auto found = o.ahead.find(at);
                computeCarried(o.ctx, ref, o.next, who, stepOf, found == o.ahead.end() ? nullptr : &found->second);
                group.carried.push_back(ref);
            }
            for (size_t at = from; at < o.i; ++at) {
                o.ahead.erase(at);
                o.spouses.erase(at);
            }
        }
        step = Step::Computation;
        if (gBeforeGroupWritten)
            gBeforeGroupWritten();
        writer->send();
    });
    if (failure.isEmpty()) {
        writer.reset();
        whole->release();
        return true;
    }
    // The database gave up the whole transaction: the run ends here, nothing of this group stored.
    if (c.transactionEnded()) {
        o.stoppedAt = ref;
        throw db::DbError(QStringLiteral("%1: %2").arg(StepName(step), failure));
    }
    return false;
}

// The taxpayers of the open group from `o.i` on, as many as a group carries, each in a part of
// its own. With `writer`, their computations' new rows are held and written together at the end,
// in a part of the group's own: false when those rows were refused (the part is undone then).
bool carryTaxpayersOfGroup(OfficeRun& o, OfficeGroup& group, bool together, size_t until = SIZE_MAX)
{
    Connection& c = o.ctx.main;
    if (together && c.dialect() == db::Dialect::PostgreSQL)
        return carryBatchesOfGroup(o, group);
    OfficeResult& result = o.result;
    std::optional<db::GroupWriter> writer;
    std::optional<db::Savepoint> whole;
    if (together) {
        whole.emplace(c);
        writer.emplace(c, schema::DataSource::MovrelB, computationTables());
    }
    while (o.i < std::min(o.refs.size(), until) && static_cast<int>(group.carried.size()) < o.perCommit &&
           !result.cancelled) {
        const size_t at = o.i++;
        OfficeProgress p;
        carryInGroup(o, at, group, p.name);
        o.ahead.erase(at);
        if (until == SIZE_MAX)
            tellProgress(o, o.refs[at], p);
    }
    if (!together)
        return true;
    try {
        if (gBeforeGroupWritten)
            gBeforeGroupWritten();
        writer->send();
        writer.reset();
        whole->release();
    } catch (const db::DbError&) {
        if (c.transactionEnded())
            throw;
        return false;
    }
    return true;
}

// The next group of taxpayers in one transaction, counted in the result once it is committed.
void carryGroup(OfficeRun& o)
{
    OfficeResult& result = o.result;
    OfficeGroup group;
    const size_t groupStart = o.i;
    // The scale of tax charged is read once a group: its transaction holds the table as it is.
    computation::TaxScalesOfRun scales;
    const ScalesOfGroup kept(o.ctx, scales);
    const auto begin = [&] {
        o.run.yearsFound.clear();
        // What is read ahead holds for the group's transaction alone.
        o.ahead.clear();
        o.aheadTo = 0;
        o.groupRefs.clear();
        o.spouses.clear();
    };
    begin();
    try {
        db::Transaction tx(o.ctx.main);
        if (!carryTaxpayersOfGroup(o, group, writesTogether(o.ctx.main))) {
            // The group's rows were refused together: it is worked again a taxpayer at a time,
            // each taxpayer's rows written at his turn, so that the one refused is named and
            // the others are stored as that road stores them.
            // The same taxpayers as before (the progress was told of them already).
            const bool cancelled = result.cancelled;
            const size_t groupEnd = o.i;
            group = OfficeGroup{};
            o.i = groupStart;
            result.cancelled = false;
            begin();
            carryTaxpayersOfGroup(o, group, false, groupEnd);
            result.cancelled = cancelled;
            // The rest of the group, when the batches stopped short of it, as that road goes on.
            if (!result.cancelled)
                carryTaxpayersOfGroup(o, group, false);
            // Worked whole, before it is committed, as the group written together would be.
            if (gBeforeGroupWritten)
                gBeforeGroupWritten();
        }
        tx.commit();
        result.carried += static_cast<int>(group.carried.size());
        result.carriedRefs.insert(result.carriedRefs.end(), group.carried.begin(), group.carried.end());
        result.refused += group.refused;
        result.failed.insert(result.failed.end(), group.failed.begin(), group.failed.end());
    } catch (const db::DbError& e) {
        // Nothing of the group was stored: the group could not begin or commit, or the
        // database ended its transaction. The run stops where it stands; the taxpayers from
        // the group's first on are as they were.
        result.cancelled = false;
        o.stoppedGroup = groupStart;
        // A group that could not begin stops at its first taxpayer, one whose commit failed at
        // its last.
        if (o.stoppedAt.isEmpty())
            o.stoppedAt = o.i > groupStart ? o.refs[o.i - 1] : o.refs[o.i];
        result.stoppedBy = e.description();
    }
}

// What the summary box says at the end of a run: how many were carried, and which were left out,
// failed, or are as they were after a stop.
QString officeSummary(const OfficeRun& o)
{
    const OfficeResult& result = o.result;
    const QString& next = o.next;
    const QLocale number = QLocale::c();
    QString summary =
        result.cancelled
            ? QStringLiteral(
                  "Year End Processing cancelled after %1 of %2 taxpayers: %3 carried forward "
                  "to %4, each whole; the others are as they were.")
                  .arg(number.toString(result.carried + result.refused + static_cast<int>(result.failed.size())),
                       number.toString(result.total), number.toString(result.carried), next)
            : QStringLiteral("Year End Processing done ! %1 of %2 taxpayers carried forward to %3.")
                  .arg(number.toString(result.carried), number.toString(result.total), next);
    if (!result.stoppedBy.isEmpty()) {
        // Which taxpayers were carried and which are as they were, by their place in the run's
        // reference-number order: every one before the group that was open is carried but those
        // named below, every one from its first on is as he was.
        const QString carriedText =
            result.carriedRefs.empty()
                ? QStringLiteral("No taxpayer was carried forward.")
                : QStringLiteral("Carried forward to %1, each whole: %2 taxpayer(s), from %3 to %4%5.")
                      .arg(next, number.toString(result.carried), result.carriedRefs.front(),
                           result.carriedRefs.back(),
                           result.refused > 0 || !result.failed.empty() ? QStringLiteral(" but those named below")
                                                                        : QString());
        summary = QStringLiteral(
                      "Year End Processing stopped at taxpayer %1 (%2 of %3): the database could not store the "
                      "work of his group of %4, and nobody after him was tried.\n\n%5\n\n%6\nAs they were: %7 "
                      "taxpayer(s), from %8 to %9.\n\nRun Year End Processing again once the database can be "
                      "written.")
                      .arg(o.stoppedAt, number.toString(static_cast<int>(o.i)), number.toString(result.total),
                           number.toString(o.perCommit), result.stoppedBy, carriedText,
                           number.toString(static_cast<int>(result.leftAsTheyWere.size())),
                           result.leftAsTheyWere.front(), result.leftAsTheyWere.back());
    }
    if (result.refused > 0)
        summary += QStringLiteral("\n\n%1 left out: you have no right to post to their years.")
                       .arg(number.toString(result.refused));
    if (!result.failed.empty()) {
        summary += QStringLiteral("\n\n%1 could not be carried forward and are as they were:")
                       .arg(number.toString(static_cast<int>(result.failed.size())));
        // The first few, with what stopped them.
        const size_t shown = std::min<size_t>(result.failed.size(), 10);
        for (size_t f = 0; f < shown; ++f)
            summary += QStringLiteral("\n%1: %2").arg(result.failed[f].first, result.failed[f].second);
        if (shown < result.failed.size())
            summary += QStringLiteral("\n...");
    }
    return summary;
}

}  // namespace

void setGroupReadsAhead(bool ahead)
{
    gGroupReadsAhead = ahead;
}

void setGroupReadsTogether(bool together)
{
    gGroupReadsTogether = together;
}

void setGroupWritesTogether(bool together, bool onFiles)
{
    gGroupWritesTogether = together;
    gGroupWritesOnFiles = onFiles;
}

void setBeforeGroupWritten(std::function<void()> observer)
{
    gBeforeGroupWritten = std::move(observer);
}

OfficeQuestion AskOffice(Connection& c, const OfficeRequest& request)
{
    OfficeQuestion asked;
    const QString ya = request.ya.trimmed();
    const QString next = NextYear(ya);
    try {
        if (ya.isEmpty()) {
            asked.refusal = caution(S("Year of Assessment expected !"), msgbox::vbInformation);
            return asked;
        }
        if (!request.options.any()) {
            asked.refusal = caution(S("Please select an option to update !"), msgbox::vbInformation);
            return asked;
        }
        if (next.isEmpty() || !any(c, S("SELECT 1 FROM YEAR_ASSESSMENT WHERE TRIM(YA) = ?"), {ya})) {
            asked.refusal = caution(S("Record not found !"), msgbox::vbExclamation);
            return asked;
        }
        const Recordset rs =
            c.query(S("SELECT DISTINCT TC_REF_NO FROM TAX_COMPUTATION WHERE TC_YA = ? ORDER BY TC_REF_NO"), {ya});
        asked.refs.reserve(static_cast<size_t>(rs.recordCount()));
        for (int r = 0; r < rs.recordCount(); ++r)
            if (const QString ref = rs.at(r, 0).toString().trimmed(); !ref.isEmpty())
                asked.refs.push_back(ref);
    } catch (const db::DbError& e) {
        asked.refusal = msgbox::Box{e.description(), msgbox::vbCritical, {}};
        return asked;
    }
    if (asked.refs.empty()) {
        asked.refusal = caution(QStringLiteral("No taxpayer has a computation of the year of assessment %1 !").arg(ya),
                                msgbox::vbExclamation);
        return asked;
    }
    asked.question =
        question(QStringLiteral("Are you sure you want to update the current year of every taxpayer with a computation "
                                "of %1 (%2 of them) to the following year ?\n\nWhat the following year holds of "
                                "the ticked kinds is replaced.")
                     .arg(ya, QLocale::c().toString(static_cast<int>(asked.refs.size()))));
    return asked;
}

OfficeResult runOffice(computation::ComputationContext& ctx, OfficeRequest& request, const OfficeQuestion& asked)
{
    OfficeResult result;
    const QString ya = request.ya.trimmed();
    const QString next = NextYear(ya);
    const std::vector<QString>& refs = asked.refs;
    result.total = static_cast<int>(refs.size());
    if (asked.refusal || refs.empty())
        return result;

    result.outcome = Outcome::Done;
    result.nextYear = next;
    OfficeRun o{ctx, request, result, refs, ya, next, std::max(1, request.taxpayersPerCommit)};
    o.clock.start();
    while (o.i < refs.size() && !result.cancelled && result.stoppedBy.isEmpty())
        carryGroup(o);
    if (!result.stoppedBy.isEmpty())
        result.leftAsTheyWere.assign(refs.begin() + static_cast<std::ptrdiff_t>(o.stoppedGroup), refs.end());
    result.told =
        msgbox::Box{officeSummary(o),
                    result.failed.empty() && result.stoppedBy.isEmpty() ? msgbox::vbInformation : msgbox::vbExclamation,
                    {}};
    return result;
}

}  // namespace yearend
