#include "platform/db/schema.h"
#include "session/MainModule.h"
#include "taxpayer/common.h"
#include "taxpayer/schema/schema_parts.h"

using schema::DataSource;
using schema::Role;

namespace {
constexpr const char* kText = "VARCHAR(255)";
}

void taxpayer_schema::registerProfileTables(schema::Registry& r)
{
    // One row per taxpayer. The taxpayer list reads the first nineteen columns by position, so
    // their order is part of the format. The columns that later releases added stand after the
    // first-release ones, in the order they were added, so that an upgraded database and a new
    // one agree. The reference number has no column of its own: it is the three parts joined
    // (TP_5 keeps a copy). Dates are the picker's date without the time of day, except the
    // billing anniversary, which keeps the picker's value.
    r.table(DataSource::MovrelB, 4, QStringLiteral("TAXP_PROFILE"), {},
            {{"TP_REF_NO_PREFIX", kText},
             {"TP_REF_NO1", "VARCHAR(20)"},
             {"TP_REF_NO2", "VARCHAR(2)"},
             {"TP_REF_NO3", "VARCHAR(1)"},
             {"TP_NAME", kText},
             {"TP_IC_NEW_1", kText},
             {"TP_IC_NEW_2", kText},
             {"TP_IC_NEW_3", kText},
             {"TP_IC_OLD", kText},
             {"TP_FILE_NO", kText},
             {"TP_PASSPORT_NO", kText},
             {"TP_POLICE_NO", kText},
             {"TP_ARMY_NO", kText},
             {"TP_RESIDENCE", kText},
             {"TP_COUNTRY", kText},
             {"TP_GENDER", kText},
             {"TP_STATUS", kText},
             {"TP_DATE_MARRIAGE", "DATE"},
             {"TP_DATE_DIVORCE", "DATE"},
             {"TP_TYPE_ASSESSMENT", kText},
             {"TP_ASSESSMENTON", kText},
             {"TP_KUP", kText},
             {"TP_MOBILE1", kText},
             {"TP_MOBILE2", kText},
             {"TP_TEL1", kText},
             {"TP_TEL2", kText},
             {"TP_FAX1", kText},
             {"TP_FAX2", kText},
             {"TP_EMAIL", kText},
             {"TP_CURR_ADD_LINE1", kText},
             {"TP_CURR_ADD_LINE2", kText},
             {"TP_CURR_ADD_LINE3", kText},
             {"TP_CURR_POSTCODE", kText},
             {"TP_CURR_CITY", kText},
             {"TP_CURR_STATE", kText},
             {"TP_REG_ADD_LINE1", kText},
             {"TP_REG_ADD_LINE2", kText},
             {"TP_REG_ADD_LINE3", kText},
             {"TP_REG_POSTCODE", kText},
             {"TP_REG_CITY", kText},
             {"TP_REG_STATE", kText},
             {"TP_COM_ADD_LINE1", kText},
             {"TP_COM_ADD_LINE2", kText},
             {"TP_COM_ADD_LINE3", kText},
             {"TP_COM_POSTCODE", kText},
             {"TP_COM_CITY", kText},
             {"TP_COM_STATE", kText},
             {"TP_EMPLOYERNAME", kText},
             {"TP_STAFF_NO", kText},
             {"TP_EMPLOYER_NO1", kText},
             {"TP_EMPLOYER_NO2", kText},
             {"TP_EMPLOYER_NO3", kText},
             {"TP_EMPLOYER_TEL1", kText},
             {"TP_EMPLOYER_TEL2", kText},
             {"TP_BANK", "VARCHAR(100)"},
             {"TP_BANK_ACC", kText},
             {"TP_BANK_ADD_LINE1", kText},
             {"TP_BANK_ADD_LINE2", kText},
             {"TP_BANK_ADD_LINE3", kText},
             {"TP_BANK_POSTCODE", kText},
             {"TP_BANK_CITY", kText},
             {"TP_BANK_STATE", kText},
             // The first spouse; further spouses live in TAXP_PROFILE_HW_OTHERS.
             {"TP_HW_NAME", kText},
             {"TP_HW_REF_NO_PREFIX", kText},
             {"TP_HW_REF_NO1", kText},
             {"TP_HW_REF_NO2", kText},
             {"TP_HW_REF_NO3", kText},
             {"TP_HW_IC_NEW1", kText},
             {"TP_HW_IC_NEW2", kText},
             {"TP_HW_IC_NEW3", kText},
             {"TP_HW_IC_OLD", kText},
             {"TP_HW_ARMY_NO", kText},
             {"TP_HW_POLICE_NO", kText},
             {"TP_HW_PASSPORT_NO", kText},
             // The taxpayer's administrator.
             {"TP_ADM_NAME", kText},
             {"TP_ADM_IC_NEW1", kText},
             {"TP_ADM_IC_NEW2", kText},
             {"TP_ADM_IC_NEW3", kText},
             {"TP_ADM_POLICE_NO", kText},
             {"TP_ADM_ARMY_NO", kText},
             {"TP_ADM_PASSPORT_NO", kText},
             {"TP_ADM_IC_OLD", kText},
             // Billing: amounts as the billing boxes show them.
             {"TP_INV_ANN_DATE", "TIMESTAMP"},
             {"TP_INV_DETTAXFEE", kText},
             {"TP_INV_DISBURSEMENT", kText},
             {"TP_INV_SALESTAX", kText},
             {"TP_INV_TOTAL", kText},
             {"TP_5", kText},
             // Added by later releases.
             {"TP_NONRESIDENT", "VARCHAR(5)"},
             {"TP_HW_NONRESIDENT", "VARCHAR(5)"},
             {"TP_PASSWPORTDUEDATE", "DATE"},
             {"TP_PASSWPORTDUEDATE2", "DATE"},
             {"TP_HW_TYPEOFINCOME", "VARCHAR(1)"},
             // Company particulars that the e-filing database export copies as text; the
             // individual's profile never fills them.
             {"TP_COM_NAME", kText},
             {"TP_EMPLOYER_NO", kText},
             {"TP_ROC_NO", kText},
             {"TP_ACC_PERIOD_FR", kText},
             {"TP_ACC_PERIOD_TO", kText},
             {"TP_EFILING", kText},
             {"TP_PUBLIC_ORDER", kText},
             {"TP_MAIN_BUSCD", kText},
             {"TP_CO_STATUS", kText},
             {"TP_RECORD_KEPT", kText}});
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"), schema::TaxpayerRows::Own,
                   {{Role::RefNoPart, "TP_REF_NO1"},
                    {Role::RefNoPart, "TP_REF_NO2"},
                    {Role::RefNoPart, "TP_REF_NO3"},
                    {Role::Prefix, "TP_REF_NO_PREFIX"}});

    // One extension row per taxpayer for the details of later releases, by joined number.
    r.table(DataSource::MovrelB, 4, QStringLiteral("TAXP_PROFILE2"), {},
            {{"TP_REF_NO", "VARCHAR(20)"},
             {"TP_DOB", "DATE"},
             {"TP_HW_DOB", "DATE"},
             {"TP_LAST_PASSPORT_NO", "VARCHAR(12)"},
             {"TP_HW_LAST_PASSPORT_NO", "VARCHAR(12)"},
             {"TP_BWA", "VARCHAR(255)"},
             {"TP_LHDNM_BRANCH", "VARCHAR(255)"},
             {"TP_WORKER_APPROVEDATE", "DATE"},
             {"TP_COM_ADD_STATUS", "VARCHAR(3)"}});
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE2"), schema::TaxpayerRows::Own,
                   {{Role::RefNo, "TP_REF_NO"}});
    r.index(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE2"), {QStringLiteral("TP_REF_NO")});

    // The second and later spouses of the profile's spouse list. Unlike the first spouse's
    // columns, the dates are the list's displayed text and the flags are "1"/"0".
    r.table(DataSource::MovrelB, 4, QStringLiteral("TAXP_PROFILE_HW_OTHERS"), {},
            {{"TP_REF_NO", "VARCHAR(20)"},
             {"TP_REF_NO_PREFIX", "VARCHAR(3)"},
             {"TP_HW_ORDER", "VARCHAR(3)"},
             {"TP_HW_NAME", "VARCHAR(255)"},
             {"TP_HW_REF_NO_PREFIX", "VARCHAR(3)"},
             {"TP_HW_REF_NO1", "VARCHAR(20)"},
             {"TP_HW_REF_NO2", "VARCHAR(2)"},
             {"TP_HW_REF_NO3", "VARCHAR(1)"},
             {"TP_HW_IC_NEW1", "VARCHAR(6)"},
             {"TP_HW_IC_NEW2", "VARCHAR(2)"},
             {"TP_HW_IC_NEW3", "VARCHAR(4)"},
             {"TP_HW_IC_OLD", "VARCHAR(8)"},
             {"TP_HW_POLICE_NO", "VARCHAR(12)"},
             {"TP_HW_ARMY_NO", "VARCHAR(8)"},
             {"TP_HW_PASSPORT_NO", "VARCHAR(12)"},
             {"TP_HW_LAST_PASSPORT_NO", "VARCHAR(12)"},
             {"TP_PASSWPORTDUEDATE2", "VARCHAR(20)"},
             {"TP_HW_DOB", "VARCHAR(20)"},
             {"TP_HW_NONRESIDENT", "VARCHAR(5)"},
             {"TP_HW_TYPEOFINCOME", "VARCHAR(1)"}});
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE_HW_OTHERS"), schema::TaxpayerRows::Own,
                   {{Role::RefNo, "TP_REF_NO"}, {Role::Prefix, "TP_REF_NO_PREFIX"}});

    // A taxpayer is found by the three parts of his reference number joined, written in one of
    // two ways: as stored (the recomputation's and the reports' reads) or each part trimmed (the
    // windows' look-ups). An index on each expression finds him without reading the register.
    const QStringList parts = {QStringLiteral("TP_REF_NO1"), QStringLiteral("TP_REF_NO2"), QStringLiteral("TP_REF_NO3")};
    r.expressionIndex(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"), {RefNoSql()}, parts);
    r.expressionIndex(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"), {taxpayer::JoinedRefSql()}, parts);
    // The register has no key of its own: a taxpayer's row is told apart by his joined number.
    r.identify(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"), taxpayer::JoinedRefSql());
    // The taxpayers who name one as their spouse, found by the spouse's number the same way (the
    // further spouses' table has its index after the one by taxpayer, with the engine's indexes).
    const QStringList spouse = {QStringLiteral("TP_HW_REF_NO1"), QStringLiteral("TP_HW_REF_NO2"),
                                QStringLiteral("TP_HW_REF_NO3")};
    r.expressionIndex(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"),
                      {taxpayer::JoinedRefSql(spouse[0], spouse[1], spouse[2])}, spouse);
}
