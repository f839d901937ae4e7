#include "administration/mduVersionUpgrade.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/odbc_dsn.h"

#include <QFileInfo>

namespace {

const QString kUpdateQuestion =
    QStringLiteral("Your version of Movrel Ombri database is not updated.\nDo you wish to update your database ?");

void openAt(db::Connection& conn, const QString& path)
{
    if (path.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)) {
        conn.open(QStringLiteral("MOVREL_B"));
        return;
    }
    // The path comes from a file anyone may edit: it is refused before it reaches a connection
    // text, where a ";" would add attributes of its own.
    if (const auto reason = db::unsafeConnectionValue(path))
        throw db::DbError(QStringLiteral("The database path cannot be used: %1").arg(*reason));
    if (!QFileInfo(path).isFile())
        throw db::DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    db::openDatabaseFile(conn, path);
}

bool declined()
{
    msgbox::MsgBox(QStringLiteral("Movrel Ombri will now exit."), msgbox::vbInformation);
    return false;
}

}  // namespace

bool UpgradeMainDatabase(const QString& pathArg)
{
    const QString path = pathArg.trimmed();
    try {
        db::Connection conn;
        openAt(conn, path);
        if (!conn.tableExists(QStringLiteral("RNQTAX_VERSIONS"))) {
            if (msgbox::MsgBox(kUpdateQuestion, msgbox::vbYesNo) != msgbox::vbYes)
                return declined();
        } else {
            const QVariant found = conn.scalar(QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS WHERE VERSION = ?"),
                                               {QString::fromLatin1(kMainDatabaseVersion)});
            if (found.isValid())
                return true;
            if (msgbox::MsgBox(kUpdateQuestion, msgbox::vbYesNo | msgbox::vbCritical) != msgbox::vbYes)
                return declined();
        }
        if (!conn.tableExists(QStringLiteral("DATABASEID"))) {
            msgbox::MsgBox(QStringLiteral("Invalid Database !"), msgbox::vbCritical);
            return false;
        }
        if (!conn.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID WHERE DATABASEID = 'B'")).isValid()) {
            msgbox::MsgBox(QStringLiteral("This database is not belong to Movrel Ombri !"), msgbox::vbExclamation,
                           QStringLiteral("Caution"));
            return false;
        }
        msgbox::MsgBox(QStringLiteral("This version of Movrel Ombri cannot bring the database %1 up to version %2. "
                                      "Movrel Ombri will now exit.")
                           .arg(path, QString::fromLatin1(kMainDatabaseVersion)),
                       msgbox::vbCritical);
        return false;
    } catch (const db::DbError& e) {
        return msgbox::MsgBox(e.description() + QStringLiteral(" !\n\nResume ?"), msgbox::vbYesNo | msgbox::vbCritical,
                              QStringLiteral("Error")) == msgbox::vbYes;
    }
}
