#include "income/employment/schema_employment.h"

#include "computation/schema/employment_columns.h"
#include "income/common/column_types.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kEmploymentOwner = 8;

// The record, and the tables of its items that go with it.
void registerEmploymentRecord(schema::Registry& r)
{
    // One employment of a taxpayer in one year, its columns as the declaration gives them.
    r.add(source_columns::tableOf(source_columns::kEmployment, DataSource::MovrelB, kEmploymentOwner));
    r.taxpayerRows(DataSource::MovrelB, kEmployment, schema::TaxpayerRows::Records, QStringLiteral("EI_KEY"),
                   {"INCOME_EMPLOYMENT2", "INCOME_EMP_BENEFIT", "INCOME_EMP_BENEFIT_DET", "INCOME_EMP_GRATUITY",
                    "INCOME_EMP_RECEIPT", "INCOME_EMP_TA", "INCOME_EMP_RECEIPT_DET", "INCOME_EMP_ACCOM"});
}

// The receipts of a record: its second part, the cash receipts with the perquisite's
// breakdown, the gratuity and the tax allowance.
void registerReceiptItems(schema::Registry& r)
{
    // The second part of an employment record: gratuity, tax allowance, fund refund and
    // compensation for loss of employment, one row per record. The EIVA_/EIEV_ columns held the
    // single accommodation line of databases from before INCOME_EMP_ACCOM; nothing writes them
    // any more, but an upgraded database still has them, so a new one has them too.
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMPLOYMENT2"), {},
            {{"EI_KEY", kNumber},
             {"EIG_GRATUITY", "DOUBLE PRECISION"},
             {"EIG_PAYMENTDATE", kDate},
             {"EIG_PERIODSERVICE1", kDate},
             {"EIG_PERIODSERVICE2", kDate},
             {"EIG_YEAR", kNumber},
             {"EIG_MONTH", kNumber},
             {"EIG_METHOD", kNumber},
             {"EIG_COMPLETEDAY", kNumber},
             {"EITA_PREYEAR", kText},
             {"EIRF_EMPLOYER", kText},
             {"EIRF_EMPLOYEE", kText},
             {"EILJ_DATE_COMMENCE", kDate},
             {"EILJ_DATE_CEASE", kDate},
             {"EILJ_COMP_YEAR", kText},
             {"EILJ_COMPENSATION", kText},
             {"EIVA_POST", "TEXT"},
             {"EIVA_TYPE_ACCOM", "TEXT"},
             {"EIVA_OCCUPANCY", "TEXT"},
             {"EIVA_SHARED_PORTION", "TEXT"},
             {"EIVA_SHARED_FULL", "TEXT"},
             {"EIVA_ACCOM_PORTION", "TEXT"},
             {"EIVA_ACCOM_FULL", "TEXT"},
             {"EIVA_PERIOD_OCCU", "TEXT"},
             {"EIVA_PERIOD_EMP", "TEXT"},
             {"EIEV_MONTHRATE", "TEXT"},
             {"EIVA_DEFINE_VALUE", "TEXT"},
             {"EIVA_ACC_CALCULATE", "TEXT"},
             {"EILJ_COMPENSATION_LOSS", "VARCHAR(25)"},
             {"EILJ_CHK_COMPENSATION_LOSS", "VARCHAR(25)"}});

    // Cash receipts by type (14 per record).
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMP_RECEIPT"), {},
            {{"EI_KEY", kNumber},
             {"EIR_ID", kNumber},
             {"EIR_LINENO", kNumber},
             {"EIR_TYPE", kText},
             {"EIR_AMOUNT", kAmount},
             {"EIR_NOTE", kText},
             {"EIR_1", kText}});

    // The breakdown of the "Perquisite" receipt (6 lines per record).
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMP_RECEIPT_DET"), {},
            {{"EI_KEY", "INTEGER"},
             {"EIR_ID", "INTEGER"},
             {"EIRD_ID", "INTEGER"},
             {"EIRD_DESC", "VARCHAR(100)"},
             {"EIRD_AMOUNT", "VARCHAR(25)"}});

    // Gratuity apportioned over the years of service (6 lines when there is a gratuity). Four
    // columns carry the receipt table's EIR_ prefix; that is how the readers name them.
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMP_GRATUITY"), {},
            {{"EI_KEY", kNumber},
             {"EIG_ID", kNumber},
             {"EIG_APPOINMENT", kText},
             {"EIR_PERIOD", kText},
             {"EIR_COMPUTATION", kText},
             {"EIR_AMOUNT", kAmount},
             {"EIR_YA", kText},
             {"EIR_1", kText}});

    // Tax allowance (tax borne by the employer) by year of assessment.
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMP_TA"), {},
            {{"EI_KEY", kNumber},
             {"EITA_ID", kNumber},
             {"EITA_YA", kText},
             {"EITA_DATE", kDate},
             {"EITA_AMOUNT", kAmount},
             {"EITA_1", kText}});
}

// The benefits of a record: in kind, with their detail lines, and the living accommodation.
void registerBenefitItems(schema::Registry& r)
{
    // Benefits in kind by type (15 per record) and their detail lines.
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMP_BENEFIT"), {},
            {{"EI_KEY", kNumber}, {"EIB_ID", kNumber}, {"EIB_DESC", kText}, {"EIB_AMOUNT", kAmount}, {"EIB_1", kText}});
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMP_BENEFIT_DET"), {},
            {{"EI_KEY", kNumber},
             {"EIB_ID", kNumber},
             {"EIBD_ID", kNumber},
             {"EIBD_DESC", kText},
             {"EIBD_AMOUNT", kAmount},
             {"EIBD_1", kText}});

    // Living-accommodation lines of a record with the case that values them; the ESOS
    // perquisite of the record is repeated on every line.
    r.table(DataSource::MovrelB, kEmploymentOwner, QStringLiteral("INCOME_EMP_ACCOM"), {},
            {{"EI_KEY", "INTEGER"},
             {"EIA_ID", "INTEGER"},
             {"EIA_POST", "VARCHAR(1)"},
             {"EIA_TYPE_ACCOM", "VARCHAR(1)"},
             {"EIA_OCCUPANCY", "VARCHAR(1)"},
             {"EIA_SHARED_PORTION", "VARCHAR(5)"},
             {"EIA_SHARED_FULL", "VARCHAR(5)"},
             {"EIA_ACCOM_PORTION", "VARCHAR(5)"},
             {"EIA_ACCOM_FULL", "VARCHAR(5)"},
             {"EIA_PERIOD_OCCU", "VARCHAR(5)"},
             {"EIA_PERIOD_EMP", "VARCHAR(5)"},
             {"EIA_MONTHRATE", "VARCHAR(25)"},
             {"EIA_DEFINE_VALUE", "VARCHAR(25)"},
             {"EIA_ACC_CALCULATE", "VARCHAR(1)"},
             {"EIA_AMOUNT", "VARCHAR(25)"},
             {"EIA_ESOS", "VARCHAR(25)"}});
}

// The indexes by which a record's items are found.
void registerEmploymentItemIndexes(schema::Registry& r)
{
    // The entry window, the recomputation and the year end read and rewrite a record's item
    // lines by its key.
    for (const char* items : {"INCOME_EMPLOYMENT2", "INCOME_EMP_RECEIPT", "INCOME_EMP_RECEIPT_DET", "INCOME_EMP_GRATUITY",
                              "INCOME_EMP_TA", "INCOME_EMP_BENEFIT", "INCOME_EMP_BENEFIT_DET", "INCOME_EMP_ACCOM"})
        r.index(DataSource::MovrelB, QLatin1String(items), {QStringLiteral("EI_KEY")});
}

}  // namespace

void registerEmploymentTables(schema::Registry& r)
{
    registerEmploymentRecord(r);
    registerReceiptItems(r);
    registerBenefitItems(r);
    registerEmploymentItemIndexes(r);
}

}  // namespace income_schema
