#pragma once
// A backup of an office checked whole before the set-up restores anything from it.

#include "platform/db/backup_checks.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <map>

#include <optional>

namespace db {
class OfficeBackup;
}

namespace setup {

// The check of each database of a backup as the restore takes it out (db::OfficeBackup's
// `taken`), one at a time, so that a database that fails stops the restore before the next is
// written. What it found serves checkBackupBeforeRestore, which reads those databases no more.
class MemberChecks {
public:
    // Refuses (SetupError::Refused) the database file `file` of `source`, taken out of the backup
    // `archive` whose note is `note`, as checkBackupBeforeRestore would refuse it.
    // `ontoServer`: the restore makes its databases on a server, whose dates take one form.
    void check(const QString& archive, const QStringList& note, schema::DataSource source, const QString& file,
               bool ontoServer = false);
    const db::Restorability* verdictOf(schema::DataSource source) const;

private:
    std::map<schema::DataSource, db::Restorability> verdicts_;
};

// The mark by which a database of `source` says whose it is and of which structure version;
// nothing for a database that keeps none.
std::optional<db::DatabaseMark> markOfDatabase(schema::DataSource source);

// Refuses (SetupError::Refused) a backup that the restore must not take, naming the member and
// the check it failed: a member its note lists and it does not hold, or one it holds and the
// note does not list; no main database, or one without an administrator; a database that is not
// this program's at its structure version, or whose values are beyond their columns
// (db::whyNotRestorable); counts that differ from the note's. With `copiesInto`, the folder the
// databases are copied into, the disk that holds it must have room for them. Nothing is made.
void checkBackupBeforeRestore(const db::OfficeBackup& backup, const QString& copiesInto = {},
                              const MemberChecks* checked = nullptr);

}  // namespace setup
