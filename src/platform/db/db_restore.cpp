#include "platform/db/db_backup.h"
#include "platform/db/db_backup_internal.h"

#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_copy.h"
#include "platform/db/db_structure.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "platform/process_memory.h"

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
        if (const qint64 room = freeSpaceIn(beside); total > room - marginOf(room))
            throw DbError(QStringLiteral("The backup %1 cannot be restored here: its databases unpack to %2 MB (its "
                                         "member %3 to %4 MB), and the disk that holds %5 has %6 MB free, of which "
                                         "the restore leaves %7 MB to the office. Nothing was restored. Make room on "
                                         "that disk, or restore into a folder on another one.")
                              .arg(archive_)
                              .arg(megabytes(total))
                              .arg(largest)
                              .arg(megabytes(largestSize))
                              .arg(beside)
                              .arg(room >> 20)
                              .arg(marginOf(room) >> 20));
        return sizes;
    }

    // What the restore leaves free of the `room` a disk has: a sixteenth, and 16 MB at least (the
    // office's own saves go on writing to that disk).
    static qint64 marginOf(qint64 room) { return std::max<qint64>(16LL << 20, room / 16); }

    // Refuses a member whose first bytes are not those of a database file of `size` bytes: the
    // engine's mark, and a page size times a page count that make the size. Read before any byte of
    // the member is written out, so that a member that lies about what it holds takes no room.
    void checkHeader(const QString& name, qint64 size) const
    {
        constexpr qint64 kHeader = 100;
        QByteArray header(kHeader, '\0');
        qint64 read = 0;
        if (size >= kHeader) {
            zip_file_t* f = zip_fopen(zip_, name.toUtf8().constData(), 0);
            if (!f)
                throw DbError(QStringLiteral("The backup %1 is damaged: %2 cannot be read (%3).")
                                  .arg(archive_, name, QString::fromUtf8(zip_strerror(zip_))));
            zip_int64_t n = 0;
            while (read < kHeader &&
                   (n = zip_fread(f, header.data() + read, static_cast<zip_uint64_t>(kHeader - read))) > 0)
                read += n;
            zip_fclose(f);
        }
        const auto refused = [&](const QString& why) {
            return DbError(QStringLiteral("The backup %1 cannot be restored: its member %2 %3. Nothing was restored.")
                               .arg(archive_, name, why));
        };
        if (size == 0)
            throw refused(QStringLiteral("is empty: it holds no database"));
        const auto byte = [&](int i) { return static_cast<quint64>(static_cast<unsigned char>(header[i])); };
        if (read < kHeader || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
            throw refused(QStringLiteral("is no database file of this program (encrypted, damaged or another program's)"));
        quint64 pageSize = byte(16) << 8 | byte(17);
        if (pageSize == 1)
            pageSize = 65536;
        const quint64 pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
        if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
            throw refused(QStringLiteral("says that its pages hold %1 bytes, which no database file's do").arg(pageSize));
        if (pageSize * pages != static_cast<quint64>(size))
            throw refused(QStringLiteral("says that it holds %1 pages of %2 bytes (%3 bytes), and it unpacks to %4 bytes: "
                                         "it is damaged, or made to fill the disk")
                              .arg(pages)
                              .arg(pageSize)
                              .arg(pageSize * pages)
                              .arg(size));
    }

    // Refuses a member that unpacks to more than the rows its note lists can take (each row as wide
    // as the widest row the program's columns allow, mostBytesOfRows): read before any byte of the
    // member is written out, so that a member of empty pages behind a true header takes no room.
    // A member the note does not count is left to the checks that follow.
    void checkRows(const QString& name, qint64 size, schema::DataSource source, const QStringList& note) const
    {
        for (const NotedDatabase& d : notedDatabases(note)) {
            if (d.member != name)
                continue;
            const qint64 most = mostBytesOfRows(source, d.rows);
            if (size > most)
                throw DbError(QStringLiteral("The backup %1 cannot be restored: its member %2 unpacks to %3 MB, and the "
                                             "%4 rows its note lists take %5 MB at the most (it is made to fill the "
                                             "disk). Nothing was restored.")
                                  .arg(archive_, name)
                                  .arg((size + (1 << 20) - 1) >> 20)
                                  .arg(d.rows)
                                  .arg(most >> 20));
        }
    }

    // Takes the member `name` of `size` bytes out into `file`, in the folder `beside`, when the
    // disk keeps its margin free once it is written (others write to it meanwhile).
    void takeOut(const QString& name, qint64 size, const QString& file, const QString& beside) const
    {
        const qint64 room = freeSpaceIn(beside);
        const qint64 margin = marginOf(room);
        if (room - margin < size)
            throw DbError(QStringLiteral("The backup %1 cannot be restored here: its member %2 unpacks to %3 MB, and the "
                                         "disk that holds %4 has %5 MB free, of which the restore leaves %6 MB to the "
                                         "office. Nothing was restored. Make room on that disk, or restore into a "
                                         "folder on another one.")
                              .arg(archive_, name)
                              .arg((size + (1 << 20) - 1) >> 20)
                              .arg(beside)
                              .arg(room >> 20)
                              .arg(margin >> 20));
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

OfficeBackup::OfficeBackup(const QString& archive, const QString& workBeside, const Taken& taken) : archive_(archive)
{
    removeAbandonedBackups();
    const BackupArchive zip(archive);
    note_ = zip.note();
    const QString beside = QFileInfo(workBeside).absolutePath();
    const std::map<schema::DataSource, qint64> sizes = zip.databaseSizes(beside);
    for (const auto& [source, size] : sizes) {
        zip.checkHeader(memberName(source), size);
        zip.checkRows(memberName(source), size, source, note_);
    }
    work_ = std::make_unique<Work>(partialPath(workBeside));
    for (const auto& [source, size] : sizes) {
        const QString file = work_->folder.file(memberName(source));
        zip.takeOut(memberName(source), size, file, beside);
        work_->files[source] = file;
        if (taken)
            taken(note_, source, file);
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
// `target`, through the server's own library: straight into the tables on the caller's own
// connection where it reaches the server through that library; else streamed into tables of
// their own, in a schema of their own that this transaction alone then reads (the transaction's
// own new tables are seen by no other connection), each table's rows moved from there in one
// statement, and the schema dropped, in the caller's transaction. Stopped anywhere, nothing of
// the rows is in the tables.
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

// The rows of every table restored streamed from the copy into tables of their own, in schemas
// named after `stage`: a few streams side by side, each on a connection and in a schema of its
// own, taking the tables in the structure's order, each table committed once it is whole. The
// caller takes them in that order too, each as soon as it is there, while the streams go on with
// the next. Once one table has failed no stream takes another: the tables before it, taken
// already, still end, so that the first failure in the structure's order is the one met (the
// one a single stream would have met).
class StageStreams {
public:
    StageStreams(const QString& dataSource, const QString& stage, schema::DataSource source, const QString& copyFile,
                 const std::vector<std::pair<const schema::Table*, QStringList>>& restored,
                 const std::vector<std::vector<bulk::Kind>>& kinds)
        : dataSource_(dataSource), source_(source), copyFile_(copyFile), restored_(restored), kinds_(kinds),
          tables_(restored.size())
    {
        const size_t streams = std::max<size_t>(
            1, std::min({kStreamsAtOnce, restored.size(), static_cast<size_t>(std::max(1, QThread::idealThreadCount()))}));
        for (size_t k = 0; k < streams; ++k)
            schemas_.push_back(streams == 1 ? stage : stage + QLatin1Char('_') + QString::number(k));
        streamsLeft_ = streams;
        for (size_t k = 0; k < streams; ++k)
            threads_.emplace_back([this, k] { stream(k); });
    }
    ~StageStreams()
    {
        stop_ = true;
        end();
    }
    StageStreams(const StageStreams&) = delete;
    StageStreams& operator=(const StageStreams&) = delete;

    const std::vector<QString>& schemas() const { return schemas_; }

    // Waits for every stream to end: one that began only once the others had taken every table
    // has made its schema by then, and nothing more.
    void end()
    {
        for (std::thread& t : threads_)
            if (t.joinable())
                t.join();
    }

    // Waits for the table `i` to be on the server: its rows are in the table of its name in the
    // schema answered; `rows` says how many. Throws what failed it.
    QString take(size_t i, qint64& rows)
    {
        std::unique_lock<std::mutex> held(lock_);
        changed_.wait(held, [&] { return tables_[i].state != Table::Pending || streamsLeft_ == 0; });
        const Table& t = tables_[i];
        if (t.state == Table::Failed)
            std::rethrow_exception(t.failure);
        if (t.state == Table::Pending)
            std::rethrow_exception(streamFailure_ ? streamFailure_
                                                  : std::make_exception_ptr(DbError(QStringLiteral(
                                                        "The restore's streams of rows ended before all were there."))));
        rows = t.rows;
        return schemas_[t.schema];
    }

private:
    struct Table {
        enum State { Pending, Done, Failed } state = Pending;
        size_t schema = 0;
        qint64 rows = 0;
        std::exception_ptr failure;
    };

    void stream(size_t k)
    {
        try {
            bulk::ServerLink link(dataSource_);
            bulk::FileReader file(copyFile_);
            link.exec(QStringLiteral("CREATE SCHEMA %1").arg(schemas_[k]));
            for (size_t i = next_++; i < restored_.size() && !stop_; i = next_++) {
                const auto& [t, columns] = restored_[i];
                Table done;
                done.schema = k;
                try {
                    QStringList definitions;
                    for (const QString& name : columns)
                        definitions << name + QLatin1Char(' ') + t->column(name)->type;
                    link.exec(QStringLiteral("BEGIN"));
                    link.exec(QStringLiteral("CREATE UNLOGGED TABLE %1.%2 (%3)")
                                  .arg(schemas_[k], t->name, definitions.join(QStringLiteral(", "))));
                    done.rows = link.copyFromFile(file.handle(), t->name, columns, kinds_[i],
                                                  schemas_[k] + QLatin1Char('.') + t->name, schema::dsnName(source_));
                    link.exec(QStringLiteral("COMMIT"));
                    done.state = Table::Done;
                } catch (...) {  // in a stream's thread: the table's failure goes on from the thread that waits
                    done.state = Table::Failed;
                    done.failure = std::current_exception();
                    stop_ = true;
                }
                const bool failed = done.state == Table::Failed;
                {
                    const std::lock_guard<std::mutex> held(lock_);
                    tables_[i] = std::move(done);
                }
                changed_.notify_all();
                if (failed)
                    break;
            }
        } catch (...) {  // a thread's top: its failure goes on from the thread that waits
            const std::lock_guard<std::mutex> held(lock_);
            if (!streamFailure_)
                streamFailure_ = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> held(lock_);
            --streamsLeft_;
        }
        changed_.notify_all();
    }

    const QString dataSource_;
    const schema::DataSource source_;
    const QString copyFile_;
    const std::vector<std::pair<const schema::Table*, QStringList>>& restored_;
    const std::vector<std::vector<bulk::Kind>>& kinds_;
    std::vector<QString> schemas_;
    std::vector<Table> tables_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable changed_;
    size_t streamsLeft_ = 0;
    std::exception_ptr streamFailure_;
    std::vector<std::thread> threads_;
};

// The links and indexes of the tables restored dropped before their rows go in: answers the
// statements that make them again once every row is in, each index sorted once and each link
// checked in one pass.
QStringList dropIndexesAndLinks(Connection& target, schema::DataSource source,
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
    return indexes + remake;
}

// Moves the rows streamed into the stage into the tables restored, in the caller's transaction on
// `target`, each table's in one statement as soon as it is there, then drops the stage.
void moveFromStage(Connection& target, StageStreams& stage, schema::DataSource source,
                   const std::vector<std::pair<const schema::Table*, QStringList>>& restored)
{
    // The moves lock the stage's tables: a move that fails gives them back with its part of the
    // transaction, so that the stage can be dropped while the caller's transaction lasts.
    Savepoint moves(target);
    for (size_t i = 0; i < restored.size(); ++i) {
        const auto& [t, columns] = restored[i];
        qint64 rows = 0;
        const QString schema = stage.take(i, rows);
        const QString list = columns.join(QStringLiteral(", "));
        const int moved =
            target.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%1").arg(t->name, list, schema));
        // A transaction that reads one snapshot throughout (a server whose transactions are
        // serializable by default) began before the rows were there.
        if (moved != rows)
            throw DbError(QStringLiteral("The restore of %1 into %2 wrote %3 rows of the %4 of the backup: nothing "
                                         "was restored.")
                              .arg(t->name, schema::dsnName(source))
                              .arg(moved)
                              .arg(rows));
    }
    moves.release();
    stage.end();
    for (const QString& schema : stage.schemas())
        target.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
}

// The rows streamed through a stage of their own (a few streams side by side, each on a
// connection of its own) and moved from there: the road of a connection that does not reach the
// server through its client library.
void restoreStaged(Connection& target, schema::DataSource source, const QString& copyFile,
                   const std::vector<std::pair<const schema::Table*, QStringList>>& restored,
                   const std::vector<std::vector<bulk::Kind>>& kinds)
{
    const QString stage = QStringLiteral("movrel_restore_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    std::vector<QString> schemas;
    try {
        StageStreams streams(target.dataSource(), stage, source, copyFile, restored, kinds);
        schemas = streams.schemas();
        moveFromStage(target, streams, source, restored);
    } catch (const DbError&) {
        // The rows streamed in stay nowhere: dropped now, every stream having ended, when nothing
        // holds them any more (the caller's connection was lost), else with the database, which
        // the set-up makes again.
        dropStage(target.dataSource(), schemas);
        throw;
    }
}

// The rows of the copy written straight into the tables restored, on the caller's own connection
// and in its transaction, a table at a time, each in one stream. Every value is checked on its
// way, and one that the server could not hold stops the stream: the transaction, which the caller
// then rolls back, is all that ever held the rows. False where the connection does not reach the
// server through its client library.
bool restoreStraight(Connection& target, schema::DataSource source, const QString& copyFile,
                     const std::vector<std::pair<const schema::Table*, QStringList>>& restored,
                     const std::vector<std::vector<bulk::Kind>>& kinds)
{
    bulk::FileReader file(copyFile);
    return target.withServerLink([&](pg_conn* conn) {
        bulk::ServerLink link(conn);
        for (size_t i = 0; i < restored.size(); ++i) {
            const auto& [t, columns] = restored[i];
            link.copyFromFile(file.handle(), t->name, columns, kinds[i], t->name, schema::dsnName(source));
        }
    });
}

void restoreInBulk(Connection& target, schema::DataSource source, const QString& copyFile,
                   const std::vector<std::pair<const schema::Table*, QStringList>>& restored,
                   const std::vector<std::vector<bulk::Kind>>& kinds)
{
    const QStringList remake = dropIndexesAndLinks(target, source, restored);
    if (gServerRestoreStaged || !restoreStraight(target, source, copyFile, restored, kinds))
        restoreStaged(target, source, copyFile, restored, kinds);
    // Rows written later without their numbered key come after those restored.
    for (const auto& [t, columns] : restored)
        schema::numberAfterRows(target, *t);
    // Each index sorted in memory where it fits (the server's default is sized for a session
    // that runs beside many others); for this transaction only.
    target.execute(QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
    for (const QString& sql : remake)
        target.execute(sql);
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
    platform::keepFewMemoryPools();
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
