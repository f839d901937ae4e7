#include "administration/schema_catalog.h"
#include "platform/schema.h"

using schema::DataSource;

void registerAdministrationSchema(schema::Registry& r)
{
    // Structure versions applied to the main database; "2012.4" marks a current one.
    r.table(DataSource::MovrelB, 43, QStringLiteral("RNQTAX_VERSIONS"), {}, {{"VERSION", "VARCHAR(10)"}});
    r.seed(DataSource::MovrelB, 0, QStringLiteral("structure version"), [](db::Connection& c) {
        c.insertRow(QStringLiteral("RNQTAX_VERSIONS"), {{QStringLiteral("VERSION"), QStringLiteral("2012.4")}});
    });
}
