#include "income/other_source/schema_other_source.h"

#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kOtherSourceOwner = 10;

// The record, and the tables of its lines that go with it.
void registerOtherSourceRecord(schema::Registry& r)
{
    // One other-source record per taxpayer and year: the totals of dividends, rents, interest,
    // royalties, section 4A income, pensions and other gains. The other-gains columns of
    // section 110 and the re-gross dividend totals came later, in that order, and stand after
    // the first columns.
    r.table(DataSource::MovrelB, kOtherSourceOwner, kOtherSource.table, kOtherSource.key,
            {{"OS_KEY", kKey},
             {"OS_YA", kText},
             {"OS_REF_PREFIX", kText},
             {"OS_REF_NO", kText},
             {"OS_FILENO", kText},
             {"OS_NAME", kText},
             {"OS_IC", kText},
             {"OS_DV_NET_DIVIDEND", kAmount},
             {"OS_DV_REGROSS_X", kAmount},
             {"OS_DV_REGROSS_Y", kAmount},
             {"OS_DV_GROSS_DIVIDEND", kAmount},
             {"OS_DV_INTEREST", kAmount},
             {"OS_DV_STAT_INCOME", kAmount},
             {"OS_RT_GROSS_RENTAL", kAmount},
             {"OS_RT_DIRECT_EXP", kAmount},
             {"OS_RT_RENTAL_BF", kAmount},
             {"OS_RT_SEC4A_RENTAL", kAmount},
             {"OS_INT_LOAN", kAmount},
             {"OS_INT_INTEREST_EXP", kAmount},
             {"OS_INT_GROSS_INTEREST", kAmount},
             {"OS_INT_GROSS_RECEIVED", kAmount},
             {"OS_INT_NET_INTEREST", kAmount},
             {"OS_RY_ROYALTY_INCOME", kAmount},
             {"OS_RY_GROSS_ROYALTY110", kAmount},
             {"OS_RY_GROSS_ROYALTY", kAmount},
             {"OS_SEC4A", kAmount},
             {"OS_PENSION_AND_ETC", kAmount},
             {"OS_OTHER_GAINS", kAmount},
             {"OS_OTHER_GAINS110", kAmount25},
             {"OS_OTHER_GAINS_TRUSTBODY110", kAmount25},
             {"OS_OTHER_GAINS_TOTAL", kAmount25},
             {"OS_DV_REGROSS_DIVIDEND", kAmount25},
             {"OS_DV_TAX_DEDUCTION", kAmount25},
             {"OS_DV_TOTAL_NET_DIVIDEND", kAmount25}});
    r.taxpayerRows(
        DataSource::MovrelB, kOtherSource, schema::TaxpayerRows::Records, QStringLiteral("OS_KEY"),
        {"INCOME_OS_DIVIDEND", "INCOME_OS_OTHERS", "INCOME_OS_RENTAL", "INCOME_OS_RENTAL_DE", "INCOME_OS_SEC110"});
}

// The dividend vouchers and the rented properties with their expenses, and the index by which
// they are found.
void registerOtherSourceVouchers(schema::Registry& r)
{
    // Dividend vouchers of a record, numbered 1..n in the order of the entry window's list.
    r.table(DataSource::MovrelB, kOtherSourceOwner, QStringLiteral("INCOME_OS_DIVIDEND"), {},
            {{"OS_KEY", kNumber},
             {"DIV_DIVIDENDKEY", kNumber},
             {"DIV_DATE", kDate},
             {"DIV_SERIALNO", kText},
             {"DIV_COMPANY", kText},
             {"DIV_GROSS", kAmount},
             {"DIV_TAX", kAmount},
             {"DIV_NET", kAmount},
             {"DIV_REGROSS", "VARCHAR(5)"},
             {"DIV_TAX_RATE", "VARCHAR(3)"},
             {"DIV_REGROSS_DIVIDEND", kAmount25},
             {"DIV_TAX_DEDUCTION", kAmount25},
             {"DIV_NET_DEDUCTION", kAmount25},
             {"DIV_YEAR_END", kDate},
             {"DIV_RATE", "VARCHAR(3)"}});

    // Rented properties or assets of a record; RT_1 marks section 4(a) rental income.
    r.table(DataSource::MovrelB, kOtherSourceOwner, QStringLiteral("INCOME_OS_RENTAL"), {},
            {{"OS_KEY", kNumber},
             {"RT_KEY", kNumber},
             {"RT_TYPE", kText},
             {"RT_ADDRESS", kText},
             {"RT_DATE", kDate},
             {"RT_AMOUNT", kAmount},
             {"RT_DIRECT_EXP", kAmount},
             {"RT_TOTAL", kAmount},
             {"RT_1", kText}});

    // Direct-expense lines of a rented property (kinds 1 to 6 fixed, 7 itemised others).
    r.table(DataSource::MovrelB, kOtherSourceOwner, QStringLiteral("INCOME_OS_RENTAL_DE"), {},
            {{"OS_KEY", kNumber},
             {"RT_KEY", kNumber},
             {"RTE_KEY", kNumber},
             {"RTE_TYPE", kText},
             {"RTE_NO", kNumber},
             {"RTE_NOTE", kText},
             {"RTE_AMOUNT", kAmount}});
    // The lines of a record, read and rewritten by its key.
    for (const char* lines : {"INCOME_OS_DIVIDEND", "INCOME_OS_RENTAL", "INCOME_OS_RENTAL_DE"})
        r.index(DataSource::MovrelB, QLatin1String(lines), {QStringLiteral("OS_KEY")});
}

// The itemised lines: section 4A income, pensions and other gains, and the section 110 vouchers.
void registerOtherSourceItemised(schema::Registry& r)
{
    // Itemised section 4A income, pensions and other gains; the employment columns say in
    // which employer's statement a pension line is reported.
    r.table(DataSource::MovrelB, kOtherSourceOwner, QStringLiteral("INCOME_OS_OTHERS"), {},
            {{"OS_KEY", kNumber},
             {"OSD_KEY", kNumber},
             {"OSD_LINENO", kNumber},
             {"OSD_TYPE", kText},
             {"OSD_ITEM", kText},
             {"OSD_AMOUNT", kAmount},
             {"OSD_1", kText},
             {"OSD_EMP_PREFIX", "VARCHAR(3)"},
             {"OSD_EMP_NO", "VARCHAR(20)"},
             {"OSD_EMP_POST_EA", "VARCHAR(3)"}});

    // Vouchers of income from which tax was deducted under section 110, by kind of income.
    r.table(DataSource::MovrelB, kOtherSourceOwner, QStringLiteral("INCOME_OS_SEC110"), {},
            {{"OS_KEY", "INTEGER"},
             {"SEC_KEY", "INTEGER"},
             {"SEC_LINENO", "INTEGER"},
             {"SEC_PAYER", "VARCHAR(255)"},
             {"SEC_RECEIPTNO", "VARCHAR(30)"},
             {"SEC_DATE", "VARCHAR(20)"},
             {"SEC_GROSS", "VARCHAR(25)"},
             {"SEC_AMOUNT", "VARCHAR(25)"}});
}

}  // namespace

void registerOtherSourceTables(schema::Registry& r)
{
    registerOtherSourceRecord(r);
    registerOtherSourceVouchers(r);
    registerOtherSourceItemised(r);
}

}  // namespace income_schema
