#include "administration/schema_catalog.h"
#include "platform/schema.h"

using schema::DataSource;

void registerPartnershipSchema(schema::Registry& r)
{
    // Kind of database ('P') and the structure marks applied to the partnership database.
    r.table(DataSource::MovrelP, 36, QStringLiteral("DATABASEID"), {}, {{"DATABASEID", "VARCHAR(1)"}});
    r.table(DataSource::MovrelP, 36, QStringLiteral("VERSION"), {}, {{"VERSION", "VARCHAR(10)"}});
    r.seed(DataSource::MovrelP, 0, QStringLiteral("database kind and structure marks"), [](db::Connection& c) {
        c.insertRow(QStringLiteral("DATABASEID"), {{QStringLiteral("DATABASEID"), QStringLiteral("P")}});
        for (const char* mark : {"2009.4", "2015.3"})
            c.insertRow(QStringLiteral("VERSION"), {{QStringLiteral("VERSION"), QString::fromLatin1(mark)}});
    });
}
