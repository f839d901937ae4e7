// What the accounts of an office brought over (from a backup, or from Access files) hold that no
// one can sign in with, named once its databases are made: an account whose stored password is
// empty or only blanks, and two user ids that differ only in case.

#include "administration/setup_run.h"

#include "platform/db/backup_checks.h"
#include "platform/db/odbc_dsn.h"
#include "session/accounts.h"

namespace setup::detail {

void sayWhatTheBroughtAccountsLack(const SetupRun& s)
{
    if (!s.bringsOver())
        return;
    const Target* main = nullptr;
    for (const Target& t : s.targets)
        if (t.source == schema::DataSource::MovrelB)
            main = &t;
    if (!main)
        return;
    QStringList lines;
    try {
        db::Connection conn;
        if (s.server)
            conn.open(s.server->connectionText(main->location));
        else
            db::openDatabaseFile(conn, main->location);
        QStringList noOne;
        for (const accounts::Account& a : accounts::accountsThatSignInNoOne(conn))
            noOne << db::visibleText(a.id);
        if (!noOne.isEmpty())
            lines << QStringLiteral("The password stored for %1 is empty or only blanks: it signs in no one until an "
                                    "administrator sets a new one in User Accounts.")
                         .arg(noOne.join(QStringLiteral(", ")));
        for (const QStringList& ids : accounts::idsDifferingOnlyInCase(conn)) {
            QStringList shown;
            for (const QString& id : ids)
                shown << db::visibleText(id);
            lines << QStringLiteral("The user ids %1 differ only in case, and the sign-in takes an id however its "
                                    "case is typed: each signs in as typed, letter for letter, and another spelling "
                                    "signs in as the first of them. Delete the one not in use in User Accounts.")
                         .arg(shown.join(QStringLiteral(" and ")));
        }
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot read the accounts of the office brought over: %1").arg(e.description()));
    }
    for (const QString& line : lines)
        s.say(QStringLiteral("Accounts brought over: ") + line);
}

}  // namespace setup::detail
