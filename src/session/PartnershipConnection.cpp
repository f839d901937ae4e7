#include "session/PartnershipConnection.h"

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/connections.h"

#include <QCoreApplication>

db::Connection& gConnP = LastingConnection();
db::Connection& gConnCAP = LastingConnection();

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
                           msgbox::vbCritical, msgbox::kError);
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
                   msgbox::vbCritical, msgbox::kError);
    return false;
}
