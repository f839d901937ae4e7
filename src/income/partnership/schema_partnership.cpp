#include "income/partnership/schema_partnership.h"

#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

void registerPartnershipIncomeTables(schema::Registry& r)
{
    // A taxpayer's share of income from one partnership source in one year, worked down to
    // statutory income, with the allowance accounts that the tax computation keeps. The
    // Schedule 7A accounts, the adjusted loss, the export allowance accounts and the
    // withdrawal and adjustment figures came later and stand last, in that order.
    r.table(DataSource::MovrelB, 18, kPartnershipIncome.table, kPartnershipIncome.key,
            {{"PN_KEY", kKey},
             {"PN_YA", kText},
             {"PN_PREFIX", kText},
             {"PN_REF_NO", kText},
             {"PN_FILENO", kText},
             {"PN_NAME", kText},
             {"PS_SOURCE", kNumber},
             {"PS_PFILENO", kText},
             {"PS_TYPE", kText},
             {"PS_REG_NO", kText},
             {"PS_ADJ_INCOME", kAmount},
             {"PS_BAL_CHARGES", kAmount},
             {"PS_TOTAL", kAmount},
             {"PS_CA_BA", kAmount},
             {"PS_STAT_INCOME", kAmount},
             {"PS_SCH_7A", kAmount},
             {"PS_SCH_7A_STAT_INCOME", kAmount},
             {"PS_ESA", kAmount},
             {"PS_ESA_STAT_INCOME", kAmount},
             {"PSCA_BAL_BF", kAmount},
             {"PSCA_AA", kAmount},
             {"PSCA_IA", kAmount},
             {"PSCA_NA", kAmount},
             {"PSCA_CA_CURR", kAmount},
             {"PSCA_BA", kAmount},
             {"PSCA_CURR_BA", kAmount},
             {"PSCA_UTIL", kAmount},
             {"PSCA_BAL_CF", kAmount},
             {"PS_P7A_BF", kAmount25},
             {"PS_P7A_CURR_CLAIM", kAmount25},
             {"PS_P7A_TOTAL", kAmount25},
             {"PS_P7A_CURR_CLAIM_UTIL", kAmount25},
             {"PS_P7A_CF", kAmount25},
             {"PS_ADJ_LOSS", kAmount25},
             {"PS_EA_BF", kAmount25},
             {"PS_EA_CURR_CLAIM", kAmount25},
             {"PS_EA_TOTAL", kAmount25},
             {"PS_EA_CURR_CLAIM_UTIL", kAmount25},
             {"PS_EA_CF", kAmount25},
             {"PS_P7A_RA_WITHDRAWAL", kAmount25},
             {"PS_P7A_RA_ADJUSTMENT", kAmount25},
             // The partner's share of the partnership's income other than business income, of
             // the tax deducted from it and of its gifts, as his CP30 statement gives them: the
             // link writes them, the computation adds them to his dividends, interest, rents,
             // other gains, additions under paragraph 43(1)(c), set-offs, Schedule 4 and 4A
             // expenditure and gifts. Gift n is the computation's gift kind n.
             {"PS_DIVIDEND", kAmount25, QStringLiteral("'0'")},
             {"PS_DIVIDEND_TAX", kAmount25, QStringLiteral("'0'")},
             {"PS_INTEREST", kAmount25, QStringLiteral("'0'")},
             {"PS_RENT_ROYALTY", kAmount25, QStringLiteral("'0'")},
             {"PS_OTHER_INCOME", kAmount25, QStringLiteral("'0'")},
             {"PS_SEC110_TAX", kAmount25, QStringLiteral("'0'")},
             {"PS_ADDITION_43", kAmount25, QStringLiteral("'0'")},
             {"PS_PROSPECTING", kAmount25, QStringLiteral("'0'")},
             {"PS_AGRICULTURE", kAmount25, QStringLiteral("'0'")},
             {"PS_GIFT_1", kAmount25, QStringLiteral("'0'")},
             {"PS_GIFT_2", kAmount25, QStringLiteral("'0'")},
             {"PS_GIFT_3", kAmount25, QStringLiteral("'0'")},
             {"PS_GIFT_4", kAmount25, QStringLiteral("'0'")},
             {"PS_GIFT_5", kAmount25, QStringLiteral("'0'")},
             {"PS_GIFT_6", kAmount25, QStringLiteral("'0'")},
             // The digest of the CP30 figures the link made the row of; empty for a row entered
             // by hand. A partner whose partnership's figures no longer give the digest is told
             // that his computation does not follow them until he is linked again.
             {"PS_LINKED_CP30", kText},
             // "1" where the user set the Schedule 7A or the export allowance the row sets off
             // himself (in the worksheet's partnership income): the computation keeps his figure.
             // Otherwise it sets off what a row of the link has, within the part of its statutory
             // income the law opens to it.
             {"PS_SCH_7A_BY_HAND", kText, QStringLiteral("'0'")},
             {"PS_ESA_BY_HAND", kText, QStringLiteral("'0'")},
             // The partner's share of the partnership's capital, Schedule 7A and export
             // allowances of the year, which the link puts into the year's opening balance with
             // what the year before carries forward: the year end that carries the year before
             // into it again keeps them there.
             {"PSCA_YEAR_SHARE", kAmount25, QStringLiteral("'0'")},
             {"PS_P7A_YEAR_SHARE", kAmount25, QStringLiteral("'0'")},
             {"PS_EA_YEAR_SHARE", kAmount25, QStringLiteral("'0'")}});
    r.taxpayerRows(DataSource::MovrelB, kPartnershipIncome, schema::TaxpayerRows::Records, QStringLiteral("PN_KEY"),
                   {"INCOME_PARTNERSHIP_CLAIM"});

    // The partner's share of each claim of further deduction (claim code and amount) that the
    // partnership's Form P lists, as his CP30 statement gives it: already deducted in his
    // adjusted income, shown on his return with his own claims. PN_KEY is the income record's.
    r.table(DataSource::MovrelB, 18, QStringLiteral("INCOME_PARTNERSHIP_CLAIM"), {},
            {{"PN_KEY", kKey}, {"PNC_LINE", kNumber}, {"PNC_CLAIM_CODE", kText}, {"PNC_AMOUNT", kAmount25}});
    r.index(DataSource::MovrelB, QStringLiteral("INCOME_PARTNERSHIP_CLAIM"), {QStringLiteral("PN_KEY")});
}

}  // namespace income_schema
