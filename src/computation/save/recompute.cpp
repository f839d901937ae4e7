#include "computation/save/recompute.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading.h"
#include "computation/save/computation_store.h"
#include "computation/save/worksheet_save.h"
#include "platform/db.h"
#include "taxpayer/common.h"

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

// The figures of a new row before its first computation.
db::Row newRow(const QString& ya, const QString& prefix, const QString& refNo, const QString& fileNo,
               const QString& name, const QString& ic)
{
    db::Row row = {{QStringLiteral("TC_YA"), ya},        {QStringLiteral("TC_PREFIX"), prefix},
                   {QStringLiteral("TC_REF_NO"), refNo}, {QStringLiteral("TC_FILENO"), fileNo},
                   {QStringLiteral("TC_NAME"), name},    {QStringLiteral("TC_IC"), ic}};
    static const char* const zeros[] = {"TC_BUSINESS",
                                        "TC_PARTNERSHIP",
                                        "TC_STATUTORY_INCOME",
                                        "TC_BUSINESSLOSS_BF",
                                        "TC_AGGREGATE_BUS_INCOME",
                                        "TC_EMPLOYMENT_INCOME",
                                        "TC_DIVIDEND",
                                        "TC_INTEREST",
                                        "TC_DISCOUNT",
                                        "TC_RENTAL_ROYALTY",
                                        "TC_PREMIUM",
                                        "TC_PENSION_AND_ETC",
                                        "TC_OTHER_GAIN_PROFIT",
                                        "TC_SEC4A",
                                        "TC_ADDITION_43",
                                        nullptr,
                                        "TC_AGGREGATE_OTHER_SRC",
                                        "TC_AGGREGATE_INCOME",
                                        "TC_BUSINESSLOSS_CY",
                                        "TC_TOTAL1",
                                        "TC_PROSPECTING",
                                        "TC_QUALIFYING_AG_EXP",
                                        "TC_TOTAL2",
                                        "TC_DONATION_GIFT",
                                        "TC_OTHER_DEDUCTION",
                                        "TC_TOTAL_INCOME_1",
                                        "TC_TOTAL_INCOME_2",
                                        "TC_INCOME_TRANSFER_TO_HW",
                                        "TC_TAX_DED_TRANSFER_TO_HW",
                                        "TC_SELF_TOTAL_INCOME",
                                        "TC_INCOME_TRANSFER_FROM_HW",
                                        "TC_TOTAL_INCOME_3",
                                        "TC_RELIEF",
                                        "TC_CHARGEABLE_INCOME",
                                        "TC_TAX_FIRST_INCOME",
                                        "TC_TAX_FIRST_TAX",
                                        "TC_TAX_BALANCE_INCOME",
                                        "TC_TAX_BALANCE_RATE",
                                        "TC_TAX_BALANCE_TAX",
                                        "TC_TOTAL_INCOME_TAX",
                                        "TC_REBATES",
                                        "TC_INCOME_TAX_CHARGED",
                                        "TC_SEC110_DIVIDEND",
                                        "TC_SEC110_OTHERS",
                                        "TC_TAX_PAYABLE",
                                        "TC_TAX_REPAYMENT",
                                        "TC_INSTALLMENT_PAYMENT_SELF",
                                        "TC_INSTALLMENT_PAYMENT_HW",
                                        "TC_BALANCE_TAX_PAYABLE",
                                        "TC_BALANCE_TAX_OVERPAID",
                                        "TC_CHILD_BELOW18",
                                        "TC_CHILD_BELOW18_100",
                                        "TC_CHILD_BELOW18_50",
                                        "TC_CHILD_DISABLE",
                                        "TC_CHILD_DISABLE_100",
                                        "TC_CHILD_DISABLE_50",
                                        "TC_AL_BALANCE_BF",
                                        "TC_AL_LOSSES_UTIL",
                                        "TC_AL_BAL_UNASORBED_LOSS",
                                        "TC_AL_BL_BUSINESS",
                                        "TC_AL_BL_PARTNERSHIP",
                                        "TC_AL_BL_TOTAL",
                                        "TC_AL_CY_LOSSESS_UTIL",
                                        "TC_AL_CY_UNASORBED_LOSS",
                                        "TC_AL_BALANCE_CF",
                                        "TC_B7A_BF",
                                        "TC_B7A_CURR_CLAIM",
                                        "TC_B7A_TOTAL",
                                        "TC_B7A_CURR_CLAIM_UTIL",
                                        "TC_B7A_CF",
                                        "TC_P7A_BF",
                                        "TC_P7A_CURR_CLAIM",
                                        "TC_P7A_TOTAL",
                                        "TC_P7A_CURR_CLAIM_UTIL",
                                        "TC_P7A_CF",
                                        "TC_HK3_TRANSFER_FROM_HW",
                                        "TC_EXHK3_TRANSFER_FROM_HW",
                                        "TC_EXPERT_CHECK",
                                        "TC_EXPERT_TAX"};
    for (const char* c : zeros) {
        if (c)
            row.emplace_back(QLatin1String(c), QStringLiteral("0"));
        else
            row.emplace_back(QStringLiteral("TC_ADDITION_43_NOTE"), QString());
    }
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
// column, as the load reads it by its key.
std::optional<db::Recordset> findComputationRow(db::Connection& conn, const QString& ya, const QString& refNo)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = (SELECT MIN(TC_KEY) FROM TAX_COMPUTATION "
                       "WHERE TC_YA = ? AND TC_REF_NO = ?)"),
        {ya.trimmed(), refNo.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    return rs;
}

void recomputeLoaded(ComputationContext& ctx, qint64 key, std::shared_ptr<loading::TaxpayerReads> taxpayer = nullptr,
                     std::optional<db::Recordset> storedRow = std::nullopt)
{
    Worksheet ws(ctx);
    ws.gComputationKey = QString::number(key);
    ws.gSilentRecalc = true;
    // The save follows at once, in the same transaction with the taxpayer locked: it takes the
    // stored lines the load read instead of reading them again.
    LoadWorksheet(ws, std::move(taxpayer), true, std::move(storedRow));
    ws.set(Fig::txtBtnCheck, QStringLiteral("True"));
    ToUpdate_IncomeCalc(ws);
    ws.loadReads.reset();
}

}  // namespace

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
                       const QString& fileNo, const QString& name, const QString& ic)
{
    try {
        db::Transaction tx(ctx.main);
        // Before the look-up too: two workstations must not both find none and both create one.
        taxpayer::LockTaxpayer(ctx.main, refNo);
        // Read whole: the load takes the row instead of reading it again.
        if (std::optional<db::Recordset> row = findComputationRow(ctx.main, ya, refNo)) {
            row->next();
            const qint64 key = row->integer(QStringLiteral("TC_KEY"));
            row->seek(-1);
            recomputeLoaded(ctx, key, nullptr, std::move(row));
        } else {
            recomputeLoaded(ctx, ctx.main.insertWithNewKey(kTable, QStringLiteral("TC_KEY"),
                                                           newRow(ya, prefix, refNo, fileNo, name, ic)));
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
        // All the years or none: a later year reads the earlier ones, and a run that stopped
        // half-way would leave the years disagreeing with one another.
        db::Transaction tx(ctx.main);
        taxpayer::LockTaxpayer(ctx.main, refNo);
        db::Recordset rs = ctx.main.query(
            QStringLiteral("SELECT TC_KEY, TC_YA FROM TAX_COMPUTATION WHERE TC_REF_NO = ? ORDER BY TC_YA"),
            {refNo.trimmed()});
        // The taxpayer's own records are read once for all the years.
        const auto taxpayer = std::make_shared<loading::TaxpayerReads>();
        while (rs.next()) {
            year = rs.text(QStringLiteral("TC_YA"));
            recomputeLoaded(ctx, rs.integer(QStringLiteral("TC_KEY")), taxpayer);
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
    main.execute(QStringLiteral("UPDATE INCOME_ADJUSTED SET ADJSI_BALANCING_CHARGES = '0', ADCA_BA = '0' "
                                "WHERE ADJ_YA = ? AND ADJ_REF_NO = ? AND TRIM(ADJ_BUSINESS) = ?"),
                 {ya.trimmed(), refNo.trimmed(), sourceNo.trimmed()});
}

}  // namespace computation
