#include "administration/schema_catalog.h"
#include "platform/schema.h"

using schema::DataSource;

void registerReferenceSchema(schema::Registry& r)
{
    // Years of assessment offered in the year combos, as four-digit texts.
    r.table(DataSource::MovrelB, 2, QStringLiteral("YEAR_ASSESSMENT"), {}, {{"YA", "VARCHAR(25)"}});

    // The tax agent (the firm that uses the system); TA_DEFAULT '1' marks the default agent.
    r.table(DataSource::MovrelB, 2, QStringLiteral("TAXA_PROFILE"), QStringLiteral("TA_KEY"),
            {{"TA_CO_NAME", "VARCHAR(255)"},
             {"TA_ADD_LINE1", "VARCHAR(255)"},
             {"TA_ADD_LINE2", "VARCHAR(255)"},
             {"TA_ADD_LINE3", "VARCHAR(255)"},
             {"TA_ADD_POSTCODE", "VARCHAR(255)"},
             {"TA_ADD_CITY", "VARCHAR(255)"},
             {"TA_ADD_STATE", "VARCHAR(255)"},
             {"TA_TEL_NO", "VARCHAR(255)"},
             {"TA_FAX", "VARCHAR(255)"},
             {"TA_LICENSE", "VARCHAR(255)"},
             {"TA_ROC_NO", "VARCHAR(255)"},
             {"TA_EMAIL", "VARCHAR(255)"},
             {"TA_WEBSITE", "VARCHAR(255)"},
             {"TA_MOBILE", "VARCHAR(255)"},
             {"TA_KEY", "INTEGER"},
             {"TA_DEFAULT", "VARCHAR(1)"}});

    r.seed(DataSource::MovrelB, 10, QStringLiteral("years of assessment"), [](db::Connection& c) {
        for (int year = 2001; year <= 2026; ++year)
            c.insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), QString::number(year)}});
    });
}
