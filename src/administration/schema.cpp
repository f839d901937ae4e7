#include "platform/db/schema.h"
#include "platform/db/schema_catalog.h"

using schema::DataSource;

namespace {

void registerUpgradeTables(schema::Registry& r)
{
    // Structure versions applied to the main database; the row "2012.4" marks a current one, so a
    // new database is never offered the upgrade.
    r.table(DataSource::MovrelB, 43, QStringLiteral("RNQTAX_VERSIONS"), {}, {{"VERSION", "VARCHAR(10)"}});

    r.seed(DataSource::MovrelB, 0, QStringLiteral("structure version"), [](db::Connection& c) {
        c.insertRow(QStringLiteral("RNQTAX_VERSIONS"), {{QStringLiteral("VERSION"), QStringLiteral("2012.4")}});
    });
}

}  // namespace

void registerAdministrationSchema(schema::Registry& r)
{
    registerUpgradeTables(r);
}
