#include "computation/schema/adjusted_columns.h"
#include "computation/schema/computation_list_shape.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"
#include "computation/schema/opening_balance_columns.h"
#include "computation/schema/profit_loss_columns.h"
#include "computation/schema/schema_parts.h"
#include "platform/db/schema.h"
#include "taxpayer/common.h"

using schema::DataSource;

namespace {

// An index of a kind's records by the taxpayer's reference number and year.
void byTaxpayerAndYear(schema::Registry& r, const source_columns::SourceDeclaration& records)
{
    const schema::RecordColumns& c = records.record;
    r.index(DataSource::MovrelB, QLatin1String(c.table), {QLatin1String(c.refNo), QLatin1String(c.year)});
}

}  // namespace

// Every recomputation reads the taxpayer's records of one year and the detail lines of one
// computation, after each save of a data window; without these indexes each of those reads
// walks its whole table.
void computation_schema::registerEngineIndexes(schema::Registry& r)
{
    const auto B = DataSource::MovrelB;
    r.index(B, QStringLiteral("TAX_COMPUTATION"), {QStringLiteral("TC_REF_NO"), QStringLiteral("TC_YA")});
    // The relief lines' reads by the computation's key go by the index below, whose first column
    // it is: an index of that column alone would only be written again with every line.
    r.retiredIndex(B, QStringLiteral("TAX_RELIEF"), {QStringLiteral("TC_KEY")});
    for (const char* detail : {"TAX_RELIEF_CHILD", "TAX_RELIEF_14", "TAX_RELIEF_SEC", "TAX_GIFTS", "TAX_OTHER",
                               "TAX_REBATE", "TAX_REBATE_DETAIL", "TAX_INCENTIVE_CLAIM", "TAX_ADJUSTED_LOSS",
                               "CHARGEABLE_INCOME"})
        r.index(B, QLatin1String(detail), {QStringLiteral("TC_KEY")});
    // The check of the stored computations against the law of their year reads every relief
    // line's key, row number and amount, a page of computations at a time: from the index alone,
    // in the order it wants them, without a look-up of each row in the table.
    r.index(B, QStringLiteral("TAX_RELIEF"),
            {QStringLiteral("TC_KEY"), QStringLiteral("TCC_KEY"), QStringLiteral("TCC_LINENO"), QStringLiteral("TCC_AMOUNT")});
    r.index(B, QStringLiteral("TAX_WITHDRAWAL_RAITA"), {QStringLiteral("WITH_KEY")});
    r.index(B, QStringLiteral("TAX_RA_WITHDRAWAL"), {QStringLiteral("RAW_KEY")});
    r.index(B, QStringLiteral("TAX_RA_ADJUSTMENT"), {QStringLiteral("RAADJ_KEY")});
    r.index(B, QStringLiteral("TAX_SCHE_TAXCHARGE"), {QStringLiteral("TC_YEAR")});
    r.index(B, QStringLiteral("TAXP_PROFILE_HW_OTHERS"), {QStringLiteral("TP_REF_NO")});
    // The further spouses that name a taxpayer, by the spouse's joined number.
    const QStringList spouse = {QStringLiteral("TP_HW_REF_NO1"), QStringLiteral("TP_HW_REF_NO2"),
                                QStringLiteral("TP_HW_REF_NO3")};
    r.expressionIndex(B, QStringLiteral("TAXP_PROFILE_HW_OTHERS"),
                      {taxpayer::JoinedRefSql(spouse[0], spouse[1], spouse[2])}, spouse);

    // The source records of a taxpayer and year.
    r.index(B, QStringLiteral("INCOME_EMPLOYMENT"), {QStringLiteral("EI_REF_NO"), QStringLiteral("EI_YA")});
    r.index(B, QLatin1String(source_columns::kOtherSource.table()),
            {QStringLiteral("OS_REF_NO"), QStringLiteral("OS_YA")});
    r.index(B, QLatin1String(source_columns::kOtherSourceSec110.table), {QStringLiteral("OS_KEY")});
    r.index(B, QLatin1String(source_columns::kOtherSourceOthers.table), {QStringLiteral("OS_KEY")});
    r.index(B, QStringLiteral("TAX_INSTALMENT"), {QStringLiteral("IN_REF_NO"), QStringLiteral("IN_YA")});
    byTaxpayerAndYear(r, source_columns::kAdjustedIncome);
    r.index(B, QStringLiteral("BUSINESS_SOURCE"), {QStringLiteral("BC_KEY"), QStringLiteral("BC_YA")});
    r.index(B, QStringLiteral("TAXP_PARTNERSHIP"), {QStringLiteral("PS_KEY"), QStringLiteral("PS_YA")});
    r.index(B, source_columns::partnershipTable(),
            {QLatin1String(source_columns::kPartnership.record.refNo),
             QLatin1String(source_columns::kPartnership.record.year)});
    byTaxpayerAndYear(r, source_columns::kOpeningBalance);
    r.index(B, QLatin1String(source_columns::kOpeningBalanceLines.table),
            {QLatin1String(source_columns::kOpeningBalanceLines.parentKey())});
    byTaxpayerAndYear(r, source_columns::kProfitLoss);
    r.index(B, QStringLiteral("CA_OPENING"), {QStringLiteral("CA_OPN_REF_NO")});
    r.index(B, QStringLiteral("CA_TWDV_BALANCE"), {QStringLiteral("CA_TWDV_BAL_REF_NO")});
    r.index(B, QStringLiteral("CA_ADDITION"), {QStringLiteral("CA_ADD_REF_NO")});
    r.index(B, QStringLiteral("CA_DISPOSAL"), {QStringLiteral("CA_OPN_ADD_KEY")});

    // The asset register of the capital-allowance database.
    r.index(DataSource::MovrelCaB, QStringLiteral("CA"), {QStringLiteral("CA_REF_NO")});
    r.index(DataSource::MovrelCaB, QStringLiteral("CA_DISPOSAL"), {QStringLiteral("CA_KEY")});

    // The list of the computations, a page at a time.
    r.listIndexes(B, computation::ComputationListShape());
}

const db::ListShape& computation::ComputationListShape()
{
    static const db::ListShape shape{
        QStringLiteral("TAX_COMPUTATION"),
        {{QStringLiteral("TC_REF_NO")}, {QStringLiteral("TC_YA")}},
        {QStringLiteral("TC_KEY"), db::ListTerm::Plain},
        {{QStringLiteral("TC_REF_NO")}, {QStringLiteral("TC_FILENO")}, {QStringLiteral("TC_YA")}}};
    return shape;
}
