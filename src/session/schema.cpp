// The session's tables: the accounts that sign in, their failed sign-ins, and the locks an
// administrator places on them (session/accounts.h, session/locks.h).
#include "platform/db/schema.h"
#include "platform/db/schema_catalog.h"

using schema::DataSource;
using schema::Role;

namespace {

// A table of locks: the user, the taxpayer and the year, the columns of `scope`, and the six
// function flags.
schema::Table lockTable(const QString& name, std::initializer_list<schema::Column> scope)
{
    schema::Table t;
    t.source = DataSource::MovrelB;
    t.owner = 41;
    t.name = name;
    t.columns = {{"USERID", "VARCHAR(50)"}, {"COMPANY", "VARCHAR(50)"}, {"YEAROFASSESSMENT", "VARCHAR(5)"}};
    t.columns.insert(t.columns.end(), scope.begin(), scope.end());
    for (int i = 1; i <= 6; ++i)
        t.columns.push_back({QStringLiteral("FUNCTION%1").arg(i), QStringLiteral("VARCHAR(1)")});
    return t;
}

}  // namespace

// Users of the account windows and the restrictions an administrator places on them. These
// restrictions are kept apart from the suite's rights table, which the menu and the data windows
// ask; nothing copies rows between the two.
void registerSessionSchema(schema::Registry& r)
{
    // One row per user. The add window refuses an id that is stored already, so the id is the
    // key. PASSWORD holds a salted hash (older rows may still hold a plain value until the
    // password is next set). A new database ships without accounts: there is no sign-in to the
    // account windows that would need one, and a shipped account would carry a known password.
    r.table(DataSource::MovrelB, 41, QStringLiteral("SYSTEMADMIN"), QStringLiteral("USERID"),
            {{"USERID", "VARCHAR(50)"},
             {"USERNAME", "VARCHAR(255)"},
             {"PASSWORD", "VARCHAR(255)"},
             {"USERTYPE", "VARCHAR(255)"}});

    // Failed sign-ins, one row each, under the id as typed (upper case, so that every spelling
    // of an id counts for it), kept until the next successful sign-in of that id: five in a row
    // make the next try wait. An administrator sees them in the account list.
    r.table(DataSource::MovrelB, 41, QStringLiteral("SIGNIN_FAILURE"), {},
            {{"USERID", "VARCHAR(50)"}, {"FAILED_AT", "TIMESTAMP"}});
    r.index(DataSource::MovrelB, QStringLiteral("SIGNIN_FAILURE"), {QStringLiteral("USERID")});

    // Year locks (empty COMPANY, six "0" flags) and taxpayer-and-year locks ("1" marks a locked
    // function). The lock windows read the rows by position and duplicates are allowed, so the
    // column order is fixed and there is no key. COMPANY is the reference number without prefix.
    r.add(lockTable(QStringLiteral("SECURITY_ACCESS"), {}));
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("SECURITY_ACCESS"), schema::TaxpayerRows::Own,
                   {{Role::RefNo, "COMPANY"}});

    // Locks of single functions of one menu module (its code, as "D.1") for one taxpayer and year.
    r.add(lockTable(QStringLiteral("MODULE_LOCK"), {{"MODULE", "VARCHAR(50)"}}));
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("MODULE_LOCK"), schema::TaxpayerRows::Own,
                   {{Role::RefNo, "COMPANY"}});
}
