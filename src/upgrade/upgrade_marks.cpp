// What the structure of a version of each database holds, as far as the upgrade knows it: what a
// database stamped with a version may lack, the upgrade making it, and what it may not.

#include "upgrade/upgrade.h"

#include "platform/db/schema.h"
#include "upgrade/upgrade_internal.h"

#include <QSet>

namespace upgrade {

namespace {

using schema::DataSource;

QString markEntry(const QString& table, const QString& column)
{
    return column.isEmpty() ? table.toUpper() : table.toUpper() + QLatin1Char('.') + column.toUpper();
}

QSet<QString> markEntries(std::initializer_list<const char*> names)
{
    QSet<QString> out;
    for (const char* n : names)
        out.insert(QString::fromLatin1(n));
    return out;
}

// The main database: what the steps after the version row (step 82) add, which a database whose
// upgrade stopped after the row lacks.
const QSet<QString>& mainAfterStamp()
{
    static const QSet<QString> s = markEntries({
        "TAXP_PROFILE2.TP_LHDNM_BRANCH", "PL_PURCHASE.PL_DEDUCTIBLE", "PL_PURCHASE_DETAIL.PLD_DEDUCTIBLE",
        "PRECEDING_YEAR_DETAIL.PY_EMP_PREFIX", "PRECEDING_YEAR_DETAIL.PY_EMP_NO", "PRECEDING_YEAR_DETAIL.PY_STD_DEDUCTION",
        "INCOME_OS_OTHERS.OSD_EMP_PREFIX", "INCOME_OS_OTHERS.OSD_EMP_NO", "INCOME_OS_OTHERS.OSD_EMP_POST_EA",
        "INCOME_EMPLOYMENT.EI_TAX_AXEMPT", "INCOME_EMPLOYMENT.EI_TAX_AXEMPT_NOTE", "INCOME_EMPLOYMENT.EI_SCHEDULE1_APPLY",
        "INCOME_EMPLOYMENT.EI_COMMENCED_DAY", "INCOME_EMPLOYMENT.EI_SCHEDULE1", "INCOME_EMPLOYMENT.EI_YE_DATE",
        "TAX_RELIEF_14.TCR_EMP_PREFIX", "TAX_RELIEF_14.TCR_EMP_NO", "TAX_RELIEF_14.TCR_EMP_EA_SHOW",
        "TAX_COMPUTATION.TC_TAX_SCH1_INCOME", "TAX_COMPUTATION.TC_TAX_SCH1_TAX", "TAX_COMPUTATION.TC_TAX_SCH1_RATE",
        "TAXP_PROFILE2.TP_WORKER_APPROVEDATE", "TAXP_PROFILE2.TP_COM_ADD_STATUS",
        "TAX_COMPUTATION.TC_HK3_TRANSFER_FROM_HW", "TAX_COMPUTATION.TC_EXHK3_TRANSFER_FROM_HW",
        "INCOME_EMPLOYMENT2.EILJ_COMPENSATION_LOSS", "INCOME_EMPLOYMENT2.EILJ_CHK_COMPENSATION_LOSS",
        "TAX_COMPUTATION.TC_EXPERT_TAX", "TAX_COMPUTATION.TC_EXPERT_CHECK",
    });
    return s;
}

// The main database: what this program keeps beside the structure of "2012.4" (the accounts'
// failed sign-ins, a partner's share of his partnership's other incomes and claims, the figures a
// user typed over the worked-out ones, the computation's own special relief and gifts above the
// limit, the employment an arrears line belongs to).
const QSet<QString>& mainOwn()
{
    static const QSet<QString> s = markEntries({
        "SIGNIN_FAILURE", "INCOME_PARTNERSHIP_CLAIM",
        "INCOME_PARTNERSHIP.PS_DIVIDEND", "INCOME_PARTNERSHIP.PS_DIVIDEND_TAX", "INCOME_PARTNERSHIP.PS_INTEREST",
        "INCOME_PARTNERSHIP.PS_RENT_ROYALTY", "INCOME_PARTNERSHIP.PS_OTHER_INCOME", "INCOME_PARTNERSHIP.PS_SEC110_TAX",
        "INCOME_PARTNERSHIP.PS_ADDITION_43", "INCOME_PARTNERSHIP.PS_PROSPECTING", "INCOME_PARTNERSHIP.PS_AGRICULTURE",
        "INCOME_PARTNERSHIP.PS_GIFT_1", "INCOME_PARTNERSHIP.PS_GIFT_2", "INCOME_PARTNERSHIP.PS_GIFT_3",
        "INCOME_PARTNERSHIP.PS_GIFT_4", "INCOME_PARTNERSHIP.PS_GIFT_5", "INCOME_PARTNERSHIP.PS_GIFT_6",
        "INCOME_PARTNERSHIP.PS_LINKED_CP30", "INCOME_PARTNERSHIP.PS_SCH_7A_BY_HAND", "INCOME_PARTNERSHIP.PS_ESA_BY_HAND",
        "INCOME_PARTNERSHIP.PSCA_YEAR_SHARE", "INCOME_PARTNERSHIP.PS_P7A_YEAR_SHARE", "INCOME_PARTNERSHIP.PS_EA_YEAR_SHARE",
        "PRECEDING_YEAR_DETAIL.PY_EI_KEY",
        "TAX_COMPUTATION.TC_PARTNERSHIP_ADDITION_43", "TAX_COMPUTATION.TC_PARTNERSHIP_PROSPECTING",
        "TAX_COMPUTATION.TC_PARTNERSHIP_AG_EXP", "TAX_COMPUTATION.TC_SPECIAL_RELIEF",
        "TAX_COMPUTATION.TC_DONATION_GIFT_ABOVE_LIMIT", "TAX_COMPUTATION.TC_SEC110_OTHERS_BY_HAND",
        "TAX_COMPUTATION.TC_SEC110_DIVIDEND_BY_HAND", "TAX_COMPUTATION.TC_INCOME_TRANSFER_FROM_HW_BY_HAND",
        "TAX_COMPUTATION.TC_INSTALLMENT_PAYMENT_HW_BY_HAND", "TAX_GIFTS.TCG_PARTNERSHIP", "TAX_RELIEF.TCC_BY_HAND",
    });
    return s;
}

// The partnership database: what this program keeps beside the structure of "2015.3" (the
// shares each year was divided at, the numbered key of the partners' other incomes).
const QSet<QString>& partnershipOwn()
{
    static const QSet<QString> s = markEntries({"TAXP_PARTNER_YEAR", "CP30_OTH_P_INCOME.OP_INC_ROW_KEY"});
    return s;
}

// The partnership database: what its upgrade from "2009.4" to "2015.3" adds.
const QSet<QString>& partnershipSince2009()
{
    static const QSet<QString> s = markEntries({
        "TAXP_PROFILE.PT_DATE_BASIS_FROM", "TAXP_PROFILE.PT_DATE_BASIS_TO", "P_PROFIT_AND_LOSS.PPL_EXP_REPAIR_MAINT",
        "P_PROFIT_AND_LOSS.PPL_EXP_PRO_ADV", "TAXP_PROFILE.PT_BWA", "PARTNERSHIP_INCOME.P_WITHTAX_109F_GROSS",
        "PARTNERSHIP_INCOME.P_WITHTAX_109F_TAX", "ADJ_BS_NON_TAXABLE_INCOME", "ADJ_CLAIM_EXPENDITURE", "COGS_ITEM",
        "COGS_ITEM_DETAIL", "DIVIDEND_INCOME", "INTEREST_RESTRICT", "ADJ_P_BUSINESS_INCOME", "P_BALANCE_SHEET.BS_KEY",
        "P_PROFIT_AND_LOSS.PPL_KEY", "P_PROFIT_AND_LOSS.PPL_PURCHASE", "P_PROFIT_AND_LOSS.PPL_LAWYER_COST",
        "P_PROFIT_AND_LOSS.PPL_OTH_OTHER_EXP", "P_BUSINESS_INCOME.PI_ADJ_INCOME_LOSS",
        "P_BUSINESS_INCOME.PI_BALANCE_ALLOWANCE", "P_BUSINESS_INCOME.PI_CAPITAL_ALLOWANCE",
        "CP30.CP_B_BALANCE_ALLOWANCE", "CP30.CP_B_CAPITAL_ALLOWANCE", "CP30_OTH_P_INCOME",
        "CP30_PRECEDING_YEAR_OTH_P_INCOME", "ADJ_PARTNER_BENEFIT", "P_PROFIT_AND_LOSS.PPL_CHECK",
    });
    return s;
}

// The databases that keep no mark: what their upgrades add to an older one.
const QSet<QString>& unmarkedAdded(DataSource source)
{
    static const QSet<QString> caB = markEntries({"CA.CA_ACCELERATED", "HP.HP_SCHE_METHOD", "HP.HP_ROW_KEY"});
    static const QSet<QString> caP = markEntries({"CA.CA_ROW_KEY", "HP.HP_ROW_KEY"});
    static const QSet<QString> rights = markEntries({"SECURITY_ACCESS_B.SA_ROW_KEY"});
    static const QSet<QString> none;
    switch (source) {
    case DataSource::MovrelCaB: return caB;
    case DataSource::MovrelCaP: return caP;
    case DataSource::Quendaris: return rights;
    default: return none;
    }
}

// An entry the set holds: the column itself, or its whole table.
bool markHolds(const QSet<QString>& set, const QString& table, const QString& column)
{
    return set.contains(markEntry(table, column)) || set.contains(markEntry(table, {}));
}

}  // namespace

bool versionMayLack(DataSource source, const QStringList& marks, const QString& table, const QString& column)
{
    const auto marked = [&](const char* mark) {
        for (const QString& m : marks)
            if (m.trimmed() == QLatin1String(mark))
                return true;
        return false;
    };
    switch (source) {
    case DataSource::MovrelB:
        if (!marked(kMainDatabaseVersion))
            return true;
        return markHolds(mainAfterStamp(), table, column) || markHolds(mainOwn(), table, column);
    case DataSource::MovrelP:
        if (marked(detail::kPartnershipMarks[1]))
            return markHolds(partnershipOwn(), table, column);
        if (marked(detail::kPartnershipMarks[0]))
            return markHolds(partnershipOwn(), table, column) || markHolds(partnershipSince2009(), table, column);
        return true;
    default:
        return markHolds(unmarkedAdded(source), table, column);
    }
}

}  // namespace upgrade
