#include "partnership/MduFormP.h"

#include "platform/db.h"
#include "platform/msgbox.h"

#include <QCoreApplication>

namespace {

db::Connection& makeConnection()
{
    return *new db::Connection;
}

const QString kUpdateQuestion =
    QStringLiteral("Your version of Partnership database is not updated.\nDo you wish to update your database ?");

}  // namespace

db::Connection& gConnP = makeConnection();
db::Connection& gConnCAP = makeConnection();

void OpenPartnershipConnections(const QString& mode)
{
    try {
        gConnP.close();
        QCoreApplication::processEvents();
        gConnP.open(QStringLiteral("MOVREL_P"));
        gConnCAP.close();
        gConnCAP.open(QStringLiteral("MOVREL_CA_P"));
    } catch (const db::DbError& e) {
        if (mode == QLatin1String("LOGIN"))
            msgbox::MsgBox(QStringLiteral("Connection to Partnership database need to be re-configure !"),
                           msgbox::vbInformation);
        else
            msgbox::MsgBox(QStringLiteral("Connection error to Partnership database, please re-configure !\n\n") +
                               e.description() + QStringLiteral(" !"),
                           msgbox::vbCritical, QStringLiteral("Error"));
    }
}

bool IsPartnershipConnected()
{
    return gConnP.isOpen();
}

bool CheckPartnershipConnection()
{
    if (gConnP.isOpen())
        return true;
    msgbox::MsgBox(QStringLiteral("Connection error to Partnership (Form P) Database, please re-configure !"),
                   msgbox::vbCritical, QStringLiteral("Error"));
    return false;
}

bool UpgradePartnershipDatabase(const QString& path)
{
    (void)path;  // the checks run on the open partnership connection, which names the same file
    auto declined = [] {
        msgbox::MsgBox(QStringLiteral("Movrel Ombri will now exit."), msgbox::vbInformation);
        gConnP.close();
        gConnCAP.close();
        return false;
    };
    try {
        bool agreed = false;
        if (!gConnP.tableExists(QStringLiteral("VERSION"))) {
            if (msgbox::MsgBox(kUpdateQuestion, msgbox::vbYesNo) != msgbox::vbYes)
                return declined();
            gConnP.execute(QStringLiteral("CREATE TABLE VERSION (VERSION VARCHAR(10) NOT NULL)"));
            agreed = true;
        }
        const QVariant found = gConnP.scalar(QStringLiteral("SELECT VERSION FROM VERSION WHERE VERSION = ?"),
                                             {QString::fromLatin1(kPartnershipVersion)});
        if (found.isValid())
            return true;
        if (!agreed && msgbox::MsgBox(kUpdateQuestion, msgbox::vbYesNo | msgbox::vbCritical) != msgbox::vbYes)
            return declined();
        // The steps that bring an older partnership database up to date are not part of this
        // program yet: working on the old structure could damage it, so the partnership side
        // stays closed and the main side goes on.
        msgbox::MsgBox(QStringLiteral("This version of Movrel Ombri cannot bring the partnership database %1 up to "
                                      "version %2. The partnership side stays closed until a current partnership "
                                      "database is configured.")
                           .arg(path, QString::fromLatin1(kPartnershipVersion)),
                       msgbox::vbExclamation, QStringLiteral("Caution"));
        gConnP.close();
        gConnCAP.close();
        return true;
    } catch (const db::DbError& e) {
        return msgbox::MsgBox(e.description() + QStringLiteral(" !\n\nResume ?"), msgbox::vbYesNo | msgbox::vbCritical,
                              QStringLiteral("Error")) == msgbox::vbYes;
    }
}
