#include "computation/save/recompute.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading.h"
#include "computation/save/computation_store.h"
#include "computation/save/worksheet_save.h"
#include "computation/schema/adjusted_columns.h"
#include "platform/db/db.h"
#include "platform/db/group_writer.h"
#include "taxpayer/common.h"

#include <QSet>

namespace computation {

namespace {

const QString kTable = QStringLiteral("TAX_COMPUTATION");

// The key of the computation of a taxpayer and year, when there is one.
std::optional<qint64> findComputation(db::Connection& conn, const QString& ya, const QString& refNo)
{
    const QVariant key = conn.scalar(
        QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_YA = ? AND TC_REF_NO = ? ORDER BY TC_KEY"),
        {ya.trimmed(), refNo.trimmed()});
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    return key.toLongLong();
}

// The figures of a new row before its first computation: the taxpayer, "0" in every figure's
// column the declarations say a new row sets, and the record's own columns.
db::Row newRow(const QString& ya, const QString& prefix, const QString& refNo, const QString& fileNo,
               const QString& name, const QString& ic)
{
    const FigureCatalog& catalog = figureCatalog();
    db::Row row = {{catalog.at(Fig::txtYA).column, ya},       {catalog.at(Fig::lblPrefix).column, prefix},
                   {catalog.at(Fig::txtRefNo).column, refNo}, {catalog.at(Fig::txtFileNo).column, fileNo},
                   {catalog.at(Fig::txtName).column, name},
                   // One form in every computation, whichever record made it first.
                   {catalog.at(Fig::txtIc).column, taxpayer::DashedIdentityNumber(ic)}};
    for (int i = 0; i < catalog.size(); ++i)
        if (catalog.at(i).newRowSets)
            row.emplace_back(catalog.at(i).column, QStringLiteral("0"));
    row.emplace_back(QStringLiteral("TC_ADDITION_43_NOTE"), QString());
    // The same texts at every call, so that the insert's statement is found by its names' places.
    static const QString counts[] = {QStringLiteral("TC_CHILD_BELOW18"),     QStringLiteral("TC_CHILD_BELOW18_100"),
                                     QStringLiteral("TC_CHILD_BELOW18_50"),  QStringLiteral("TC_CHILD_DISABLE"),
                                     QStringLiteral("TC_CHILD_DISABLE_100"), QStringLiteral("TC_CHILD_DISABLE_50")};
    for (const QString& count : counts)
        row.emplace_back(count, QStringLiteral("0"));
    return row;
}

QString describe(const QString& refNo, const QString& ya, const QString& why)
{
    return QStringLiteral(
               "The tax computation of %1 for the year of assessment %2 could not be worked out; nothing was "
               "stored. %3")
        .arg(refNo.trimmed(), ya.trimmed(), why);
}

// A recomputation reads every source of the taxpayer and rewrites the computation: two at once
// on a server (two records of one taxpayer saved on two workstations) would each read the
// other's change before it was stored and the later would store figures without the earlier's
// change. They run one at a time per taxpayer, the lock taken before anything is read.
void lockTaxpayerOf(db::Connection& conn, qint64 key)
{
    const QVariant refNo = conn.scalar(QStringLiteral("SELECT TC_REF_NO FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {key});
    taxpayer::LockTaxpayer(conn, refNo.toString());
}

// The stored computation of a taxpayer and year, when there is one: the first by key, every
// column, as the load reads it by its key. What a run read ahead for his next load, when it did.
std::optional<db::Recordset> findComputationRow(db::Connection& conn, const QString& ya, const QString& refNo,
                                                loading::TaxpayerReads* ahead)
{
    const db::Params params{ya.trimmed(), refNo.trimmed()};
    std::optional<db::Recordset> read =
        loading::takeReadForNextLoad(ahead, conn, loading::kFirstComputationOfYear, params);
    db::Recordset rs = read ? std::move(*read) : conn.query(loading::kFirstComputationOfYear, params);
    if (rs.isEmpty())
        return std::nullopt;
    return rs;
}

void recomputeLoaded(ComputationContext& ctx, qint64 key, std::shared_ptr<loading::TaxpayerReads> taxpayer = nullptr,
                     std::optional<db::Recordset> storedRow = std::nullopt,
                     std::optional<loading::KnownRowTexts> known = std::nullopt)
{
    Worksheet ws(ctx);
    ws.gComputationKey = QString::number(key);
    ws.gSilentRecalc = true;
    // The save follows at once, in the same transaction with the taxpayer locked: it takes the
    // stored lines the load read instead of reading them again.
    LoadWorksheet(ws, std::move(taxpayer), true, std::move(storedRow), std::move(known));
    ws.set(Fig::txtBtnCheck, QStringLiteral("True"));
    ToUpdate_IncomeCalc(ws);
    ws.loadReads.reset();
}

bool gYearsReadAhead = true;

// On a server, what the loads of a taxpayer's years read of their own computation and year (the
// stored row, its lines, the year's sources, instalments and scale of tax), read for all the years
// in one round trip before the first of them is worked out, each year's kept apart in `ahead` (in
// the order of `years`) until its load takes it; the taxpayer's own records go with the first
// year's. A recomputation without a window reads nothing of another year (the preceding year's
// reliefs are only offered in the reliefs window), and a year's save writes the rows of its own
// year and computation alone: so each year's load is given what it would have read at its turn.
// Two computations of one year read the same records of that year, which the first one's save may
// write: their years are then not read ahead, nor a year stored blank.
void readYearsAhead(db::Connection& main, const std::vector<std::pair<qint64, QString>>& years, const QString& refNo,
                    loading::TaxpayerReads& taxpayer, std::vector<loading::QueryRows>& ahead)
{
    if (!gYearsReadAhead || main.dialect() != db::Dialect::PostgreSQL || years.size() < 2)
        return;
    QSet<QString> yearsOfRun;
    for (const auto& [key, ya] : years) {
        if (ya.trimmed().isEmpty() || yearsOfRun.contains(ya.trimmed()))
            return;
        yearsOfRun.insert(ya.trimmed());
    }
    ahead.resize(years.size());
    std::vector<loading::LoadAhead> loads;
    loads.reserve(years.size());
    for (size_t i = 0; i < years.size(); ++i) {
        loading::LoadAhead load;
        load.key = years[i].first;
        load.ya = years[i].second;
        load.ref = refNo;
        load.taxpayer = &taxpayer;
        load.into = &ahead[i];
        load.readsRow = true;
        load.taxpayerReadElsewhere = i > 0;
        loads.push_back(std::move(load));
    }
    loading::ReadLoadsAhead(main, loads, nullptr, loading::LoadsDiffer::ByYear);
}

}  // namespace

void setYearsReadAhead(bool on)
{
    gYearsReadAhead = on;
}

void RecomputeComputation(ComputationContext& ctx, qint64 key)
{
    try {
        db::Transaction tx(ctx.main);
        lockTaxpayerOf(ctx.main, key);
        recomputeLoaded(ctx, key);
        tx.commit();
    } catch (const db::DbError& e) {
        throw ComputationError(e.description());
    }
}

void UpdateComputation(ComputationContext& ctx, const QString& ya, const QString& prefix, const QString& refNo,
                       const QString& fileNo, const QString& name, const QString& ic,
                       std::shared_ptr<loading::TaxpayerReads> taxpayer)
{
    try {
        db::Transaction tx(ctx.main);
        // Before the look-up too: two workstations must not both find none and both create one.
        taxpayer::LockTaxpayer(ctx.main, refNo);
        // Read whole: the load takes the row instead of reading it again.
        if (std::optional<db::Recordset> row = findComputationRow(ctx.main, ya, refNo, taxpayer.get())) {
            row->next();
            const qint64 key = row->integer(QStringLiteral("TC_KEY"));
            row->seek(-1);
            recomputeLoaded(ctx, key, std::move(taxpayer), std::move(row));
        } else {
            const qint64 key =
                ctx.main.insertWithNewKey(kTable, QStringLiteral("TC_KEY"), newRow(ya, prefix, refNo, fileNo, name, ic));
            // A row a group writer holds is not in the database yet: the load takes it as held.
            db::GroupWriter* writer = ctx.main.groupWriter();
            if (std::optional<db::Recordset> held = writer ? writer->heldRow(kTable, key) : std::nullopt)
                recomputeLoaded(ctx, key, std::move(taxpayer), std::move(held));
            else
                // The row holds the texts it was just written with: it is read with the rest of the load.
                recomputeLoaded(ctx, key, std::move(taxpayer), std::nullopt, loading::KnownRowTexts{ya, refNo});
        }
        tx.commit();
    } catch (const ComputationError& e) {
        throw ComputationError(describe(refNo, ya, e.description()));
    } catch (const db::DbError& e) {
        throw ComputationError(describe(refNo, ya, e.description()));
    }
}

void RecalcComputation(ComputationContext& ctx, const QString& ya, const QString&, const QString& refNo)
{
    try {
        const std::optional<qint64> key = findComputation(ctx.main, ya, refNo);
        if (!key)
            return;
        RecomputeComputation(ctx, *key);
    } catch (const ComputationError& e) {
        throw ComputationError(describe(refNo, ya, e.description()));
    } catch (const db::DbError& e) {
        throw ComputationError(describe(refNo, ya, e.description()));
    }
}

void RecalcAllComputations(ComputationContext& ctx, const QString&, const QString& refNo)
{
    QString year;
    try {
        // All the years or none: a run that stopped half-way would leave the years disagreeing
        // with one another.
        db::Transaction tx(ctx.main);
        taxpayer::LockTaxpayer(ctx.main, refNo);
        db::Recordset rs = ctx.main.query(
            QStringLiteral("SELECT TC_KEY, TC_YA FROM TAX_COMPUTATION WHERE TC_REF_NO = ? ORDER BY TC_YA"),
            {refNo.trimmed()});
        std::vector<std::pair<qint64, QString>> years;
        while (rs.next())
            years.emplace_back(rs.integer(QStringLiteral("TC_KEY")), rs.text(QStringLiteral("TC_YA")));
        // The taxpayer's own records are read once for all the years.
        const auto taxpayer = std::make_shared<loading::TaxpayerReads>();
        std::vector<loading::QueryRows> ahead;
        readYearsAhead(ctx.main, years, refNo.trimmed(), *taxpayer, ahead);
        for (size_t i = 0; i < years.size(); ++i) {
            year = years[i].second;
            if (i < ahead.size())
                taxpayer->nextLoad = std::move(ahead[i]);
            // The row holds the year just read and the reference number it was found by.
            recomputeLoaded(ctx, years[i].first, taxpayer, std::nullopt, loading::KnownRowTexts{year, refNo.trimmed()});
        }
        tx.commit();
    } catch (const ComputationError& e) {
        throw ComputationError(describe(refNo, year, e.description()));
    } catch (const db::DbError& e) {
        throw ComputationError(describe(refNo, year, e.description()));
    }
}

void ForgetBalancingAdjustments(db::Connection& main, const QString& refNo, const QString& ya, const QString& sourceNo)
{
    main.execute(QStringLiteral("UPDATE %1 SET ADJSI_BALANCING_CHARGES = '0', ADCA_BA = '0' "
                                "WHERE ADJ_YA = ? AND ADJ_REF_NO = ? AND TRIM(ADJ_BUSINESS) = ?")
                     .arg(QLatin1String(source_columns::kAdjustedIncome.record.table)),
                 {ya.trimmed(), refNo.trimmed(), sourceNo.trimmed()});
}

}  // namespace computation
