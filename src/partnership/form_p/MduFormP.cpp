#include "partnership/form_p/MduFormP.h"

#include "upgrade/mduVersionUpgrade.h"
#include "upgrade/upgrade.h"
#include "session/MainModule.h"
#include "session/office_role.h"
#include "platform/files.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_structure.h"
#include "platform/db/schema.h"
#include "shell/Progress.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString kUpdateQuestion =
    QStringLiteral("Your version of Partnership database is not updated.\nDo you wish to update your database ?");

}  // namespace

namespace {

// Removes what the databases hold that is none of the program's; a table of the partnership
// capital-allowance database without a key gains the numbered one that the change of a
// partnership's number names its rows by (its rows are the component's: nothing is converted,
// so nothing is asked).
void sweepDatabases(const msgbox::Ask& ask)
{
    // Worked on only as the office's own role, as the main database is.
    for (db::Connection* conn : {&gConnP, &gConnCAP})
        if (conn->isOpen())
            if (const std::optional<QString> refusal = setup::officeRoleRefusal(*conn, files::programFolder())) {
                files::appendToLog(*refusal);
                ask({*refusal, msgbox::vbCritical, msgbox::kCaution});
                throw db::SweepError(*refusal, {});
            }
    RemoveForeignObjects(gConnP, QStringLiteral("the partnership database"), ask);
    if (!gConnCAP.isOpen())
        return;
    RemoveForeignObjects(gConnCAP, QStringLiteral("the partnership capital-allowance database"), ask);
    try {
        if (upgrade::lacksRowKeys(gConnCAP, schema::DataSource::MovrelCaP))
            upgrade::giveRowKeys(gConnCAP, schema::DataSource::MovrelCaP);
    } catch (const db::DbError& e) {
        ask({QStringLiteral("The keys of the rows of the partnership capital-allowance "
                                      "database could not be added:\n\n%1\n\nA change of a "
                                      "partnership's reference number is refused until they are; "
                                      "Movrel Ombri tries again at its next start.")
                           .arg(e.description()),
                       msgbox::vbExclamation, QString()});
    }
}

void closeDatabases()
{
    gConnP.close();
    gConnCAP.close();
}

// Whether the user lets the update run; before its first change, the file as it stood is
// copied. A user who declines is told the program ends, and the databases are closed.
bool agreedToUpdate(const QString& path, const msgbox::Ask& ask)
{
    const bool marked = gConnP.tableExists(QStringLiteral("VERSION"));
    if (ask({kUpdateQuestion, msgbox::vbYesNo | (marked ? msgbox::vbCritical : 0), QString()}) != msgbox::vbYes) {
        ask({QStringLiteral("Movrel Ombri will now exit."), msgbox::vbInformation, QString()});
        closeDatabases();
        return false;
    }
    if (!path.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) && QFileInfo(path).isFile())
        db::backupDatabaseFile(path, path + QStringLiteral(".before-") + QString::fromLatin1(kPartnershipVersion));
    return true;
}

// Runs the update under the progress window and says what it could not keep: lines of an item no
// longer there, which the database's links refuse.
void runUpdate(const msgbox::Ask& ask)
{
    progress::Show(QStringLiteral("Updating Database"));
    progress::SetValue(0);
    upgrade::Options o;
    o.progress = [](int step) { progress::SetValue(step * 50.0); };
    o.tell = [&](const msgbox::Box& box) { ask(box); };
    upgrade::Outcome outcome;
    {
        const auto closed = qScopeGuard([] { progress::Close(); });
        outcome = upgrade::runPartnership(gConnP, o);
        progress::SetValue(100);
    }
    SayDatabaseUpdated(outcome, QStringLiteral("These rows could not be kept as they were:"), ask);
}

}  // namespace

bool UpgradePartnershipDatabase(const QString& pathArg, const msgbox::Ask& ask)
{
    const QString path = pathArg.trimmed();
    bool agreed = false;
    for (;;) {
        try {
            sweepDatabases(ask);
            if (upgrade::isPartnershipCurrent(gConnP))
                return true;
            if (!agreed) {
                if (!agreedToUpdate(path, ask))
                    return false;
                agreed = true;
            }
            runUpdate(ask);
            return true;
        } catch (const db::SweepError&) {
            // Said by RemoveForeignObjects: never worked on while it holds what could not be
            // removed.
            closeDatabases();
            return false;
        } catch (const db::DbError& e) {
            const bool resume = AskResumeUpgrade(e.description(), ask);
            // Everything was rolled back: Yes tries again, No ends; the partnership side never
            // works on a database that is half upgraded.
            if (!agreed)
                return resume;
            if (!resume) {
                closeDatabases();
                return false;
            }
        }
    }
}

bool ConnectAndUpgradePartnershipDatabases(const QString& mode, const QString& path, const msgbox::Ask& ask)
{
    const auto tell = [&](const std::optional<msgbox::Box>& told) {
        if (told)
            (void)msgbox::Asked(ask, *told);
    };
    tell(ConnectPartnershipDatabases(mode));
    if (!IsPartnershipConnected())
        return true;
    if (!UpgradePartnershipDatabase(path, ask))
        return false;
    if (IsPartnershipConnected())
        tell(ConnectPartnershipDatabases(mode));
    return true;
}
