#include "platform/db/backup_checks.h"

#include "platform/db/db.h"
#include "platform/db/db_embedded.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace db {

// Named apart: the files of a folder are compiled together, and these names are common.
namespace backup_reading {

std::optional<qint64>& freeSpaceForTests()
{
    static std::optional<qint64> bytes;
    return bytes;
}

std::optional<qint64>& bytesAThreadForTests()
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
    explicit ReadFailed(QString reason, bool tooLong = false) : why(std::move(reason)), tooBig(tooLong) {}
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

// What a column's values are checked for, by its type.
enum class ValueKind {
    SmallInt,  // an integer within -32768 .. 32767
    Int,       // an integer within -2147483648 .. 2147483647
    BigInt,    // an integer
    Number,    // an integer or a real
    Date,      // a text that begins as a date does
    Text,      // a text (VARCHAR, TEXT), within its width, without a NUL
    Other,     // any value, within its width, without a NUL
};

ValueKind kindOf(const schema::Column& c)
{
    const QString type = upperType(c);
    if (type == QLatin1String("SMALLINT"))
        return ValueKind::SmallInt;
    if (type == QLatin1String("INTEGER"))
        return ValueKind::Int;
    if (type == QLatin1String("BIGINT"))
        return ValueKind::BigInt;
    if (type == QLatin1String("DOUBLE PRECISION") || type == QLatin1String("REAL") ||
        type.startsWith(QLatin1String("NUMERIC")))
        return ValueKind::Number;
    if (type == QLatin1String("DATE") || type == QLatin1String("TIMESTAMP"))
        return ValueKind::Date;
    if (type.startsWith(QLatin1String("VARCHAR")) || type == QLatin1String("TEXT"))
        return ValueKind::Text;
    return ValueKind::Other;
}

// What is wrong with a value, in the order in which a value is measured: its type first, then
// what its type allows.
enum class Verdict { None, Type, Range, Date, ServerDate, Width, Nul };

// The characters of a text as the engine's length() counts them: up to the first NUL, a
// character being a byte that does not continue one begun before it.
qint64 charactersOf(const unsigned char* z, qint64 bytes)
{
    qint64 n = 0;
    for (qint64 i = 0; i < bytes && z[i] != 0;) {
        const unsigned char c = z[i++];
        if (c >= 0xC0)
            while (i < bytes && (z[i] & 0xC0) == 0x80)
                ++i;
        ++n;
    }
    return n;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A text that begins as YYYY-MM-DD does.
bool beginsAsDate(const unsigned char* z, qint64 bytes)
{
    if (bytes < 10)
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(z[i]))
            return false;
    return z[4] == '-' && z[7] == '-';
}

struct ColumnCheck {
    const schema::Column* column;
    ValueKind kind;
    int width;
    bool serverForm = false;  // a date or time stamp as a server takes it
};

// A date ("yyyy-MM-dd") or a time stamp ("yyyy-MM-dd hh:mm:ss", ".zzz" after it) as the embedded
// files write them and a server's copy takes them.
bool inServerForm(const unsigned char* z, qint64 bytes, bool day)
{
    if (!beginsAsDate(z, bytes))
        return false;
    if (day)
        return bytes == 10;
    if (bytes != 19 && bytes != 23)
        return false;
    for (int i : {11, 12, 14, 15, 17, 18})
        if (!isDigit(z[i]))
            return false;
    if (z[10] != ' ' || z[13] != ':' || z[16] != ':')
        return false;
    return bytes == 19 || (z[19] == '.' && isDigit(z[20]) && isDigit(z[21]) && isDigit(z[22]));
}

// What is wrong with the value at `i` of the row `s` stands on, for the column `c` (`utf8`: the
// database keeps its texts as UTF-8, so a text's bytes are those the engine's own functions see).
Verdict verdictOfValue(sqlite3_stmt* s, int i, const ColumnCheck& c, bool utf8)
{
    const int type = sqlite3_column_type(s, i);
    if (type == SQLITE_NULL)
        return Verdict::None;
    switch (c.kind) {
    case ValueKind::SmallInt:
    case ValueKind::Int: {
        if (type != SQLITE_INTEGER)
            return Verdict::Type;
        const qint64 v = sqlite3_column_int64(s, i);
        const qint64 bound = c.kind == ValueKind::SmallInt ? 32767 : 2147483647;
        return v < -bound - 1 || v > bound ? Verdict::Range : Verdict::None;
    }
    case ValueKind::BigInt:
        return type == SQLITE_INTEGER ? Verdict::None : Verdict::Type;
    case ValueKind::Number:
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT ? Verdict::None : Verdict::Type;
    case ValueKind::Date: {
        if (type != SQLITE_TEXT)
            return Verdict::Type;
        const auto* z = sqlite3_column_text(s, i);
        const qint64 bytes = sqlite3_column_bytes(s, i);
        // An empty text is none to a server.
        if (c.serverForm && std::all_of(z, z + bytes, [](unsigned char ch) { return ch == ' '; }))
            return Verdict::None;
        if (c.serverForm)
            return inServerForm(z, bytes, upperType(*c.column) == QLatin1String("DATE")) ? Verdict::None
                                                                                          : Verdict::ServerDate;
        return charactersOf(z, bytes) > 40 || !beginsAsDate(z, bytes) ? Verdict::Date : Verdict::None;
    }
    case ValueKind::Text:
    case ValueKind::Other:
        break;
    }
    if (c.kind == ValueKind::Text && type != SQLITE_TEXT)
        return Verdict::Type;
    // A NUL is looked for in the bytes as the file keeps them; a width in characters.
    bool nul = false;
    const unsigned char* z = nullptr;
    qint64 bytes = 0;
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        z = static_cast<const unsigned char*>(sqlite3_column_blob(s, i));
        bytes = sqlite3_column_bytes(s, i);
        nul = z && std::memchr(z, 0, static_cast<size_t>(bytes)) != nullptr;
    }
    if (c.width > 0) {
        if (type == SQLITE_TEXT) {
            if (!utf8) {
                z = sqlite3_column_text(s, i);
                bytes = sqlite3_column_bytes(s, i);
            }
            // Never fewer bytes than characters: counted only when the bytes exceed the width.
            if (bytes > c.width && charactersOf(z, bytes) > c.width)
                return Verdict::Width;
        } else if (type == SQLITE_BLOB) {
            if (bytes > c.width)
                return Verdict::Width;
        } else {
            // A number, by the characters of its text (all of them ASCII).
            sqlite3_column_text(s, i);
            if (sqlite3_column_bytes(s, i) > c.width)
                return Verdict::Width;
        }
    }
    return nul ? Verdict::Nul : Verdict::None;
}

QString describedVerdict(Verdict verdict, const schema::Column& c)
{
    switch (verdict) {
    case Verdict::Type:
        return QStringLiteral("a value that is not of the column's type %1").arg(c.type);
    case Verdict::Range:
        return QStringLiteral("a number beyond what the column's type %1 holds").arg(c.type);
    case Verdict::Date:
        return QStringLiteral("a value that is no date");
    case Verdict::ServerDate:
        return upperType(c) == QLatin1String("DATE")
                   ? QStringLiteral("a value that is no date as a server keeps one (a date with a time of day, "
                                    "which the column does not keep, or a text that is no date)")
                   : QStringLiteral("a value that is no date and time as a server keeps one");
    case Verdict::Width:
        return QStringLiteral("a text longer than the column's %1 characters").arg(c.width());
    case Verdict::Nul:
        return QStringLiteral("a text with the character U+0000 (NUL), which a database cannot keep: everything "
                              "after it would be lost");
    case Verdict::None:
        break;
    }
    return {};
}

// Whether the database keeps its texts as UTF-8.
bool keepsUtf8(DatabaseReader& r)
{
    QString encoding;
    each(r, QStringLiteral("PRAGMA encoding"), {}, [&](sqlite3_stmt* s) {
        encoding = columnText(s, 0);
        return false;
    });
    return encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

// The key of the row `s` stands on, as "KEY = 'value'" with each value's first 40 characters
// quoted as the engine quotes them.
QString keyOfRow(DatabaseReader& r, sqlite3_stmt* s, const schema::Table& t, const std::vector<int>& keyAt)
{
    Statement q;
    if (sqlite3_prepare_v2(r.db, "SELECT quote(substr(?1, 1, 40))", -1, &q.stmt, nullptr) != SQLITE_OK)
        throw ReadFailed(r.error());
    QStringList where;
    for (size_t k = 0; k < keyAt.size(); ++k) {
        sqlite3_reset(q.stmt);
        sqlite3_bind_value(q.stmt, 1, sqlite3_column_value(s, keyAt[k]));
        if (sqlite3_step(q.stmt) != SQLITE_ROW)
            throw ReadFailed(r.error(), sqlite3_errcode(r.db) == SQLITE_TOOBIG);
        where << QStringLiteral("%1 = %2").arg(t.key[static_cast<qsizetype>(k)], columnText(q.stmt, 0));
    }
    return where.join(QStringLiteral(", "));
}

// The first row of the table whose values one of `columns` refuses, as "holds ... in the column C
// of the table T (in the row KEY = ...)"; nothing when every row passes (`rows` then holds how
// many rows it read). Each value is read within the largest bound of the columns' (byteBound):
// a longer one fails the read, and is named by its column.
std::optional<QString> firstRefusedValue(DatabaseReader& r, const schema::Table& t,
                                         const std::vector<const schema::Column*>& columns, bool utf8, qint64* rows,
                                         bool serverForm = false)
{
    qint64 bound = 64;
    for (const schema::Column* c : columns)
        bound = std::max(bound, byteBound(*c));
    r.limit(bound + 1);
    // The columns read: those checked, then each column of the key that is not among them.
    QStringList names;
    std::vector<ColumnCheck> checks;
    for (const schema::Column* c : columns) {
        names << quoted(c->name);
        checks.push_back({c, kindOf(*c), c->width(), serverForm});
    }
    std::vector<int> keyAt;
    for (const QString& k : t.key) {
        int at = -1;
        for (size_t i = 0; i < columns.size() && at < 0; ++i)
            if (columns[i]->name.compare(k, Qt::CaseInsensitive) == 0)
                at = static_cast<int>(i);
        if (at < 0) {
            at = static_cast<int>(names.size());
            names << quoted(k);
        }
        keyAt.push_back(at);
    }
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), quoted(t.name)).toUtf8();
    try {
        Statement st;
        if (sqlite3_prepare_v2(r.db, sql.constData(), static_cast<int>(sql.size()), &st.stmt, nullptr) != SQLITE_OK)
            throw ReadFailed(r.error(), sqlite3_errcode(r.db) == SQLITE_TOOBIG);
        qint64 read = 0;
        for (;;) {
            const int rc = sqlite3_step(st.stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw ReadFailed(r.error(), rc == SQLITE_TOOBIG || sqlite3_errcode(r.db) == SQLITE_TOOBIG);
            ++read;
            for (size_t i = 0; i < checks.size(); ++i) {
                const Verdict v = verdictOfValue(st.stmt, static_cast<int>(i), checks[i], utf8);
                if (v == Verdict::None)
                    continue;
                const QString where = keyOfRow(r, st.stmt, t, keyAt);
                return QStringLiteral("holds %3 in the column %1 of the table %2%4")
                    .arg(checks[i].column->name, t.name, describedVerdict(v, *checks[i].column),
                         where.isEmpty() ? QString() : QStringLiteral(" (in the row %1)").arg(where));
            }
        }
        if (rows)
            *rows = read;
    } catch (const ReadFailed& e) {
        if (!e.tooBig)
            throw;
        // A value longer than any of the table's columns takes: named by its column, each read
        // within its own bound.
        if (columns.size() > 1) {
            for (const schema::Column* c : columns)
                if (auto why = firstRefusedValue(r, t, {c}, utf8, nullptr))
                    return why;
        }
        return QStringLiteral("holds a value of more than %3 bytes, more than its column takes, in the column %1 of "
                              "the table %2")
            .arg(columns.size() == 1 ? columns.front()->name : QStringLiteral("(one)"), t.name)
            .arg(bound);
    }
    return std::nullopt;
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

qint64 mostBytesOfRows(schema::DataSource source, qint64 rows)
{
    // A value as the engine keeps it, within what the check lets it hold: a number in eight
    // bytes, a date as its text, a text of a width in four bytes a character, any other within
    // the bound it is read by; each with the byte of its header that says its kind and size.
    const auto stored = [](const schema::Column& c) -> qint64 {
        switch (backup_reading::kindOf(c)) {
        case backup_reading::ValueKind::SmallInt:
        case backup_reading::ValueKind::Int:
        case backup_reading::ValueKind::BigInt:
        case backup_reading::ValueKind::Number: return 8 + 9;
        default: return backup_reading::byteBound(c) + 9;
        }
    };
    // A row: its values, its key and the place of its cell; and for each index of its table (and
    // the key of a table keyed otherwise than by its row's number) an entry of the values it
    // indexes and the key. The widest of the source's rows with its entries.
    qint64 widest = 0;
    for (const schema::Table* t : schema::registry().tables(source)) {
        const auto bytesOf = [&](const QStringList& names) {
            qint64 bytes = 32;
            for (const schema::Column& c : t->columns)
                if (names.contains(c.name, Qt::CaseInsensitive))
                    bytes += stored(c);
            return bytes;
        };
        QStringList all;
        for (const schema::Column& c : t->columns)
            all << c.name;
        qint64 row = bytesOf(all);
        if (!t->key.isEmpty())
            row += bytesOf(t->key);
        for (const schema::Index* i : schema::registry().indexes(source))
            if (i->table.compare(t->name, Qt::CaseInsensitive) == 0)
                row += bytesOf(i->columns + t->key);
        widest = std::max(widest, row);
    }
    // Pages half full at the worst, after the splits a tree makes; the structure's tables and
    // indexes, and the pages the engine keeps free after a delete, in the margin.
    constexpr qint64 kMargin = qint64(64) << 20;
    const qint64 most = std::numeric_limits<qint64>::max() / 4;
    if (rows < 0 || rows > most / (2 * widest))
        return most;
    return 2 * rows * widest + kMargin;
}

void setFreeSpaceForTests(std::optional<qint64> bytes)
{
    backup_reading::freeSpaceForTests() = bytes;
}

void setBytesAThreadForTests(std::optional<qint64> bytes)
{
    backup_reading::bytesAThreadForTests() = bytes;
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

// Why the table `h` the file holds cannot be restored as the structure's table `t` by its shape:
// not a table of rows, a column missing or computed, no numbers of its rows. Nothing when its
// shape is that of `t`; `columns` then holds the columns whose values are to be checked.
std::optional<QString> whyShapeRefused(DatabaseReader& r, const schema::Table& t, const HeldTable& h,
                                       std::vector<const schema::Column*>& columns)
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
    return std::nullopt;
}

QString unreadable(const ReadFailed& e)
{
    return QStringLiteral("cannot be read as a database: %1").arg(e.why);
}

// Opens the file `file` for reading only; why it cannot be, if it cannot.
std::optional<QString> openReader(DatabaseReader& r, const QString& file)
{
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &r.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return QStringLiteral("cannot be opened as a database: %1").arg(r.error());
    // Nothing the file declares runs: no function its views or triggers name, no writing of its
    // own schema.
    embedded::distrustFileSchema(r.db);
    r.limit(backup_reading::kLongValueBytes + 1);
    // The file's schema is read now, within that bound: a read of values bounds every text it
    // reads by their columns' widths, those of the schema among them.
    try {
        backup_reading::number(r, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const ReadFailed& e) {
        return unreadable(e);
    }
    return std::nullopt;
}

// One database's check, in the steps whose first refusal is its answer: the engine's integrity
// check, the mark, each table of the structure in the structure's order, then what it holds.
// The long steps (the integrity check, the values of each table) are read each on a connection
// of its own, side by side with the others.
struct DatabaseCheck {
    RestorableFile in;
    std::optional<QString> before;  // why the file is no database at all, before any step
    std::optional<QString> integrity;
    std::optional<QString> mark;
    struct TableStep {
        const schema::Table* table = nullptr;
        std::optional<QString> why;  // of its shape, or of a value
        std::vector<const schema::Column*> columns;
        qint64 rows = 0;
    };
    std::vector<TableStep> tables;
    std::optional<QString> stopped;  // a read that failed after the last table step made
    QStringList othersCounted;       // held tables outside the structure that its counts count
    std::optional<QString> counting;
    HeldCounts counts;
    bool utf8 = true;

    std::optional<QString> answer() const
    {
        if (before)
            return before;
        if (integrity)
            return integrity;
        if (mark)
            return mark;
        for (const TableStep& t : tables)
            if (t.why)
                return t.why;
        if (stopped)
            return stopped;
        return counting;
    }
};

// What can be read of the file before its long steps: its tables, mark and shape.
void readShape(DatabaseCheck& d)
{
    if ((d.before = whyNoDatabaseFile(d.in.file)))
        return;
    DatabaseReader r;
    if ((d.before = openReader(r, d.in.file)))
        return;
    try {
        d.utf8 = backup_reading::keepsUtf8(r);
        const std::vector<HeldTable> tables = heldTables(r);
        if (d.in.mark)
            if ((d.mark = whyNotMarked(r, *d.in.mark, tables)))
                return;
        for (const schema::Table* t : schema::registry().tables(d.in.source)) {
            DatabaseCheck::TableStep step;
            step.table = t;
            const HeldTable* h = heldTable(tables, t->name);
            if (!h)
                step.why = QStringLiteral("lacks the table %1 of this program's databases").arg(t->name);
            else
                step.why = whyShapeRefused(r, *t, *h, step.columns);
            const bool refused = step.why.has_value();
            d.tables.push_back(std::move(step));
            if (refused)
                return;
        }
        // What the file holds, as the backup counted it: from a server's database, only the
        // tables of the structure.
        QStringList known;
        for (const schema::Table* t : schema::registry().tables(d.in.source))
            known << t->name.toUpper();
        for (const HeldTable& h : tables) {
            if (!isIdentifier(h.name) || (d.in.fromServer && !known.contains(h.name.toUpper())))
                continue;
            if (!known.contains(h.name.toUpper()))
                d.othersCounted << h.name;
        }
    } catch (const ReadFailed& e) {
        d.stopped = unreadable(e);
    }
}

// The connections a thread of the check has opened, one to each file it has read: a connection
// reads the file's schema when it opens, and on a large structure that costs more than a table's
// values; the engine's allocator takes one lock for all threads, so every schema read anew would
// also hold up the others.
class Readers {
public:
    // A connection to `file`, opened on first use; why it cannot be, if it cannot.
    std::optional<QString> of(const QString& file, DatabaseReader*& reader)
    {
        auto it = readers_.find(file);
        if (it == readers_.end()) {
            auto opened = std::make_unique<DatabaseReader>();
            if (auto why = openReader(*opened, file))
                return why;
            it = readers_.emplace(file, std::move(opened)).first;
        }
        reader = it->second.get();
        // Each step starts from the bound a connection opens with.
        reader->limit(backup_reading::kLongValueBytes + 1);
        return std::nullopt;
    }

private:
    std::map<QString, std::unique_ptr<DatabaseReader>> readers_;
};

using Task = std::function<void(Readers&)>;

// The bytes of the databases checked that are worth a thread of their own: each thread reads the
// schema of every file it checks, which a small office's values take less time to read than.
constexpr qint64 kBytesAThread = 8LL << 20;

// Runs every task, side by side on as many threads as the machine runs and `bytes` (what the
// files checked hold) are worth; rethrows the first failure of one that is no refusal (memory),
// once all have ended.
void runSideBySide(const std::vector<Task>& tasks, qint64 bytes)
{
    const qint64 aThread = backup_reading::bytesAThreadForTests().value_or(kBytesAThread);
    const size_t worth = static_cast<size_t>(std::max<qint64>(1, bytes / std::max<qint64>(1, aThread)));
    const size_t threads =
        std::min({tasks.size(), worth, static_cast<size_t>(std::max(1, QThread::idealThreadCount()))});
    std::vector<std::exception_ptr> failures(tasks.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        Readers readers;
        for (size_t i = next++; i < tasks.size(); i = next++) {
            try {
                tasks[i](readers);
            } catch (...) {  // a task's failure, on any thread, goes on once every task has ended
                failures[i] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::thread> pool;
        for (size_t i = 1; i < threads; ++i)
            pool.emplace_back(work);
        work();
        for (std::thread& t : pool)
            t.join();
    }
    for (const std::exception_ptr& f : failures)
        if (f)
            std::rethrow_exception(f);
}

// Runs `step` on this thread's connection to the file: a read that fails answers why.
std::optional<QString> onOwnConnection(Readers& readers, const QString& file,
                                       const std::function<std::optional<QString>(DatabaseReader&)>& step)
{
    DatabaseReader* r = nullptr;
    if (auto why = readers.of(file, r))
        return why;
    try {
        return step(*r);
    } catch (const ReadFailed& e) {
        return unreadable(e);
    }
}

}  // namespace

std::vector<Restorability> whyNotRestorable(const std::vector<RestorableFile>& files)
{
    std::vector<DatabaseCheck> checks(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        checks[i].in = files[i];
        readShape(checks[i]);
    }
    // The long steps, the largest first so that none is left to run alone at the end: each
    // file's integrity check, then the values of its tables.
    std::vector<size_t> bySize(checks.size());
    for (size_t i = 0; i < checks.size(); ++i)
        bySize[i] = i;
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) {
        return QFileInfo(checks[a].in.file).size() > QFileInfo(checks[b].in.file).size();
    });
    std::vector<Task> tasks;
    for (size_t i : bySize) {
        DatabaseCheck& d = checks[i];
        if (d.before)
            continue;
        tasks.emplace_back([&d](Readers& readers) {
            d.integrity = onOwnConnection(readers, d.in.file, [](DatabaseReader& r) -> std::optional<QString> {
                QString verdict;
                backup_reading::each(r, QStringLiteral("PRAGMA integrity_check(1)"), {}, [&](sqlite3_stmt* s) {
                    verdict = backup_reading::columnText(s, 0);
                    return false;
                });
                if (verdict != QLatin1String("ok"))
                    return QStringLiteral("fails the database engine's integrity check: %1").arg(verdict.left(200));
                return std::nullopt;
            });
        });
    }
    for (size_t i : bySize) {
        DatabaseCheck& d = checks[i];
        if (d.before || d.mark)
            continue;
        for (DatabaseCheck::TableStep& t : d.tables) {
            if (t.why)
                continue;
            tasks.emplace_back([&d, &t](Readers& readers) {
                t.why = onOwnConnection(readers, d.in.file, [&](DatabaseReader& r) -> std::optional<QString> {
                    if (t.columns.empty()) {
                        t.rows = backup_reading::number(
                            r, QStringLiteral("SELECT COUNT(*) FROM %1").arg(backup_reading::quoted(t.table->name)));
                        return std::nullopt;
                    }
                    return backup_reading::firstRefusedValue(r, *t.table, t.columns, d.utf8, &t.rows, d.in.ontoServer);
                });
            });
        }
        if (!d.othersCounted.isEmpty())
            tasks.emplace_back([&d](Readers& readers) {
                d.counting = onOwnConnection(readers, d.in.file, [&](DatabaseReader& r) -> std::optional<QString> {
                    for (const QString& name : d.othersCounted) {
                        d.counts.rows += backup_reading::number(
                            r, QStringLiteral("SELECT COUNT(*) FROM %1").arg(backup_reading::quoted(name)));
                        ++d.counts.tables;
                    }
                    return std::nullopt;
                });
            });
    }
    qint64 bytes = 0;
    for (const DatabaseCheck& d : checks)
        bytes += QFileInfo(d.in.file).size();
    runSideBySide(tasks, bytes);
    std::vector<Restorability> out(checks.size());
    for (size_t i = 0; i < checks.size(); ++i) {
        const DatabaseCheck& d = checks[i];
        out[i].why = d.answer();
        if (out[i].why)
            continue;
        out[i].counts = d.counts;
        for (const DatabaseCheck::TableStep& t : d.tables) {
            ++out[i].counts.tables;
            out[i].counts.rows += t.rows;
        }
    }
    return out;
}

std::optional<QString> whyNotRestorable(schema::DataSource source, const QString& file,
                                        const std::optional<DatabaseMark>& mark, bool fromServer, HeldCounts& counts)
{
    const Restorability r = whyNotRestorable({RestorableFile{source, file, mark, fromServer}}).front();
    counts = r.counts;
    return r.why;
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
