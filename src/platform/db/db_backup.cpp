#include "platform/db/db_backup.h"
#include "platform/db/db_backup_internal.h"

#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_embedded.h"
#include "platform/db/db_copy.h"
#include "platform/db/db_structure.h"
#include "platform/files.h"
#include "platform/process_memory.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/server_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>

// The backup of an office: every database read at one moment, copied (a server's through its own
// library, in bulk), checked, and packed with BACKUP.txt into one archive.

namespace db {

using namespace backup_parts;

namespace backup_parts {

bool gServerRowsInBulk = true;
bool gServerRestoreStaged = false;

QStringList upper(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << n.toUpper();
    return out;
}

// The columns of a table of the structure that a database's table has, in the structure's order.
QStringList sharedColumns(const schema::Table& t, const QStringList& present)
{
    const QStringList have = upper(present);
    QStringList out;
    for (const schema::Column& c : t.columns)
        if (have.contains(c.name.toUpper()))
            out << c.name;
    return out;
}

// The rows read, as the values of an insert: `count` columns from `first` on.
std::vector<Params> rowsOf(const Recordset& rs, int first, qsizetype count)
{
    std::vector<Params> rows;
    rows.reserve(static_cast<size_t>(rs.recordCount()));
    for (int i = 0; i < rs.recordCount(); ++i) {
        Params row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row << rs.at(i, first + c);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString memberName(schema::DataSource source)
{
    return schema::fileName(source);
}

}  // namespace backup_parts

namespace {

// --- the backup of an office -----------------------------------------------------------------

// A database of the office as the backup reads it: one connection, held in a read of its own
// from the moment every database is read until each is copied.
struct Reader {
    const OfficeDatabase* database = nullptr;
    std::unique_ptr<Connection> conn;
    QString file;  // the database file, on the embedded engine
    // On the embedded engine, the file opened through the engine's own library, which holds the
    // read and copies the database from it.
    sqlite3* held = nullptr;
    std::optional<Transaction> serverRead;
    QStringList tables;  // as the database holds them
    bool fileRead = false;
    bool writeHeld = false;  // by `conn`, on a file that keeps a write-ahead log

    Reader() = default;
    ~Reader() { end(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Lets the database go: its read ends, and other workstations' commits go through again.
    void end()
    {
        serverRead.reset();
        fileRead = false;
        if (held) {
            // Closing the file ends its read, and what it held, all the same.
            sqlite3_exec(held, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close_v2(held);
            held = nullptr;
        }
        if (writeHeld) {
            writeHeld = false;
            try {
                conn->query(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
                // Closing the connection lets the lock go all the same.
            }
        }
    }
};

// Runs `sql` on the file the backup holds; throws DbError with the engine's words.
void onHeld(sqlite3* db, const char* sql, const QString& location)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw DbError(QStringLiteral("The backup cannot read the database %1: %2").arg(location, why));
    }
}

// The tables of the file the backup holds, as its read sees them, in the order of their names.
QStringList heldTableNames(sqlite3* db, const QString& location)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr) !=
        SQLITE_OK)
        throw DbError(QStringLiteral("The backup cannot read the database %1: %2")
                          .arg(location, QString::fromUtf8(sqlite3_errmsg(db))));
    QStringList names;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("The backup cannot read the database %1: %2")
                          .arg(location, QString::fromUtf8(sqlite3_errstr(rc))));
    return names;
}

QString databaseFileOf(Connection& conn)
{
    Recordset rs = conn.query(QStringLiteral("PRAGMA database_list"));
    while (rs.next())
        if (rs.text(QStringLiteral("name")) == QLatin1String("main"))
            return rs.text(QStringLiteral("file"));
    return {};
}

// What a server's transaction sees of the others: those begun before xmin are settled, those
// from xmax on are not seen, and those between that were running when it began are not seen
// either. The transaction numbers run over every database of the server.
struct ServerSnapshot {
    quint64 xmin = 0;
    quint64 xmax = 0;
    QSet<quint64> running;
};

std::optional<ServerSnapshot> parseSnapshot(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    ServerSnapshot s;
    bool ok = false;
    s.xmin = parts[0].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    s.xmax = parts[1].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    for (const QString& x : parts[2].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        s.running.insert(x.toULongLong(&ok));
        if (!ok)
            return std::nullopt;
    }
    return s;
}

// Whether a later snapshot sees no transaction more than an earlier one: every transaction that
// the earlier could not see is, at the later, still running.
bool seesNoMore(const ServerSnapshot& earlier, const ServerSnapshot& later)
{
    if (later.xmax < earlier.xmax || later.xmax - earlier.xmax > 10000)
        return false;
    for (const quint64 x : earlier.running)
        if (!later.running.contains(x))
            return false;
    for (quint64 x = earlier.xmax; x < later.xmax; ++x)
        if (!later.running.contains(x))
            return false;
    return true;
}

// Joins every thread of `threads` still running on every way out of its scope.
struct JoinOnExit {
    std::vector<std::thread>& threads;
    ~JoinOnExit()
    {
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
    }
};

// Begins the read of every database at one moment. The embedded files: a read transaction on
// each, which holds the engine's shared lock and so lets no commit into the file until this
// program lets it go (a writer that waits for it, then gives up, says that the database is busy;
// one that holds a file this program is still to lock makes it wait the same way). The servers:
// a transaction on each that sees what was committed when it began; begun again until no
// transaction of the server committed while they began, one after the other.
void beginReadingAtOneMoment(std::vector<Reader>& readers)
{
    for (Reader& r : readers) {
        if (r.conn->dialect() != Dialect::SQLite || r.fileRead)
            continue;
        // A read, not a write: the engine's own BEGIN takes no lock until the first read, which
        // takes the shared one. Other workstations go on reading and may begin their writes. A
        // database that keeps a write-ahead log lets commits through a read: there the backup
        // holds its write lock as well, which lets the others read all the same.
        const QString location = r.database->location;
        if (sqlite3_open_v2(QFile::encodeName(r.file).constData(), &r.held, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString why = QString::fromUtf8(r.held ? sqlite3_errmsg(r.held) : "cannot be opened");
            r.end();
            throw DbError(QStringLiteral("The backup cannot read the database %1: %2").arg(location, why));
        }
        embedded::distrustFileSchema(r.held);
        sqlite3_busy_timeout(r.held, kLockTimeoutMs);
        // The write lock is held by the program's other connection to the file: the engine copies
        // from a read, never from a write.
        const bool logged =
            r.conn->scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        if (logged) {
            r.conn->query(QStringLiteral("BEGIN IMMEDIATE"));
            r.writeHeld = true;
        }
        onHeld(r.held, "BEGIN;", location);
        r.fileRead = true;
        r.tables = heldTableNames(r.held, location);
    }
    constexpr int kAttempts = 60;
    for (int attempt = 1;; ++attempt) {
        std::optional<ServerSnapshot> first;
        std::optional<ServerSnapshot> last;
        bool known = true;
        for (Reader& r : readers) {
            if (r.conn->dialect() != Dialect::PostgreSQL)
                continue;
            r.serverRead.emplace(*r.conn);
            r.conn->execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
            Recordset rs = r.conn->query(
                QStringLiteral("SELECT pg_catalog.txid_current_snapshot()::text, pg_catalog.current_setting('transaction_isolation')"));
            if (!rs.next() || rs.text(1) != QLatin1String("repeatable read"))
                throw DbError(QStringLiteral("The server did not begin the backup's read of %1 as one read.")
                                  .arg(r.database->location));
            const auto snapshot = parseSnapshot(rs.text(0));
            known = known && snapshot.has_value();
            if (!first)
                first = snapshot;
            last = snapshot;
        }
        if (!first || !known || seesNoMore(*first, *last))
            break;
        for (Reader& r : readers)
            r.serverRead.reset();
        if (attempt == kAttempts)
            throw DbError(QStringLiteral(
                "The databases on the server were changed all the time while the backup tried to read them at one "
                "moment: no backup was made. Try again when fewer workstations are saving."));
        QThread::msleep(static_cast<unsigned long>(std::min(attempt * 5, 100)));
    }
    for (Reader& r : readers)
        if (r.serverRead)
            r.tables = r.conn->tableNames();
}

// Copies an embedded database as its held read sees it, through the engine: whatever its journal
// mode, the copy holds every commit made before the read began (in a write-ahead log, most of them
// are not in the file yet) and none made after. The copy keeps a rollback journal, as a new
// database does: the pages copied carry the mode of the database they came from.
void copyHeldFile(const Reader& r, const QString& to)
{
    if (const int err = files::writeFaultFor(to))
        throw DbError(QStringLiteral("Cannot write the backup: %1").arg(QString::fromLocal8Bit(strerror(err))));
    sqlite3* into = nullptr;
    QString failed;
    int rc = sqlite3_open_v2(QFile::encodeName(to).constData(), &into, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        embedded::distrustFileSchema(into);
        // The backup reads in the read the file holds open.
        sqlite3_backup* copy = sqlite3_backup_init(into, "main", r.held, "main");
        if (!copy) {
            failed = QString::fromUtf8(sqlite3_errmsg(into));
        } else {
            rc = sqlite3_backup_step(copy, -1);
            const int finished = sqlite3_backup_finish(copy);
            if (rc != SQLITE_DONE || finished != SQLITE_OK)
                failed = QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
        }
        char* error = nullptr;
        if (failed.isEmpty() && sqlite3_exec(into, "PRAGMA journal_mode = DELETE;", nullptr, nullptr, &error) != SQLITE_OK)
            failed = QString::fromUtf8(error ? error : sqlite3_errmsg(into));
        sqlite3_free(error);
    } else {
        failed = QString::fromUtf8(into ? sqlite3_errmsg(into) : sqlite3_errstr(rc));
    }
    if (into && sqlite3_close(into) != SQLITE_OK && failed.isEmpty())
        failed = QStringLiteral("the copy cannot be closed");
    if (!failed.isEmpty())
        throw DbError(QStringLiteral("Cannot write the backup: %1").arg(failed));
}

// Empties every table of a database of the current structure (the rows a new one ships with).
void emptyTables(Connection& conn, schema::DataSource source)
{
    const std::vector<const schema::Table*> tables = schema::registry().tables(source);
    for (auto t = tables.rbegin(); t != tables.rend(); ++t)
        conn.execute(QStringLiteral("DELETE FROM %1").arg((*t)->name));
}

// The copy of a server's database under way: what its read sees, and, when its rows travel in
// bulk, the stream that carries them.
struct ServerCopy {
    Reader* reader = nullptr;
    QString to;
    BackedUpDatabase out;
    // The tables and columns the read sees that the structure has too.
    std::vector<std::pair<const schema::Table*, QStringList>> copied;
    std::unique_ptr<bulk::ServerLink> link;
    std::vector<std::vector<bulk::Kind>> kinds;
    // The copy's indexes, made once its rows are in: the engine sorts each once.
    QStringList indexes;
    // A large database's tables stream in side by side, in groups of about the same size: the
    // first group into the copy itself, each other one into a file of its own beside it, through
    // a connection of its own in the same read, moved into the copy once it is in.
    std::vector<std::vector<size_t>> groups;
    std::vector<std::unique_ptr<bulk::ServerLink>> groupLinks;  // the other groups'
};

// Tables of a database whose rows take more than this many pages on the server (4 MB) stream in
// groups: one stream alone would keep the backup waiting on its largest database.
qint64 gPagesForGroups = 512;
constexpr size_t kGroups = 3;
// The memory each file of a copy being written keeps of its pages: the copy's own file, where its
// indexes are made, more than the files of the other groups, whose rows only pass through. Beyond
// that the engine writes to the disk, so that the backup of a large office holds no more than a
// small one's.
constexpr int kCopyCacheMegabytes = 8;
constexpr int kPartCacheMegabytes = 4;

// The tables and columns of a server's database the copy holds: those the structure has too.
// Answers the columns the structure lacks in `leftOut`.
void listCopiedTables(ServerCopy& sc, const Reader& r, QStringList& leftOut)
{
    const QStringList present = upper(r.tables);
    for (const schema::Table* t : schema::registry().tables(sc.out.source)) {
        if (!present.contains(t->name.toUpper()))
            continue;
        const QStringList serverColumns = r.conn->columnNames(t->name);
        const QStringList columns = sharedColumns(*t, serverColumns);
        for (const QString& c : serverColumns)
            if (!t->column(c))
                leftOut << QStringLiteral("%1: the column %2 of %3").arg(schema::dsnName(sc.out.source), c, t->name);
        if (!columns.isEmpty())
            sc.copied.emplace_back(t, columns);
    }
}

// The tables' sizes as the server last counted them, the largest first, each given to the group
// that holds the least so far; each group but the first with a stream of its own in the read.
void groupBySize(ServerCopy& sc, const Reader& r, const QString& snapshot)
{
    std::vector<std::pair<qint64, size_t>> sizes;
    qint64 pages = 0;
    if (sc.link) {
        const db::CatalogPath path(*r.conn);
        const Recordset rs = r.conn->query(
            QStringLiteral("SELECT c.relname, c.relpages FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                           "ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
                           "WHERE c.relkind OPERATOR(pg_catalog.=) CAST('r' AS pg_catalog.\"char\") "
                           "AND n.nspname OPERATOR(pg_catalog.=) %1")
                .arg(db::officeSchemaLiteral()));
        std::map<QString, qint64> pagesOf;
        for (int i = 0; i < rs.recordCount(); ++i)
            pagesOf[rs.at(i, 0).toString().toUpper()] = rs.at(i, 1).toLongLong();
        for (size_t i = 0; i < sc.copied.size(); ++i) {
            const qint64 p =
                pagesOf.count(sc.copied[i].first->name.toUpper()) ? pagesOf[sc.copied[i].first->name.toUpper()] : 0;
            sizes.emplace_back(p, i);
            pages += p;
        }
    }
    const size_t groups = pages >= gPagesForGroups && sizes.size() >= kGroups ? kGroups : 1;
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    sc.groups.resize(groups);
    std::vector<qint64> held(groups, 0);
    for (const auto& [p, i] : sizes) {
        const size_t g = static_cast<size_t>(std::min_element(held.begin(), held.end()) - held.begin());
        sc.groups[g].push_back(i);
        held[g] += std::max<qint64>(p, 1);
    }
    for (size_t g = 1; g < groups; ++g) {
        sc.groupLinks.push_back(std::make_unique<bulk::ServerLink>(r.database->connection));
        sc.groupLinks.back()->beginInSnapshot(snapshot);
    }
}

// In bulk: a second connection through the server's own library, in a read that sees exactly
// what this one sees (the read this connection began, shared with it), the rows of each table
// in one stream. A database with a column of a type the stream does not carry as the row-by-row
// read did is read that way.
void linkInBulk(ServerCopy& sc, const Reader& r)
{
    sc.kinds.resize(sc.copied.size());
    if (!gServerRowsInBulk)
        return;
    const QString snapshot = r.conn->scalar(QStringLiteral("SELECT pg_catalog.pg_export_snapshot()")).toString();
    sc.link = std::make_unique<bulk::ServerLink>(r.database->connection);
    sc.link->beginInSnapshot(snapshot);
    for (size_t i = 0; i < sc.copied.size() && sc.link; ++i)
        if (!sc.link->serverKinds(sc.copied[i].first->name, sc.copied[i].second, sc.kinds[i]))
            sc.link.reset();
    groupBySize(sc, r, snapshot);
}

// The copy's file of the current structure, with the rows that do not travel in bulk (a table
// at a time through a cursor of the read), without its indexes where they do.
void writeRowByRow(ServerCopy& sc, const Reader& r)
{
    BackedUpDatabase& out = sc.out;
    Connection copy;
    openDatabaseFile(copy, sc.to, true);
    Transaction tx(copy);
    schema::createDatabase(copy, out.source);
    emptyTables(copy, out.source);
    if (sc.link) {
        for (const schema::Index* i : schema::registry().indexes(out.source)) {
            copy.execute(QStringLiteral("DROP INDEX %1").arg(i->name));
            sc.indexes << schema::createIndexSql(*i, copy.dialect());
        }
    }
    // The rows come as the server holds them, whatever order their links would ask for.
    copy.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    for (const auto& [t, columns] : sc.copied) {
        ++out.tables;
        if (sc.link)
            continue;
        // A cursor of its own for each table: a statement's text names the columns it reads.
        const QString cursor = QStringLiteral("MOVREL_BACKUP_") + t->name;
        r.conn->execute(QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR SELECT %2 FROM %3")
                            .arg(cursor, columns.join(QStringLiteral(", ")), t->name));
        for (;;) {
            const Recordset rs = r.conn->query(QStringLiteral("FETCH %1 FROM %2").arg(kRowsAtOnce).arg(cursor));
            if (rs.isEmpty())
                break;
            copy.insertRows(t->name, columns, rowsOf(rs, 0, columns.size()));
            out.rows += rs.recordCount();
        }
        r.conn->execute(QStringLiteral("CLOSE %1").arg(cursor));
    }
    tx.commit();
}

// Makes the new database file of the current structure for the rows of a server's database, as
// its read sees them, and writes them a row at a time where they do not travel in bulk. Answers
// what the structure lacks in `leftOut`. On the connections of this thread.
std::unique_ptr<ServerCopy> prepareServerCopy(Reader& r, const QString& to, QStringList& leftOut)
{
    auto sc = std::make_unique<ServerCopy>();
    sc->reader = &r;
    sc->to = to;
    const schema::DataSource source = r.database->source;
    sc->out.source = source;
    sc->out.location = r.database->location;
    listCopiedTables(*sc, r, leftOut);
    linkInBulk(*sc, r);
    writeRowByRow(*sc, r);
    const QStringList known = [&] {
        QStringList names;
        for (const schema::Table* t : schema::registry().tables(source))
            names << t->name.toUpper();
        return names;
    }();
    for (const QString& t : r.tables)
        if (!known.contains(t.toUpper()))
            leftOut << QStringLiteral("%1: the table %2").arg(schema::dsnName(source), t);
    return sc;
}

// The rows of a group of tables, streamed through `link` into the file `into`.
qint64 loadGroup(const ServerCopy& sc, bulk::ServerLink& link, const std::vector<size_t>& group, sqlite3* into)
{
    qint64 rows = 0;
    for (const size_t i : group)
        rows += link.copyToFile(sc.copied[i].first->name, sc.copied[i].second, sc.kinds[i], into);
    return rows;
}

// The other groups' files, each new and the owner's alone.
std::vector<QString> createGroupFiles(const ServerCopy& sc)
{
    std::vector<QString> parts;
    for (size_t g = 1; g < sc.groups.size(); ++g) {
        parts.push_back(sc.to + QStringLiteral(".part%1").arg(g));
        QFile part(parts.back());
        if (!part.open(QIODevice::WriteOnly) || !part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DbError(QStringLiteral("Cannot write the backup: %1").arg(part.errorString()));
    }
    return parts;
}

// The indexes of the tables of the group `g`, made in the group's own file once its rows are in.
QStringList indexesOfGroup(const ServerCopy& sc, size_t g)
{
    QStringList out;
    for (const schema::Index* i : schema::registry().indexes(sc.out.source))
        for (const size_t t : sc.groups[g])
            if (sc.copied[t].first->name.compare(i->table, Qt::CaseInsensitive) == 0)
                out << schema::createIndexSql(*i, Dialect::SQLite);
    return out;
}

// The tables of the group `g` moved into the copy as the engine keeps them, record by record, with
// their indexes' entries as the group's file sorted them (a file is attached outside a
// transaction): the tables of that group are empty in the copy until then, so that their indexes
// there take the entries as they are.
void moveGroupIntoCopy(bulk::FileWriter& file, const ServerCopy& sc, const QString& part, size_t g)
{
    const QString name = QStringLiteral("part%1").arg(g);
    file.commit();
    file.attach(part, name);
    file.begin();
    for (const size_t i : sc.groups[g])
        file.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1").arg(sc.copied[i].first->name, name));
    file.commit();
    file.detach(name);
    file.begin();
}

// Which of the other groups have finished (their rows in and their indexes sorted, or failed),
// as the copy's thread waits for the first of them.
struct GroupsFinished {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<bool> finished;

    void finish(size_t g)
    {
        {
            const std::lock_guard<std::mutex> held(lock);
            finished[g] = true;
        }
        changed.notify_all();
    }
    // The first finished of the groups not yet taken.
    size_t next(std::vector<bool>& taken)
    {
        std::unique_lock<std::mutex> held(lock);
        size_t found = 0;
        changed.wait(held, [&] {
            for (size_t g = 1; g < finished.size(); ++g)
                if (finished[g] && !taken[g]) {
                    found = g;
                    return true;
                }
            return false;
        });
        taken[found] = true;
        return found;
    }
};

// Writes the rows that travel in bulk into the copy, straight into the file (a new one that nothing
// else reads until it is checked), then its indexes, each other group's made in its own file on its
// own thread: the copy sorts its own group's indexes while the others still stream in or sort
// theirs, and takes each other group's tables as soon as that group is finished. Touches nothing
// but the copy's own streams and files: each database's runs in a thread of its own, and so does
// each of its other groups of tables.
void loadServerCopy(ServerCopy& sc)
{
    if (!sc.link)
        return;
    const std::vector<QString> parts = createGroupFiles(sc);
    std::vector<qint64> rows(sc.groups.size(), 0);
    std::vector<std::exception_ptr> failures(sc.groups.size());
    GroupsFinished finished;
    finished.finished.assign(sc.groups.size(), false);
    {
        std::vector<std::thread> others;
        const JoinOnExit join{others};
        for (size_t g = 1; g < sc.groups.size(); ++g)
            others.emplace_back([&, g] {
                try {
                    bulk::FileWriter file(parts[g - 1], kPartCacheMegabytes);
                    for (const size_t i : sc.groups[g])
                        file.exec(schema::createTableSql(*sc.copied[i].first, Dialect::SQLite));
                    rows[g] = loadGroup(sc, *sc.groupLinks[g - 1], sc.groups[g], file.handle());
                    // The indexes are sorted in half the file's memory, the other half kept of its
                    // pages: the backup of a large office holds no more than while the rows came.
                    file.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kPartCacheMegabytes * 512));
                    for (const QString& index : indexesOfGroup(sc, g))
                        file.exec(index);
                    file.commit();
                } catch (...) {  // a thread's top: its failure goes on from the thread that joins it
                    failures[g] = std::current_exception();
                }
                finished.finish(g);
            });
        bulk::FileWriter file(sc.to, kCopyCacheMegabytes);
        try {
            rows[0] = sc.groups.empty() ? 0 : loadGroup(sc, *sc.link, sc.groups[0], file.handle());
            // The other groups' tables are empty in the copy: their indexes there cost nothing yet.
            for (const QString& index : sc.indexes)
                file.exec(index);
            std::vector<bool> taken(sc.groups.size(), false);
            for (size_t n = 1; n < sc.groups.size(); ++n) {
                const size_t g = finished.next(taken);
                // A group that failed stops the copy: what failed is said once every thread is joined.
                if (failures[g])
                    break;
                moveGroupIntoCopy(file, sc, parts[g - 1], g);
            }
        } catch (...) {  // held beside the other groups': every thread is joined first
            failures[0] = std::current_exception();
        }
        for (std::thread& t : others)
            t.join();
        for (const std::exception_ptr& f : failures)
            if (f)
                std::rethrow_exception(f);
        file.commit();
    }
    for (const QString& part : parts)
        QFile::remove(part);
    for (const qint64 n : rows)
        sc.out.rows += n;
    sc.link.reset();
    sc.groupLinks.clear();
}

// Checks a copy of an embedded database as the engine reads it, and counts what it holds.
BackedUpDatabase checkCopy(const Reader& r, const QString& copyFile)
{
    BackedUpDatabase out;
    out.source = r.database->source;
    out.location = r.database->location;
    Connection copy;
    openDatabaseFile(copy, copyFile);
    const QString verdict = copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (verdict != QLatin1String("ok"))
        throw DbError(QStringLiteral("The backup copy of %1 is damaged: %2").arg(out.location, verdict));
    const QStringList tables = copy.tableNames();
    if (!r.tables.isEmpty() && upper(tables) != upper(r.tables))
        throw DbError(QStringLiteral("The backup copy does not hold the tables of %1.").arg(out.location));
    for (const QString& t : tables) {
        if (!isIdentifier(t))
            continue;
        ++out.tables;
        out.rows += copy.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong();
    }
    return out;
}

QStringList noteOf(const std::vector<BackedUpDatabase>& held, const QStringList& leftOut)
{
    QStringList note{QString::fromLatin1(kBackupTitle),
                     QStringLiteral("Made %1.").arg(QDateTime::currentDateTime().toString(Qt::ISODate)), QString()};
    for (const BackedUpDatabase& d : held)
        note << QStringLiteral("%1: the data source %2, %3 tables, %4 rows, from %5")
                    .arg(memberName(d.source), schema::dsnName(d.source))
                    .arg(d.tables)
                    .arg(d.rows)
                    .arg(d.location);
    if (!leftOut.isEmpty()) {
        note << QString() << QStringLiteral("Not in the backup (no part of this program's databases):");
        note << leftOut;
    }
    return note;
}

void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace {
std::vector<BackedUpDatabase> backupOfficeInto(const std::vector<OfficeDatabase>& databases, const QString& destination);
}

std::vector<BackedUpDatabase> backupOffice(const std::vector<OfficeDatabase>& databases, const QString& destination)
{
    platform::keepFewMemoryPools();
    try {
        return backupOfficeInto(databases, destination);
    } catch (const DbError& e) {
        // A full disk is said as a save says it: what became of the backup, and what to do.
        // (A writer that lost the system's words, "Unknown error", is known by the disk it left.)
        // The copies are gone by now, and the room they took is free again: a write that failed
        // where the disk has less room than the databases take failed for the room.
        const QString text = e.description();
        const QString folder = QFileInfo(destination).absolutePath();
        qint64 needed = 16LL << 20;
        for (const OfficeDatabase& d : databases)
            if (QFileInfo(d.location).isFile())
                needed += QFileInfo(d.location).size();
        const bool writeFailed = text.startsWith(QLatin1String("Cannot write the backup"));
        if (!text.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) &&
            !text.contains(QLatin1String("Disk quota exceeded"), Qt::CaseInsensitive) &&
            !text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive) && freeSpaceIn(folder) >= (1 << 20) &&
            !(writeFailed && freeSpaceIn(folder) < needed))
            throw;
        throw DbError(QStringLiteral("The backup cannot be written: the disk that holds %1 is full. No backup was made "
                                     "(a backup that was there is as it was). Make room on that disk, or choose a "
                                     "folder on another one, then back up again.")
                          .arg(QDir::toNativeSeparators(folder)),
                      QString(), text);
    }
}

namespace {

// Refuses a destination the backup cannot be written to; answers its folder.
QString checkDestination(const QString& destination)
{
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("The folder of %1 does not exist.").arg(destination));
    if (QFileInfo(destination).isDir())
        throw DbError(QStringLiteral("%1 is a folder: name a file for the backup.").arg(destination));
    // The databases are copied beside the destination, and a connection cannot carry every path.
    if (const auto reason = unsafeConnectionValue(folder))
        throw DbError(QStringLiteral("The backup cannot be written into %1: the path %2. Choose a folder without it.")
                          .arg(QDir::toNativeSeparators(folder), *reason));
    return folder;
}

// A connection to each database, of a kind the backup reads; none writes over the destination.
void openReaders(std::vector<Reader>& readers, const std::vector<OfficeDatabase>& databases, const QString& destination)
{
    QStringList liveFiles;
    for (size_t i = 0; i < databases.size(); ++i) {
        Reader& r = readers[i];
        r.database = &databases[i];
        r.conn = std::make_unique<Connection>();
        r.conn->open(databases[i].connection);
        if (r.conn->dialect() == Dialect::SQLite) {
            r.file = databaseFileOf(*r.conn);
            liveFiles << r.file;
        } else if (r.conn->dialect() != Dialect::PostgreSQL) {
            throw DbError(
                QStringLiteral("The database %1 is of a kind the backup cannot read.").arg(databases[i].location));
        }
    }
    if (const auto why = overwritesLiveDatabase(destination, liveFiles))
        throw DbError(QStringLiteral("Cannot overwrite a database of the office: %1").arg(*why));
}

// Copies every database, as its read sees it, into the work folder; answers the servers' copies,
// counted. The databases are let go once every one is copied.
std::vector<BackedUpDatabase> copyEveryDatabase(std::vector<Reader>& readers, const PartialFolder& work,
                                                QStringList& leftOut)
{
    std::vector<std::unique_ptr<ServerCopy>> serverCopies;
    for (Reader& r : readers) {
        const QString to = work.file(memberName(r.database->source));
        if (r.conn->dialect() == Dialect::SQLite) {
            copyHeldFile(r, to);
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            serverCopies.push_back(prepareServerCopy(r, to, leftOut));
        }
    }
    // The servers' databases stream in side by side, each into its own file.
    {
        std::vector<std::exception_ptr> failures(serverCopies.size());
        std::vector<std::thread> loads;
        for (size_t i = 0; i < serverCopies.size(); ++i)
            loads.emplace_back([&, i] {
                try {
                    loadServerCopy(*serverCopies[i]);
                } catch (...) {  // a thread's top: its failure goes on from the thread that joins it
                    failures[i] = std::current_exception();
                }
            });
        for (std::thread& t : loads)
            t.join();
        for (const std::exception_ptr& f : failures)
            if (f)
                std::rethrow_exception(f);
    }
    std::vector<BackedUpDatabase> held;
    for (const auto& sc : serverCopies)
        held.push_back(sc->out);
    // Every database is copied: the others' saves go on.
    for (Reader& r : readers) {
        r.end();
        r.conn->close();
    }
    return held;
}

// Checks every copy and packs it, each on a thread of its own, then writes the archive of them,
// with its note, into the work folder: a copy of an embedded database is put to the engine's
// integrity check and counted; a copy of a server's database, written by this program with its
// indexes made from its rows once they were in and its rows counted as they came, to the engine's
// quick check of every page (the restore puts every copy to the whole integrity check again).
// Nothing is moved into place until every check has said that its copy is whole. Answers what the
// archive holds.
std::vector<BackedUpDatabase> checkAndArchive(const std::vector<Reader>& readers, const PartialFolder& work,
                                              const std::vector<BackedUpDatabase>& held, const QStringList& leftOut)
{
    const size_t n = readers.size();
    std::vector<BackedUpDatabase> checked(n);
    std::vector<PackedMember> members(n);
    std::vector<std::exception_ptr> failures(n);
    // The embedded databases' copies through the program's own connections, on this thread.
    for (size_t i = 0; i < n; ++i)
        if (!readers[i].file.isEmpty())
            checked[i] = checkCopy(readers[i], work.file(memberName(readers[i].database->source)));
    {
        std::vector<std::thread> checks;
        const JoinOnExit join{checks};
        for (size_t i = 0; i < n; ++i)
            checks.emplace_back([&, i] {
                try {
                    const Reader& r = readers[i];
                    const QString name = memberName(r.database->source);
                    const QString copy = work.file(name);
                    if (!r.file.isEmpty()) {
                        members[i] = packMember(name, copy, copy + QStringLiteral(".zip"));
                        return;
                    }
                    for (const BackedUpDatabase& d : held)
                        if (d.source == r.database->source)
                            checked[i] = d;
                    // Both only read the copy: it is checked while it is packed.
                    QString verdict;
                    std::exception_ptr checkFailure;
                    std::thread check([&] {
                        try {
                            verdict = bulk::FileReader(copy).quickCheck();
                        } catch (...) {  // a thread's top: its failure goes on from the thread that joins it
                            checkFailure = std::current_exception();
                        }
                    });
                    {
                        // The check reads the copy the packing reads: it ends before either failure goes on.
                        const auto joinCheck = qScopeGuard([&] { check.join(); });
                        members[i] = packMember(name, copy, copy + QStringLiteral(".zip"));
                    }
                    if (checkFailure)
                        std::rethrow_exception(checkFailure);
                    if (verdict != QLatin1String("ok"))
                        throw DbError(QStringLiteral("The backup copy of %1 is damaged: %2")
                                          .arg(r.database->location, verdict));
                } catch (...) {  // a thread's top: its failure goes on from the thread that joins it
                    failures[i] = std::current_exception();
                }
            });
    }
    for (const std::exception_ptr& f : failures)
        if (f)
            std::rethrow_exception(f);
    writeArchive(work.file(QStringLiteral("backup.zip")),
                 noteOf(checked, leftOut).join(QLatin1Char('\n')).append(QLatin1Char('\n')).toUtf8(), members);
    return checked;
}

std::vector<BackedUpDatabase> backupOfficeInto(const std::vector<OfficeDatabase>& databases, const QString& destination)
{
    removeAbandonedBackups();
    if (databases.empty())
        throw DbError(QStringLiteral("There is no database to back up."));
    const QString folder = checkDestination(destination);
    std::vector<Reader> readers(databases.size());
    openReaders(readers, databases, destination);
    PartialFolder work(partialPath(destination));
    QStringList leftOut;
    beginReadingAtOneMoment(readers);
    const std::vector<BackedUpDatabase> held = copyEveryDatabase(readers, work, leftOut);
    std::vector<BackedUpDatabase> checked = checkAndArchive(readers, work, held, leftOut);
    const QString archive = work.file(QStringLiteral("backup.zip"));
    ::chmod(QFile::encodeName(archive).constData(), modeIn(folder, 0600, 0660));
    syncFile(archive);
    replaceWith(archive, destination);
    return checked;
}
}  // namespace

void setServerRowsInBulk(bool bulk)
{
    gServerRowsInBulk = bulk;
}

void setServerRestoreStaged(bool staged)
{
    gServerRestoreStaged = staged;
}

void setServerTablesInGroupsFrom(qint64 pages)
{
    gPagesForGroups = pages;
}

}  // namespace db
