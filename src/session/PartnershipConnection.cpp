/*
 * Opens the two partnership databases as a pair and turns a failure into a box for the caller to
 * show. The state is the two connections themselves, and gConnP alone decides whether the
 * partnership side counts as connected.
 */
#include "session/PartnershipConnection.h"

#include "platform/db/db.h"
#include "session/connections.h"

#include <QCoreApplication>

db::Connection& gConnP = LastingConnection();
db::Connection& gConnCAP = LastingConnection();

std::optional<msgbox::Box> OpenPartnershipConnections(const QString& mode)
{
    try {
        gConnP.close();
        // Waiting events run while gConnP is closed, so a handler that runs here finds the
        // partnership side not connected. If the next open fails, gConnCAP is left as it was.
        QCoreApplication::processEvents();
        gConnP.open(QStringLiteral("MOVREL_P"));
        gConnCAP.close();
        gConnCAP.open(QStringLiteral("MOVREL_CA_P"));
    } catch (const db::DbError& e) {
        if (mode == QLatin1String("LOGIN"))
            return msgbox::Box{QStringLiteral("Connection to Partnership database need to be re-configure !"),
                               msgbox::vbInformation, QString()};
        return msgbox::Box{QStringLiteral("Connection error to Partnership database, please re-configure !\n\n") +
                               e.description() + QStringLiteral(" !"),
                           msgbox::vbCritical, msgbox::kError};
    }
    return std::nullopt;
}

bool IsPartnershipConnected()
{
    return gConnP.isOpen();
}

std::optional<msgbox::Box> PartnershipNotConnected()
{
    if (gConnP.isOpen())
        return std::nullopt;
    return msgbox::Box{QStringLiteral("Connection error to Partnership (Form P) Database, please re-configure !"),
                       msgbox::vbCritical, msgbox::kError};
}
