#include "platform/db/db_backup.h"
#include "platform/db/db_backup_internal.h"

#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_copy.h"
#include "platform/db/db_structure.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QThread>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <limits>
#include <map>

// The restore of an office's backup: its members taken out and checked, and their rows copied
// back into a database of the current structure (a server's in bulk through its own library).

namespace db {

using namespace backup_parts;

// --- restoring one -------------------------------------------------------------------------------

struct OfficeBackup::Work {
    PartialFolder folder;
    std::map<schema::DataSource, QString> files;
    explicit Work(const QString& path) : folder(path) {}
};

namespace {

// A backup's archive opened to be restored from: what each member says it holds, before any of it
// is read, and each member read no further than that.
class BackupArchive {
public:
    explicit BackupArchive(const QString& archive) : archive_(archive)
    {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_) {
            if (!QFileInfo::exists(archive))
                throw DbError(QStringLiteral("The backup %1 does not exist.").arg(archive));
            throw DbError(
                QStringLiteral("%1 is not a backup of Movrel Ombri: it is no archive that can be read.").arg(archive));
        }
    }
    ~BackupArchive() { zip_discard(zip_); }
    BackupArchive(const BackupArchive&) = delete;
    BackupArchive& operator=(const BackupArchive&) = delete;

    // The size a member says it unpacks to; none where the archive holds no such member. A member
    // that is encrypted is no backup's.
    std::optional<qint64> sizeOf(const QString& name) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0)
            return std::nullopt;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw DbError(QStringLiteral("The backup %1 cannot be restored: its member %2 is encrypted, and a backup "
                                         "of Movrel Ombri never is.")
                              .arg(archive_, name));
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max()))
            throw DbError(QStringLiteral("The backup %1 cannot be restored: its member %2 does not say its size.")
                              .arg(archive_, name));
        // A database file packs to a tenth or a fiftieth of its size; what unpacks to a thousand
        // times more than it takes is made of nothing (zeros), made to fill the disk.
        constexpr zip_uint64_t kLargeMember = 64 << 20;
        constexpr zip_uint64_t kMostPacking = 500;
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > kLargeMember && st.size / kMostPacking > st.comp_size)
            throw DbError(QStringLiteral("The backup %1 cannot be restored: its member %2 unpacks to %3 MB from %4 KB, "
                                         "which no database does (it is made to fill the disk). Nothing was restored.")
                              .arg(archive_, name)
                              .arg(st.size >> 20)
                              .arg((st.comp_size + 1023) >> 10));
        return static_cast<qint64>(st.size);
    }

    // A member is read no further than the size it says: one that holds more is damaged, or
    // made to fill the disk.
    void readMember(const QString& name, qint64 size, const std::function<void(const char*, qint64)>& take) const
    {
        zip_file_t* f = zip_fopen(zip_, name.toUtf8().constData(), 0);
        if (!f)
            throw DbError(QStringLiteral("The backup %1 is damaged: %2 cannot be read (%3).")
                              .arg(archive_, name, QString::fromUtf8(zip_strerror(zip_))));
        QByteArray buffer(static_cast<qsizetype>(std::min<qint64>(1 << 20, size + 1)), Qt::Uninitialized);
        zip_int64_t n = 0;
        qint64 read = 0;
        while ((n = zip_fread(f, buffer.data(), static_cast<zip_uint64_t>(buffer.size()))) > 0) {
            read += n;
            if (read > size)
                break;
            take(buffer.constData(), n);
        }
        zip_fclose(f);
        if (read > size)
            throw DbError(QStringLiteral("The backup %1 cannot be restored: its member %2 holds more than the %3 bytes "
                                         "it says.")
                              .arg(archive_, name)
                              .arg(size));
        if (n < 0 || read != size)
            throw DbError(QStringLiteral("The backup %1 is damaged: %2 cannot be read.").arg(archive_, name));
    }

    // The note's lines, without the empty ones it ends with; refused when it is no backup's note.
    QStringList note() const
    {
        QByteArray note;
        constexpr qint64 kNoteLimit = 64 * 1024;
        const std::optional<qint64> noteSize = sizeOf(QString::fromLatin1(kBackupNote));
        if (noteSize && *noteSize > kNoteLimit)
            throw DbError(
                QStringLiteral("%1 is not a backup of Movrel Ombri: its note %2 holds %3 bytes, far more than "
                               "a backup's note.")
                    .arg(archive_, QString::fromLatin1(kBackupNote))
                    .arg(*noteSize));
        if (noteSize)
            readMember(QString::fromLatin1(kBackupNote), *noteSize,
                       [&](const char* data, qint64 n) { note.append(data, n); });
        QStringList lines = QString::fromUtf8(note).split(QLatin1Char('\n'));
        if (!noteSize || lines.value(0).trimmed() != QLatin1String(kBackupTitle))
            throw DbError(QStringLiteral("%1 is not a backup of Movrel Ombri: it holds no note %2 of one.")
                              .arg(archive_, QString::fromLatin1(kBackupNote)));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The size of each database the archive holds; refused when they do not fit the disk of the
    // folder `beside`, which they are taken out to.
    std::map<schema::DataSource, qint64> databaseSizes(const QString& beside) const
    {
        std::map<schema::DataSource, qint64> sizes;
        qint64 total = 0;
        QString largest;
        qint64 largestSize = -1;
        for (schema::DataSource source : schema::allDataSources())
            if (const std::optional<qint64> size = sizeOf(memberName(source))) {
                sizes[source] = *size;
                total += *size;
                if (*size > largestSize) {
                    largestSize = *size;
                    largest = memberName(source);
                }
            }
        const auto megabytes = [](qint64 bytes) { return (bytes + (1 << 20) - 1) >> 20; };
        if (const qint64 room = freeSpaceIn(beside); total > room)
            throw DbError(QStringLiteral("The backup %1 cannot be restored here: its databases unpack to %2 MB (its "
                                         "member %3 to %4 MB), and the disk that holds %5 has %6 MB free. Nothing was "
                                         "restored. Make room on that disk, or restore into a folder on another one.")
                              .arg(archive_)
                              .arg(megabytes(total))
                              .arg(largest)
                              .arg(megabytes(largestSize))
                              .arg(beside)
                              .arg(room >> 20));
        return sizes;
    }

    // Takes the member `name` of `size` bytes out into `file`, in the folder `beside`.
    void takeOut(const QString& name, qint64 size, const QString& file, const QString& beside) const
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("Cannot take the backup's databases out: %1").arg(out.errorString()));
        QString failed;
        readMember(name, size, [&](const char* data, qint64 n) {
            if (const int err = files::writeFaultFor(file); err && failed.isEmpty())
                failed = QString::fromLocal8Bit(strerror(err));
            if (failed.isEmpty() && out.write(data, n) != n)
                failed = out.errorString();
        });
        if (failed.isEmpty() && !out.flush())
            failed = out.errorString();
        out.close();
        if (!failed.isEmpty())
            throw DbError(QStringLiteral("Cannot take the backup's databases out into %1: %2").arg(beside, failed));
    }

private:
    QString archive_;
    zip_t* zip_ = nullptr;
};

}  // namespace

OfficeBackup::OfficeBackup(const QString& archive, const QString& workBeside) : archive_(archive)
{
    removeAbandonedBackups();
    const BackupArchive zip(archive);
    note_ = zip.note();
    const QString beside = QFileInfo(workBeside).absolutePath();
    const std::map<schema::DataSource, qint64> sizes = zip.databaseSizes(beside);
    work_ = std::make_unique<Work>(partialPath(workBeside));
    for (const auto& [source, size] : sizes) {
        const QString file = work_->folder.file(memberName(source));
        zip.takeOut(memberName(source), size, file, beside);
        work_->files[source] = file;
    }
    if (work_->files.empty())
        throw DbError(QStringLiteral("The backup %1 holds no database.").arg(archive));
}

OfficeBackup::~OfficeBackup() = default;

QString OfficeBackup::fileOf(schema::DataSource source) const
{
    const auto it = work_->files.find(source);
    return it == work_->files.end() ? QString() : it->second;
}

namespace {

// The rows of a backup's copy written onto a server in bulk, within the caller's transaction on
// `target`. The server's own library streams them into tables of their own, in a schema of their
// own that this transaction alone then reads (the transaction's own new tables are seen by no
// other connection): each table's rows are moved from there in one statement, and the schema
// dropped, in the caller's transaction. Stopped anywhere, nothing of the rows is in the tables.
// The kinds of the columns of every table restored; false when one is of a type that does not
// travel in bulk (the rows are written a row at a time then).
bool bulkKinds(const std::vector<std::pair<const schema::Table*, QStringList>>& restored,
               std::vector<std::vector<bulk::Kind>>& kinds)
{
    kinds.clear();
    for (const auto& [t, columns] : restored) {
        std::vector<bulk::Kind> k;
        for (const QString& name : columns) {
            bulk::Kind kind{};
            if (!bulk::kindOfType(t->column(name)->type, kind))
                return false;
            k.push_back(kind);
        }
        kinds.push_back(std::move(k));
    }
    return true;
}

// The streams that carry a database's rows onto the server side by side, each a table at a time.
constexpr size_t kStreamsAtOnce = 4;

// Where each table restored was streamed: its rows in a table of the same name in the schema
// `schemas[schemaOf[i]]`.
struct Stage {
    std::vector<QString> schemas;
    std::vector<size_t> schemaOf;
    std::vector<qint64> rows;
};

// Drops the schemas of a stage that a failure left on the server, on a connection of its own:
// the others may be gone with the failure.
void dropStage(const QString& dataSource, const std::vector<QString>& schemas)
{
    try {
        bulk::ServerLink link(dataSource);
        link.exec(QStringLiteral("SET lock_timeout = 2000"));
        for (const QString& schema : schemas)
            link.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
    } catch (const DbError&) {
    }
}

// Streams the rows of every table restored from the copy into tables of their own, in schemas
// named after `stage`: a few streams side by side, each on a connection and in a schema of its
// own, taking the tables one after another. The streams commit once every one has streamed all
// it took, and none does when one has failed: the failure of the first table in the structure's
// order that failed is thrown then (the one a single stream would have met first).
Stage streamIntoStage(const QString& dataSource, const QString& stage, schema::DataSource source,
                      const QString& copyFile,
                      const std::vector<std::pair<const schema::Table*, QStringList>>& restored,
                      const std::vector<std::vector<bulk::Kind>>& kinds)
{
    const size_t streams = std::max<size_t>(
        1, std::min({kStreamsAtOnce, restored.size(), static_cast<size_t>(std::max(1, QThread::idealThreadCount()))}));
    Stage out;
    out.rows.assign(restored.size(), 0);
    out.schemaOf.assign(restored.size(), 0);
    for (size_t k = 0; k < streams; ++k)
        out.schemas.push_back(streams == 1 ? stage : stage + QLatin1Char('_') + QString::number(k));
    std::vector<std::exception_ptr> tableFailures(restored.size());
    std::vector<std::exception_ptr> streamFailures(streams);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::condition_variable allStreamed;
    size_t streaming = streams;
    // Every stream waits here until all have streamed what they took: true when they all did.
    const auto streamed = [&](bool ok) {
        std::unique_lock<std::mutex> held(lock);
        if (!ok)
            failed = true;
        if (--streaming == 0)
            allStreamed.notify_all();
        else
            allStreamed.wait(held, [&] { return streaming == 0; });
        return !failed.load();
    };
    const auto stream = [&](size_t k) {
        std::unique_ptr<bulk::ServerLink> link;
        bool ok = true;
        try {
            link = std::make_unique<bulk::ServerLink>(dataSource);
            bulk::FileReader file(copyFile);
            link->exec(QStringLiteral("BEGIN"));
            link->exec(QStringLiteral("CREATE SCHEMA %1").arg(out.schemas[k]));
            for (size_t i = next++; i < restored.size() && !failed; i = next++) {
                const auto& [t, columns] = restored[i];
                try {
                    QStringList definitions;
                    for (const QString& name : columns)
                        definitions << name + QLatin1Char(' ') + t->column(name)->type;
                    link->exec(QStringLiteral("CREATE UNLOGGED TABLE %1.%2 (%3)")
                                   .arg(out.schemas[k], t->name, definitions.join(QStringLiteral(", "))));
                    out.schemaOf[i] = k;
                    out.rows[i] = link->copyFromFile(file.handle(), t->name, columns, kinds[i],
                                                     out.schemas[k] + QLatin1Char('.') + t->name,
                                                     schema::dsnName(source));
                } catch (...) {
                    tableFailures[i] = std::current_exception();
                    failed = true;
                    break;
                }
            }
        } catch (...) {
            streamFailures[k] = std::current_exception();
            ok = false;
        }
        if (!streamed(ok && !failed))
            return;
        try {
            link->exec(QStringLiteral("COMMIT"));
        } catch (...) {
            streamFailures[k] = std::current_exception();
        }
    };
    {
        std::vector<std::thread> others;
        for (size_t k = 1; k < streams; ++k)
            others.emplace_back(stream, k);
        stream(0);
        for (std::thread& t : others)
            t.join();
    }
    for (const std::exception_ptr& f : tableFailures)
        if (f)
            std::rethrow_exception(f);
    for (const std::exception_ptr& f : streamFailures) {
        if (f) {
            dropStage(dataSource, out.schemas);
            std::rethrow_exception(f);
        }
    }
    return out;
}

// Moves the rows streamed into the stage into the tables restored, in the caller's transaction on
// `target`, each table's in one statement, then drops the stage. The tables' indexes and links
// are made again once every row is in, each index sorted once and each link checked in one pass.
void moveFromStage(Connection& target, const Stage& stage, schema::DataSource source,
                   const std::vector<std::pair<const schema::Table*, QStringList>>& restored)
{
    QStringList remake;
    for (const auto& [t, columns] : restored) {
        for (const schema::ForeignKey& fk : t->foreignKeys) {
            target.execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(t->name, fk.name));
            remake << QStringLiteral(
                          "ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) ON DELETE CASCADE")
                          .arg(t->name, fk.name, fk.column, fk.parent, fk.parentColumn);
        }
    }
    QStringList indexes;
    for (const schema::Index* i : schema::registry().indexes(source)) {
        const bool restoredTable = std::any_of(restored.begin(), restored.end(), [&](const auto& r) {
            return r.first->name.compare(i->table, Qt::CaseInsensitive) == 0;
        });
        if (!restoredTable)
            continue;
        target.execute(QStringLiteral("DROP INDEX %1").arg(i->name));
        indexes << schema::createIndexSql(*i, Dialect::PostgreSQL);
    }
    for (size_t i = 0; i < restored.size(); ++i) {
        const auto& [t, columns] = restored[i];
        const QString list = columns.join(QStringLiteral(", "));
        const int moved = target.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%1")
                                             .arg(t->name, list, stage.schemas[stage.schemaOf[i]]));
        // A transaction that reads one snapshot throughout (a server whose transactions are
        // serializable by default) began before the rows were there.
        if (moved != stage.rows[i])
            throw DbError(QStringLiteral("The restore of %1 into %2 wrote %3 rows of the %4 of the backup: nothing "
                                         "was restored.")
                              .arg(t->name, schema::dsnName(source))
                              .arg(moved)
                              .arg(stage.rows[i]));
        // Rows written later without their numbered key come after those restored.
        schema::numberAfterRows(target, *t);
    }
    // Each index sorted in memory where it fits (the server's default is sized for a session
    // that runs beside many others); for this transaction only.
    target.execute(QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
    for (const QString& sql : indexes + remake)
        target.execute(sql);
    for (const QString& schema : stage.schemas)
        target.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
}

void restoreInBulk(Connection& target, schema::DataSource source, const QString& copyFile,
                   const std::vector<std::pair<const schema::Table*, QStringList>>& restored,
                   const std::vector<std::vector<bulk::Kind>>& kinds)
{
    const QString stage = QStringLiteral("movrel_restore_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    const Stage staged = streamIntoStage(target.dataSource(), stage, source, copyFile, restored, kinds);
    try {
        moveFromStage(target, staged, source, restored);
    } catch (const DbError&) {
        // The rows streamed in stay nowhere: dropped now when nothing holds them any more (the
        // caller's connection was lost), else with the database, which the set-up makes again.
        dropStage(target.dataSource(), staged.schemas);
        throw;
    }
}

// The tables and columns the copy holds that the structure has too, the tables in the
// structure's order. Answers what the structure lacks in `leftOut`.
std::vector<std::pair<const schema::Table*, QStringList>> restoredTables(Connection& copy, schema::DataSource source,
                                                                         const QStringList& have, QStringList& leftOut)
{
    std::vector<std::pair<const schema::Table*, QStringList>> restored;
    for (const schema::Table* t : schema::registry().tables(source)) {
        if (!have.contains(t->name.toUpper()))
            continue;
        const QStringList copyColumns = copy.columnNames(t->name);
        const QStringList columns = sharedColumns(*t, copyColumns);
        const QStringList structure = [&] {
            QStringList names;
            for (const schema::Column& c : t->columns)
                names << c.name.toUpper();
            return names;
        }();
        for (const QString& c : copyColumns)
            if (!structure.contains(c.toUpper()))
                leftOut << QStringLiteral("%1: the column %2 of %3").arg(schema::dsnName(source), c, t->name);
        if (!columns.isEmpty())
            restored.emplace_back(t, columns);
    }
    return restored;
}

// The rows of the copy written into `target` a page at a time, in the order the file keeps
// them: a large table never fills the memory.
void restoreRowByRow(Connection& target, Connection& copy,
                     const std::vector<std::pair<const schema::Table*, QStringList>>& restored)
{
    for (const auto& [t, columns] : restored) {
        const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
                                   .arg(columns.join(QStringLiteral(", ")), t->name)
                                   .arg(kRowsAtOnce);
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            const Recordset rs = copy.query(select, {after});
            if (rs.isEmpty())
                break;
            after = rs.at(rs.recordCount() - 1, 0).toLongLong();
            target.insertRows(t->name, columns, rowsOf(rs, 1, columns.size()));
        }
        // Rows written later without their numbered key come after those restored.
        schema::numberAfterRows(target, *t);
    }
}

}  // namespace

QStringList restoreRows(Connection& target, schema::DataSource source, const QString& copyFile, CopyChecked checked)
{
    // The server's database is swept before a row goes into it: what its template gave it that
    // would run inside the writes (a trigger, a rule, a default's function, a setting).
    if (target.dialect() == Dialect::PostgreSQL)
        dropForeignObjects(target);
    Connection copy;
    openDatabaseFile(copy, copyFile);
    if (checked == CopyChecked::No) {
        const QString verdict = copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (verdict != QLatin1String("ok"))
            throw DbError(QStringLiteral("The backup's copy of %1 is damaged: %2").arg(schema::dsnName(source), verdict));
    }
    const QStringList present = copy.tableNames();
    QStringList leftOut;
    QStringList known;
    for (const schema::Table* t : schema::registry().tables(source))
        known << t->name.toUpper();
    for (const QString& t : present)
        if (!known.contains(t.toUpper()))
            leftOut << QStringLiteral("%1: the table %2").arg(schema::dsnName(source), t);

    const QStringList have = upper(present);
    // The tables the copy holds are emptied of the rows a new database ships with, the linked
    // ones first; the others keep theirs.
    const std::vector<const schema::Table*> tables = schema::registry().tables(source);
    for (auto t = tables.rbegin(); t != tables.rend(); ++t)
        if (have.contains((*t)->name.toUpper()))
            target.execute(QStringLiteral("DELETE FROM %1").arg((*t)->name));
    const auto restored = restoredTables(copy, source, have, leftOut);
    std::vector<std::vector<bulk::Kind>> kinds;
    if (gServerRowsInBulk && target.dialect() == Dialect::PostgreSQL && bulkKinds(restored, kinds)) {
        copy.close();
        restoreInBulk(target, source, copyFile, restored, kinds);
        return leftOut;
    }
    restoreRowByRow(target, copy, restored);
    return leftOut;
}

}  // namespace db
