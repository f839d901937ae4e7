#include "platform/db/backup_checks.h"

#include "platform/db/db.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace db {

// Named apart: the files of a folder are compiled together, and these names are common.
namespace backup_reading {

std::optional<qint64>& freeSpaceForTests()
{
    static std::optional<qint64> bytes;
    return bytes;
}

// The most bytes a value of a column without a width may hold: far more than any note or code an
// office types, and little enough that a page of rows read at once stays within memory.
constexpr qint64 kLongValueBytes = 1024 * 1024;

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A read-only connection of the engine's own library: nothing a file holds runs in it (its
// schema is not trusted), and no value longer than the limit set is ever read into memory.
struct DatabaseReader {
    sqlite3* db = nullptr;
    ~DatabaseReader()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }
    void limit(qint64 bytes)
    {
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<qint64>(bytes, 1000000000)));
    }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

class ReadFailed {
public:
    explicit ReadFailed(QString why, bool tooBig = false) : why(std::move(why)), tooBig(tooBig) {}
    QString why;
    bool tooBig;
};

QString columnText(sqlite3_stmt* s, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(s, i)) : QString();
}

// Runs `sql` with `params` (texts) and hands each row to `take`, which answers false to stop.
void each(DatabaseReader& r, const QString& sql, const QStringList& params,
          const std::function<bool(sqlite3_stmt*)>& take)
{
    Statement st;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(r.db, text.constData(), static_cast<int>(text.size()), &st.stmt, nullptr) != SQLITE_OK)
        throw ReadFailed(r.error(), sqlite3_errcode(r.db) == SQLITE_TOOBIG);
    std::vector<QByteArray> bound;
    for (int i = 0; i < params.size(); ++i) {
        bound.push_back(params[i].toUtf8());
        sqlite3_bind_text(st.stmt, i + 1, bound.back().constData(), static_cast<int>(bound.back().size()),
                          SQLITE_STATIC);
    }
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            throw ReadFailed(r.error(), rc == SQLITE_TOOBIG || sqlite3_errcode(r.db) == SQLITE_TOOBIG);
        if (!take(st.stmt))
            return;
    }
}

qint64 number(DatabaseReader& r, const QString& sql, const QStringList& params = {})
{
    qint64 n = 0;
    each(r, sql, params, [&](sqlite3_stmt* s) {
        n = sqlite3_column_int64(s, 0);
        return false;
    });
    return n;
}

QString upperType(const schema::Column& c)
{
    return c.type.trimmed().toUpper();
}

// The bytes a value of the column may hold as the engine stores it (UTF-8: four at most a
// character).
qint64 byteBound(const schema::Column& c)
{
    const QString type = upperType(c);
    if (c.width() > 0)
        return 4LL * c.width();
    if (type == QLatin1String("DATE") || type == QLatin1String("TIMESTAMP"))
        return 64;
    return kLongValueBytes;
}

// An expression that names what is wrong with the column's value in a row, or is NULL when
// nothing is. Evaluated in order, so that a value is measured only once its type is known.
QString verdictOf(const schema::Column& c)
{
    const QString col = quoted(c.name);
    const QString type = upperType(c);
    QStringList whens;
    const auto when = [&](const QString& test, const QString& verdict) {
        whens << QStringLiteral("WHEN %1 THEN '%2'").arg(test, verdict);
    };
    const auto range = [&](const char* low, const char* high) {
        when(QStringLiteral("typeof(%1) NOT IN ('integer', 'null')").arg(col), QStringLiteral("type"));
        when(QStringLiteral("%1 < %2 OR %1 > %3").arg(col, QLatin1String(low), QLatin1String(high)),
             QStringLiteral("range"));
    };
    if (type == QLatin1String("SMALLINT")) {
        range("-32768", "32767");
    } else if (type == QLatin1String("INTEGER")) {
        range("-2147483648", "2147483647");
    } else if (type == QLatin1String("BIGINT")) {
        when(QStringLiteral("typeof(%1) NOT IN ('integer', 'null')").arg(col), QStringLiteral("type"));
    } else if (type == QLatin1String("DOUBLE PRECISION") || type == QLatin1String("REAL") ||
               type.startsWith(QLatin1String("NUMERIC"))) {
        when(QStringLiteral("typeof(%1) NOT IN ('integer', 'real', 'null')").arg(col), QStringLiteral("type"));
    } else if (type == QLatin1String("DATE") || type == QLatin1String("TIMESTAMP")) {
        when(QStringLiteral("typeof(%1) NOT IN ('text', 'null')").arg(col), QStringLiteral("type"));
        when(QStringLiteral("%1 IS NOT NULL AND (length(%1) > 40 OR %1 NOT GLOB "
                            "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*')")
                 .arg(col),
             QStringLiteral("date"));
    } else {
        if (type.startsWith(QLatin1String("VARCHAR")) || type == QLatin1String("TEXT"))
            when(QStringLiteral("typeof(%1) NOT IN ('text', 'null')").arg(col), QStringLiteral("type"));
        if (c.width() > 0)
            when(QStringLiteral("length(%1) > %2").arg(col).arg(c.width()), QStringLiteral("width"));
        when(QStringLiteral("typeof(%1) IN ('text', 'blob') AND instr(CAST(%1 AS BLOB), X'00') > 0").arg(col),
             QStringLiteral("nul"));
    }
    return QStringLiteral("CASE %1 END").arg(whens.join(QLatin1Char(' ')));
}

QString describedVerdict(const QString& verdict, const schema::Column& c)
{
    if (verdict == QLatin1String("type"))
        return QStringLiteral("a value that is not of the column's type %1").arg(c.type);
    if (verdict == QLatin1String("range"))
        return QStringLiteral("a number beyond what the column's type %1 holds").arg(c.type);
    if (verdict == QLatin1String("date"))
        return QStringLiteral("a value that is no date");
    if (verdict == QLatin1String("width"))
        return QStringLiteral("a text longer than the column's %1 characters").arg(c.width());
    if (verdict == QLatin1String("nul"))
        return QStringLiteral("a text with the character U+0000 (NUL), which a database cannot keep: everything "
                              "after it would be lost");
    return verdict;
}

// The first row of the table whose values one of `columns` refuses, as "holds ... in the column C
// of the table T (in the row KEY = ...)"; nothing when every row passes.
std::optional<QString> firstRefusedValue(DatabaseReader& r, const schema::Table& t, const std::vector<const schema::Column*>& columns)
{
    qint64 bound = 64;
    for (const schema::Column* c : columns)
        bound = std::max(bound, byteBound(*c));
    r.limit(bound + 1);
    QStringList keys;
    for (const QString& k : t.key)
        keys << QStringLiteral("quote(substr(%1, 1, 40))").arg(quoted(k));
    QStringList verdicts;
    QStringList any;
    for (size_t i = 0; i < columns.size(); ++i) {
        verdicts << verdictOf(*columns[i]) + QStringLiteral(" AS v%1").arg(i);
        any << QStringLiteral("v%1 IS NOT NULL").arg(i);
    }
    const QString sql = QStringLiteral("SELECT * FROM (SELECT %1%2 FROM %3) WHERE %4 LIMIT 1")
                            .arg(keys.isEmpty() ? QString() : keys.join(QStringLiteral(", ")) + QStringLiteral(", "),
                                 verdicts.join(QStringLiteral(", ")), quoted(t.name), any.join(QStringLiteral(" OR ")));
    std::optional<QString> found;
    try {
        each(r, sql, {}, [&](sqlite3_stmt* s) {
            QStringList where;
            for (int k = 0; k < keys.size(); ++k)
                where << QStringLiteral("%1 = %2").arg(t.key[k], columnText(s, k));
            for (size_t i = 0; i < columns.size(); ++i) {
                const int at = static_cast<int>(keys.size() + i);
                if (sqlite3_column_type(s, at) == SQLITE_NULL)
                    continue;
                found = QStringLiteral("holds %3 in the column %1 of the table %2%4")
                            .arg(columns[i]->name, t.name, describedVerdict(columnText(s, at), *columns[i]),
                                 where.isEmpty() ? QString()
                                                 : QStringLiteral(" (in the row %1)").arg(where.join(QStringLiteral(", "))));
                break;
            }
            return false;
        });
    } catch (const ReadFailed& e) {
        if (!e.tooBig)
            throw;
        // A value longer than any of the table's columns takes: named by its column, each read
        // within its own bound.
        if (columns.size() > 1) {
            for (const schema::Column* c : columns)
                if (auto why = firstRefusedValue(r, t, {c}))
                    return why;
        }
        return QStringLiteral("holds a value of more than %3 bytes, more than its column takes, in the column %1 of "
                              "the table %2")
            .arg(columns.size() == 1 ? columns.front()->name : QStringLiteral("(one)"), t.name)
            .arg(bound);
    }
    return found;
}

}  // namespace backup_reading

using backup_reading::DatabaseReader;
using backup_reading::ReadFailed;

qint64 freeSpaceIn(const QString& folder)
{
    if (backup_reading::freeSpaceForTests())
        return *backup_reading::freeSpaceForTests();
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return std::numeric_limits<qint64>::max();
    const unsigned long long bytes = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    return bytes > static_cast<unsigned long long>(std::numeric_limits<qint64>::max())
               ? std::numeric_limits<qint64>::max()
               : static_cast<qint64>(bytes);
}

void setFreeSpaceForTests(std::optional<qint64> bytes)
{
    backup_reading::freeSpaceForTests() = bytes;
}

bool NotedDatabase::fromServer() const
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive);
}

std::vector<NotedDatabase> notedDatabases(const QStringList& note, QString* unread)
{
    static const QRegularExpression line(
        QStringLiteral("^([^:]+): the data source (\\S+), (\\d+) tables, (\\d+) rows, from (.*)$"));
    std::vector<NotedDatabase> out;
    for (const QString& text : note) {
        if (!text.contains(QLatin1String(": the data source ")))
            continue;
        const auto m = line.match(text);
        bool tablesOk = false;
        bool rowsOk = false;
        NotedDatabase d;
        if (m.hasMatch()) {
            d.member = m.captured(1);
            d.dsn = m.captured(2);
            d.tables = m.captured(3).toInt(&tablesOk);
            d.rows = m.captured(4).toLongLong(&rowsOk);
            d.location = m.captured(5);
        }
        if (!tablesOk || !rowsOk) {
            if (unread && unread->isEmpty())
                *unread = text;
            continue;
        }
        out.push_back(d);
    }
    return out;
}

namespace {

// A table as the file declares it.
struct HeldTable {
    QString name;
    QString sql;
};

// Why the file is no database file of the engine's, read by its first bytes; none where it is one.
std::optional<QString> whyNoDatabaseFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(f.errorString());
    if (f.size() == 0)
        return QStringLiteral("is empty: it holds no database");
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("is no database file of this program (encrypted, damaged or another program's)");
    return std::nullopt;
}

std::vector<HeldTable> heldTables(DatabaseReader& r)
{
    std::vector<HeldTable> tables;
    backup_reading::each(
        r, QStringLiteral("SELECT name, COALESCE(sql, '') FROM sqlite_master WHERE type = 'table' ORDER BY name"), {},
        [&](sqlite3_stmt* s) {
            tables.push_back({backup_reading::columnText(s, 0), backup_reading::columnText(s, 1)});
            return true;
        });
    return tables;
}

const HeldTable* heldTable(const std::vector<HeldTable>& tables, const QString& name)
{
    for (const HeldTable& h : tables)
        if (h.name.compare(name, Qt::CaseInsensitive) == 0)
            return &h;
    return nullptr;
}

// Why the database is not of this program's kind and structure version, by its marks.
std::optional<QString> whyNotMarked(DatabaseReader& r, const DatabaseMark& mark, const std::vector<HeldTable>& tables)
{
    const bool kind =
        heldTable(tables, mark.kindTable) &&
        backup_reading::number(
            r, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %1 = ?").arg(backup_reading::quoted(mark.kindTable)),
            {mark.kind}) > 0;
    if (!kind)
        return QStringLiteral("is not a database of Movrel Ombri (it has no %1 mark \"%2\")")
            .arg(mark.kindTable, mark.kind);
    const bool version =
        heldTable(tables, mark.versionTable) &&
        backup_reading::number(
            r,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VERSION = ?").arg(backup_reading::quoted(mark.versionTable)),
            {mark.version}) > 0;
    if (!version)
        return QStringLiteral("is not at the structure version %1 that this program works with").arg(mark.version);
    return std::nullopt;
}

// Why the table `h` the file holds cannot be restored as the structure's table `t`: not a table of
// rows, a column missing or computed, no numbers of its rows, a value its column refuses.
std::optional<QString> whyTableRefused(DatabaseReader& r, const schema::Table& t, const HeldTable& h)
{
    if (h.sql.trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
        return QStringLiteral("holds the table %1 as a virtual table, not as a table of rows").arg(t.name);
    // The columns as the file declares them; one whose value a formula computes is no
    // column of this program (it would compute whatever it was written to, at every read).
    QStringList present;
    QString generated;
    backup_reading::each(r, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?)"), {h.name},
                         [&](sqlite3_stmt* s) {
                             const QString name = backup_reading::columnText(s, 0);
                             const int hidden = sqlite3_column_int(s, 1);
                             if ((hidden == 2 || hidden == 3) && generated.isEmpty())
                                 generated = name;
                             present << name.toUpper();
                             return true;
                         });
    if (!generated.isEmpty())
        return QStringLiteral("holds the column %1 of the table %2 as one whose values a formula computes")
            .arg(generated, t.name);
    std::vector<const schema::Column*> columns;
    for (const schema::Column& c : t.columns) {
        if (!present.contains(c.name.toUpper()))
            return QStringLiteral("lacks the column %1 of the table %2").arg(c.name, t.name);
        columns.push_back(&c);
    }
    // The restore reads a table by its rows' numbers.
    try {
        backup_reading::number(r, QStringLiteral("SELECT rowid FROM %1 LIMIT 1").arg(backup_reading::quoted(h.name)));
    } catch (const ReadFailed&) {
        return QStringLiteral("holds the table %1 without the numbers of its rows").arg(t.name);
    }
    if (!columns.empty())
        if (auto why = backup_reading::firstRefusedValue(r, t, columns))
            return why;
    return std::nullopt;
}

// What the file holds, as the backup counted it: from a server's database, only the tables of
// the structure.
void countHeld(DatabaseReader& r, schema::DataSource source, const std::vector<HeldTable>& tables, bool fromServer,
               HeldCounts& counts)
{
    QStringList known;
    for (const schema::Table* t : schema::registry().tables(source))
        known << t->name.toUpper();
    for (const HeldTable& h : tables) {
        if (!isIdentifier(h.name) || (fromServer && !known.contains(h.name.toUpper())))
            continue;
        ++counts.tables;
        counts.rows +=
            backup_reading::number(r, QStringLiteral("SELECT COUNT(*) FROM %1").arg(backup_reading::quoted(h.name)));
    }
}

}  // namespace

std::optional<QString> whyNotRestorable(schema::DataSource source, const QString& file,
                                        const std::optional<DatabaseMark>& mark, bool fromServer, HeldCounts& counts)
{
    counts = {};
    if (auto why = whyNoDatabaseFile(file))
        return why;
    DatabaseReader r;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &r.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return QStringLiteral("cannot be opened as a database: %1").arg(r.error());
    // Nothing the file declares runs: no function its views or triggers name, no writing of its
    // own schema.
    sqlite3_db_config(r.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(r.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    r.limit(backup_reading::kLongValueBytes + 1);
    try {
        QString verdict;
        backup_reading::each(r, QStringLiteral("PRAGMA integrity_check(1)"), {}, [&](sqlite3_stmt* s) {
            verdict = backup_reading::columnText(s, 0);
            return false;
        });
        if (verdict != QLatin1String("ok"))
            return QStringLiteral("fails the database engine's integrity check: %1").arg(verdict.left(200));
        const std::vector<HeldTable> tables = heldTables(r);
        if (mark)
            if (auto why = whyNotMarked(r, *mark, tables))
                return why;
        for (const schema::Table* t : schema::registry().tables(source)) {
            const HeldTable* h = heldTable(tables, t->name);
            if (!h)
                return QStringLiteral("lacks the table %1 of this program's databases").arg(t->name);
            if (auto why = whyTableRefused(r, *t, *h))
                return why;
            r.limit(backup_reading::kLongValueBytes + 1);
        }
        countHeld(r, source, tables, fromServer, counts);
    } catch (const ReadFailed& e) {
        return QStringLiteral("cannot be read as a database: %1").arg(e.why);
    }
    return std::nullopt;
}

QString visibleText(const QString& line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029 ||
            (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            out += QStringLiteral("<U+%1>").arg(QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            out += c;
    }
    return out;
}

}  // namespace db
