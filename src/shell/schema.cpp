#include "administration/schema_catalog.h"
#include "platform/schema.h"

using schema::DataSource;

void registerShellSchema(schema::Registry& r)
{
    // Kind of database: 'B' in a main database, 'P' in a partnership database.
    r.table(DataSource::MovrelB, 1, QStringLiteral("DATABASEID"), {}, {{"DATABASEID", "VARCHAR(1)"}});

    // Menu groups of the main window's tree; read by position, so the order of the columns is
    // part of the format.
    r.table(DataSource::MovrelB, 1, QStringLiteral("TREEVIEW"), QStringLiteral("CHILD"),
            {{"PARENT", "VARCHAR(50)"},
             {"CHILD", "VARCHAR(50)"},
             {"CAPTION", "VARCHAR(100)"},
             {"IMAGE", "INTEGER"},
             {"NO", "INTEGER"}});

    // Menu items of a group, with the module number that the rights checks use.
    r.table(DataSource::MovrelB, 1, QStringLiteral("MODULE"), QStringLiteral("NO"),
            {{"CHILD", "VARCHAR(50)"},
             {"MODULENAME", "VARCHAR(100)"},
             {"IMAGE", "VARCHAR(10)"},
             {"NO", "INTEGER"},
             {"STATUS", "VARCHAR(1)"},
             {"FLAG", "VARCHAR(1)"}});

    // The suite's rights table: a row marks what a user is denied; no row means allowed.
    r.table(DataSource::Quendaris, 1, QStringLiteral("SECURITY_ACCESS_B"), {},
            {{"USERID", "VARCHAR(50)"},
             {"MODE", "VARCHAR(1)"},
             {"MODULE", "INTEGER"},
             {"YEAROFASSESSMENT", "VARCHAR(25)"},
             {"REFERENCENO", "VARCHAR(50)"},
             {"FUNCTION1", "VARCHAR(1)"},
             {"FUNCTION2", "VARCHAR(1)"},
             {"FUNCTION3", "VARCHAR(1)"},
             {"FUNCTION4", "VARCHAR(1)"},
             {"FUNCTION5", "VARCHAR(1)"},
             {"FUNCTION6", "VARCHAR(1)"},
             {"FUNCTION7", "VARCHAR(1)"}});

    r.seed(DataSource::MovrelB, 0, QStringLiteral("database kind"),
           [](db::Connection& c) { c.insertRow(QStringLiteral("DATABASEID"), {{QStringLiteral("DATABASEID"), QStringLiteral("B")}}); });
}
