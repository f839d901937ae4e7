#include "partnership/schema/schema_tables.h"

using schema::DataSource;
using schema::Role;

namespace partnership_schema {

// Each partner's apportioned share of a Form P record (CP30), rebuilt from the record at every
// save. A row is found by the record (P_KEY) and the partner (CP_KEY, the partner's PN_KEY).
void registerCp30Tables(schema::Registry& r)
{
    const DataSource P = DataSource::MovrelP;

    addTable(r, P, 38, QStringLiteral("CP30"), QStringLiteral("P_KEY, CP_KEY"),
             Columns()
                 .recordReference()
                 .add("CP_KEY", kLong)
                 .add("CP_PREFIX", "VARCHAR(3)")
                 .add("CP_REF_NO", "VARCHAR(20)")
                 .add("CP_B_PIONEER_INCOME", "VARCHAR(1)")
                 .add("CP_B_DIV_INCOME_LOSS", kAmount)
                 .numbered(QStringLiteral("CP_B_P_BEBEFIT"), 1, 10, kAmount)
                 .each({"CP_B_P_BEBEFIT_TOTAL", "CP_B_BAL_CHARGE", "CP_B_BAL_ALLOWANCE", "CP_B_7A_ALLOWANCE",
                        "CP_B_EXP_ALLOWANCE", "CP_B_ADJ_INCOMELOSS"},
                       kAmount)
                 .add("P_BISINESS_CODE", "VARCHAR(20)")
                 .add("CP_OP_PIONEER_INCOME", "VARCHAR(1)")
                 .add("CP_OP_REF_PREFIX", "VARCHAR(3)")
                 .add("CP_OP_REF_NO", "VARCHAR(20)")
                 .each({"CP_OP_DIV_INCOME_LOSS", "CP_OP_BAL_CHARGE", "CP_OP_BAL_ALLOWANCE", "CP_OP_7A_ALLOWANCE",
                        "CP_OP_EXP_ALLOWANCE", "CP_DIV_MALDIV", "CP_TAX_MALDIV", "CP_DIV_CTRY_W_AVDANCE",
                        "CP_TAX_CTRY_W_AVDANCE", "CP_DIV_CTRY_WTOUT_AVDANCE", "CP_TAX_CTRY_WTOUT_AVDANCE",
                        "CP_DIVISIBLE_INT_DIS", "CP_DIVISIBLE_RENT_ROY_PRE", "CP_DIVISIBLE_NOTLISTED",
                        "CP_DIVISIBLE_ADD_43", "CP_TAXDED_110", "CP_TAXDED_132", "CP_TAXDED_133"},
                       kAmount)
                 .numbered(QStringLiteral("CP_DIVS_EXP_"), 1, 9, kAmount)
                 .each({"CP_WITHTAX_107A_GROSS", "CP_WITHTAX_107A_TAX", "CP_WITHTAX_109_GROSS", "CP_WITHTAX_109_TAX",
                        "CP_WITHTAX_109A_GROSS", "CP_WITHTAX_109A_TAX", "CP_WITHTAX_109B_GROSS", "CP_WITHTAX_109B_TAX"},
                       kAmount)
                 // Appended by the structure upgrade; the rebuild leaves them empty.
                 .each({"CP_B_BALANCE_ALLOWANCE", "CP_B_CAPITAL_ALLOWANCE"}, kAmount));
    r.taxpayerRows(DataSource::MovrelP, QStringLiteral("CP30"), schema::TaxpayerRows::AsPartner,
                   {{Role::RefNo, "CP_REF_NO"}, {Role::Prefix, "CP_PREFIX"}});

    // A partner's share of one claim of further deduction of the record (P_OTHER_CLAIMS): record,
    // partner and claim number, with the claim's code.
    addTable(r, P, 38, QStringLiteral("CP30_CLAIM"), QStringLiteral("P_KEY, CP_KEY, PC_KEY"),
             Columns()
                 .recordReference()
                 .add("CP_KEY", kLong)
                 .add("PC_KEY", kLong)
                 .add("PC_CL_CODE", "VARCHAR(25)")
                 .add("PC_AMOUNT", kAmount));

    // A partner's share of one preceding-year line: record, partner and line number.
    addTable(r, P, 38, QStringLiteral("CP30_PRECEDING_YEAR"), QStringLiteral("P_KEY, CP_KEY, PY_DKEY"),
             Columns()
                 .recordReference()
                 .add("CP_KEY", kLong)
                 .add("PY_DKEY", kLong)
                 .each({"PY_INCOME_TYPE", "PY_PAYMENT_YEAR"}, "VARCHAR(25)")
                 .each({"PY_AMOUNT", "PY_EPF"}, kAmount)
                 .add("PY_MODE", "VARCHAR(1)"));
}

}  // namespace partnership_schema
