#include "administration/restore_checks.h"

#include "session/ServerOptions.h"
#include "upgrade/upgrade.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/odbc_dsn.h"
#include "session/PartnershipConnection.h"
#include "session/accounts.h"

#include <QFileInfo>

namespace setup {

namespace {

[[noreturn]] void refuse(const QString& archive, const QString& why)
{
    throw SetupError(SetupError::Refused,
                     QStringLiteral("The backup %1 cannot be restored: %2. Nothing was restored.").arg(archive, why));
}

[[noreturn]] void refuse(const db::OfficeBackup& backup, const QString& why)
{
    refuse(backup.archive(), why);
}


}  // namespace

namespace {

// The backup's note names, line by line, databases of this program and nothing else.
std::vector<db::NotedDatabase> notedDatabasesOf(const QString& archive, const QStringList& lines)
{
    const QString note = QString::fromLatin1(db::kBackupNote);
    QString unread;
    const std::vector<db::NotedDatabase> noted = db::notedDatabases(lines, &unread);
    if (!unread.isEmpty())
        refuse(archive, QStringLiteral("its note %1 holds the line \"%2\", which names no database as a backup's note "
                                      "does")
                           .arg(note, db::visibleText(unread.left(200))));
    for (const db::NotedDatabase& n : noted) {
        bool known = false;
        for (schema::DataSource ds : schema::allDataSources())
            known = known || (n.member == schema::fileName(ds) && n.dsn == schema::dsnName(ds));
        if (!known)
            refuse(archive, QStringLiteral("its note %1 lists \"%2\", which is no database of this program")
                                .arg(note, db::visibleText(n.member.left(200))));
    }
    return noted;
}

std::vector<db::NotedDatabase> notedDatabasesOf(const db::OfficeBackup& backup)
{
    return notedDatabasesOf(backup.archive(), backup.note());
}

const db::NotedDatabase* notedAs(const std::vector<db::NotedDatabase>& noted, const QString& member)
{
    const db::NotedDatabase* n = nullptr;
    for (const db::NotedDatabase& d : noted)
        if (d.member == member)
            n = &d;
    return n;
}

// A member's verdict and counts, against what its note says of it.
void refuseByVerdict(const QString& archive, const QString& member, const db::NotedDatabase& n,
                     const db::Restorability& verdict)
{
    if (const auto& why = verdict.why)
        refuse(archive, QStringLiteral("its member %1 %2").arg(member, *why));
    const db::HeldCounts& counts = verdict.counts;
    if (counts.tables != n.tables || counts.rows != n.rows)
        refuse(archive, QStringLiteral("its member %1 holds %2 tables and %3 rows, and its note %4 says %5 tables "
                                       "and %6 rows")
                            .arg(member)
                            .arg(counts.tables)
                            .arg(counts.rows)
                            .arg(QString::fromLatin1(db::kBackupNote))
                            .arg(n.tables)
                            .arg(n.rows));
}

// Each member is one its note lists, restorable, and holds the tables and rows the note says;
// gives the bytes the members take. Those `checked` has checked already are not read again.
qint64 checkMembers(const db::OfficeBackup& backup, const std::vector<db::NotedDatabase>& noted,
                    const MemberChecks* checked)
{
    const QString note = QString::fromLatin1(db::kBackupNote);
    // Every member the note lists and no check has read is read side by side; each is answered
    // for in turn below.
    std::vector<db::RestorableFile> files;
    for (schema::DataSource ds : schema::allDataSources()) {
        const QString file = backup.fileOf(ds);
        if (checked && checked->verdictOf(ds))
            continue;
        if (const db::NotedDatabase* n = notedAs(noted, schema::fileName(ds)); n && !file.isEmpty())
            files.push_back({ds, file, markOfDatabase(ds), n->fromServer()});
    }
    const std::vector<db::Restorability> verdicts = db::whyNotRestorable(files);
    qint64 bytes = 0;
    for (schema::DataSource ds : schema::allDataSources()) {
        const QString member = schema::fileName(ds);
        const QString file = backup.fileOf(ds);
        const db::NotedDatabase* n = notedAs(noted, member);
        if (n && file.isEmpty())
            refuse(backup, QStringLiteral("its note %1 lists %2 with %3 rows, and the backup holds no such member")
                               .arg(note, member)
                               .arg(n->rows));
        if (file.isEmpty())
            continue;
        if (!n)
            refuse(backup, QStringLiteral("it holds %1, which its note %2 does not list").arg(member, note));
        const db::Restorability* verdict = checked ? checked->verdictOf(ds) : nullptr;
        if (!verdict) {
            size_t at = 0;
            while (files[at].source != ds)
                ++at;
            verdict = &verdicts[at];
        }
        refuseByVerdict(backup.archive(), member, *n, *verdict);
        bytes += QFileInfo(file).size();
    }
    return bytes;
}

// The main database is there, with its accounts: an office restored without one could be signed
// in to by whoever starts it first, and made its administrator.
void checkMainDatabase(const db::OfficeBackup& backup)
{
    if (backup.fileOf(schema::DataSource::MovrelB).isEmpty())
        refuse(backup, QStringLiteral("it holds no copy of the main database (%1)")
                           .arg(schema::fileName(schema::DataSource::MovrelB)));
    try {
        db::Connection main;
        db::openDatabaseFile(main, backup.fileOf(schema::DataSource::MovrelB));
        if (!accounts::hasAdministrator(main))
            refuse(backup, QStringLiteral("its main database (%1) has no administrator, so no one could look after the "
                                          "restored office's accounts")
                               .arg(schema::fileName(schema::DataSource::MovrelB)));
    } catch (const db::DbError& e) {
        refuse(backup, QStringLiteral("its main database (%1) cannot be read: %2")
                           .arg(schema::fileName(schema::DataSource::MovrelB), e.description()));
    }
}

}  // namespace

std::optional<db::DatabaseMark> markOfDatabase(schema::DataSource source)
{
    if (source == schema::DataSource::MovrelB)
        return db::DatabaseMark{QStringLiteral("DATABASEID"), QStringLiteral("B"), QStringLiteral("RNQTAX_VERSIONS"),
                                QString::fromLatin1(kMainDatabaseVersion)};
    if (source == schema::DataSource::MovrelP)
        return db::DatabaseMark{QStringLiteral("DATABASEID"), QStringLiteral("P"), QStringLiteral("VERSION"),
                                QString::fromLatin1(kPartnershipVersion)};
    return std::nullopt;
}

void MemberChecks::check(const QString& archive, const QStringList& note, schema::DataSource source,
                         const QString& file, bool ontoServer)
{
    const QString member = schema::fileName(source);
    const std::vector<db::NotedDatabase> noted = notedDatabasesOf(archive, note);
    const db::NotedDatabase* n = notedAs(noted, member);
    if (!n)
        refuse(archive, QStringLiteral("it holds %1, which its note %2 does not list")
                            .arg(member, QString::fromLatin1(db::kBackupNote)));
    const std::vector<db::Restorability> verdicts =
        db::whyNotRestorable({db::RestorableFile{source, file, markOfDatabase(source), n->fromServer(), ontoServer}});
    refuseByVerdict(archive, member, *n, verdicts.front());
    verdicts_[source] = verdicts.front();
}

const db::Restorability* MemberChecks::verdictOf(schema::DataSource source) const
{
    const auto it = verdicts_.find(source);
    return it == verdicts_.end() ? nullptr : &it->second;
}

void checkBackupBeforeRestore(const db::OfficeBackup& backup, const QString& copiesInto, const MemberChecks* checked)
{
    const qint64 bytes = checkMembers(backup, notedDatabasesOf(backup), checked);
    checkMainDatabase(backup);
    if (!copiesInto.isEmpty()) {
        if (const qint64 room = db::freeSpaceIn(copiesInto); bytes > room)
            throw SetupError(SetupError::Refused,
                             QStringLiteral("The backup %1 cannot be restored here: its databases take %2 MB, and the "
                                            "disk that holds %3 has %4 MB free. Nothing was restored. Make room on "
                                            "that disk, or restore into a folder on another one.")
                                 .arg(backup.archive())
                                 .arg((bytes + (1 << 20) - 1) >> 20)
                                 .arg(copiesInto)
                                 .arg(room >> 20));
    }
}

}  // namespace setup
