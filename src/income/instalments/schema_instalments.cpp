#include "income/instalments/schema_instalments.h"

#include "computation/schema/instalment_columns.h"
#include "computation/schema/non_resident_columns.h"
#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

void registerInstalmentTables(schema::Registry& r)
{
    // Tax already settled for a year, its columns as the declaration gives them, and the
    // employer deductions (STD, CP38, zakat) by line.
    r.add(source_columns::tableOf(source_columns::kInstalment, 19));
    r.taxpayerRows(DataSource::MovrelB, kInstalment, schema::TaxpayerRows::Records, QStringLiteral("IN_KEY"),
                   {"TAX_INSTALMENT_DETAIL"});
    r.table(DataSource::MovrelB, 19, QStringLiteral("TAX_INSTALMENT_DETAIL"), {},
            {{"IN_KEY", kNumber},
             {"IND_KEY", kNumber},
             {"IND_EMP_FILENO", kText},
             {"IND_YEAR", kText},
             {"IND_STD", kAmount},
             {"IND_STD_DATE", kDate},
             {"IND_STD_RECEIPT", kText},
             {"IND_STD_CHEQUE", kText},
             {"IND_CP38", kAmount},
             {"IND_CP38_DATE", kDate},
             {"IND_CP38_RECEIPT", kText},
             {"IND_CP38_CHEQUE", kText},
             {"IND_ZAKAT", kAmount},
             {"IND_ZAKAT_DATE", kDate},
             {"IND_ZAKAT_RECEIPT", kText},
             {"IND_ZAKAT_CHEQUE", kText}});
    r.index(DataSource::MovrelB, QStringLiteral("TAX_INSTALMENT_DETAIL"), {QStringLiteral("IN_KEY")});

    // Payments to non-residents with the tax withheld: one record per taxpayer, year and
    // section, and its payment lines.
    r.add(source_columns::tableOf(source_columns::kNonResident, 19));
    r.taxpayerRows(DataSource::MovrelB, kNonResident, schema::TaxpayerRows::Records, QStringLiteral("NR_KEY"),
                   {"NON_RESIDENT_DETAIL"});
    r.index(DataSource::MovrelB, QLatin1String(kNonResident.table),
            {QLatin1String(kNonResident.refNo), QLatin1String(kNonResident.year)});
    r.table(DataSource::MovrelB, 19, QStringLiteral("NON_RESIDENT_DETAIL"), {},
            {{"NR_KEY", kNumber},
             {"NRD_KEY", kNumber},
             {"NRD_RECEIPTNO", kText},
             {"NRD_PAYMENTDATE", kDate},
             {"NRD_GROSS_TOTAL", kAmount},
             {"NRD_WITHHOLD", kAmount},
             {"NRD_WITHHOLD_NOTE", kText},
             {"NRD_WITHHOLD_107A", kAmount},
             {"NRD_WITHHOLD_107A_NOTE", kText},
             {"NRD_NET_PAYMENT", kAmount}});
    r.index(DataSource::MovrelB, QStringLiteral("NON_RESIDENT_DETAIL"), {QStringLiteral("NR_KEY")});
}

}  // namespace income_schema
