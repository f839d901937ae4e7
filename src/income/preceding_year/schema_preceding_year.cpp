#include "income/preceding_year/schema_preceding_year.h"

#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

void registerPrecedingYearTables(schema::Registry& r)
{
    // Arrears of earlier years received in the basis year: one header per taxpayer and year,
    // and its lines, entered ("P") or generated from employment gratuities ("E"). A generated
    // line names the employment record whose gratuity it comes from (PY_EI_KEY), so that each
    // record's save and delete touch its own lines only.
    r.table(DataSource::MovrelB, 20, kPrecedingYear.table, kPrecedingYear.key,
            {{"PY_KEY", kKey}, {"PY_PREFIX", kText}, {"PY_REF_NO", kText}, {"PY_FILENO", kText}, {"PY_YA", kText}});
    r.taxpayerRows(DataSource::MovrelB, kPrecedingYear, schema::TaxpayerRows::Records, QStringLiteral("PY_KEY"),
                   {"PRECEDING_YEAR_DETAIL"});
    r.table(DataSource::MovrelB, 20, QStringLiteral("PRECEDING_YEAR_DETAIL"), {},
            {{"PY_KEY", kNumber},
             {"PY_DKEY", kNumber},
             {"PY_INCOME_TYPE", kText},
             {"PY_PAYMENT_YEAR", kText},
             {"PY_AMOUNT", kAmount},
             {"PY_EPF", kAmount},
             {"PY_MODE", "VARCHAR(1)"},
             {"PY_EMP_PREFIX", "VARCHAR(3)"},
             {"PY_EMP_NO", "VARCHAR(20)"},
             {"PY_STD_DEDUCTION", "VARCHAR(25)"},
             {"PY_EI_KEY", kNumber}});
    // A taxpayer's records of a year, and the lines of a record by its key.
    r.index(DataSource::MovrelB, QStringLiteral("PRECEDING_YEAR"), {QStringLiteral("PY_REF_NO"), QStringLiteral("PY_YA")});
    r.index(DataSource::MovrelB, QStringLiteral("PRECEDING_YEAR_DETAIL"), {QStringLiteral("PY_KEY")});

    // The two disposal questions of the return, one row per taxpayer and year. The declaration
    // window inserts a whole row without naming the columns, so their order is the format.
    r.table(DataSource::MovrelB, 20, kDisposal.table, kDisposal.key,
            {{"DP_KEY", kKey},
             {"DP_PREFIX", "VARCHAR(3)"},
             {"DP_REF_NO", "VARCHAR(20)"},
             {"DP_FILENO", "VARCHAR(20)"},
             {"DP_YA", "VARCHAR(5)"},
             {"DP_DISPOSAL", "VARCHAR(3)"},
             {"DP_DECLARE", "VARCHAR(3)"},
             {"DP_1", "VARCHAR(50)"}});
    r.taxpayerRows(DataSource::MovrelB, kDisposal, schema::TaxpayerRows::Records);
    r.index(DataSource::MovrelB, QStringLiteral("DISPOSAL"), {QStringLiteral("DP_REF_NO"), QStringLiteral("DP_YA")});
}

}  // namespace income_schema
