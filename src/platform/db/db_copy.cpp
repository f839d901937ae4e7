#include "platform/db/db_copy.h"

#include "platform/db/db_error.h"
#include "platform/db/odbc_ini.h"
#include "platform/db/server_session.h"

#include <QRegularExpression>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <string>
#include <utility>

namespace db::bulk {

namespace {

// Finalizes a prepared statement of the embedded engine on every way out of its scope.
struct FinalizeOnExit {
    sqlite3_stmt* s;
    ~FinalizeOnExit() { sqlite3_finalize(s); }
};

std::function<void(const QString&, qint64)> gObserver;
std::mutex gObserverLock;

void observe(const QString& table, qint64 rows)
{
    const std::lock_guard<std::mutex> lock(gObserverLock);
    if (gObserver)
        gObserver(table, rows);
}

constexpr qint64 kObservedEvery = 10000;

// What a connection of the ODBC layer names of its server, as the client library's keywords.
struct Settings {
    QByteArray host, port, dbname, user, password, sslmode;
};

Settings settingsOf(const QString& dataSource)
{
    QString text = dataSource;
    if (!dataSource.contains(QLatin1Char('='))) {
        const std::optional<QString> located = connectionTextOf(dataSource);
        if (!located)
            throw DbError(QStringLiteral("The data source %1 is not registered: the backup cannot reach its server.")
                              .arg(dataSource));
        text = *located;
    }
    Settings s;
    for (const auto& [key, value] : connectionEntries(text)) {
        if (key == QLatin1String("SERVERNAME") || key == QLatin1String("SERVER"))
            s.host = value.trimmed().toUtf8();
        else if (key == QLatin1String("PORT"))
            s.port = value.trimmed().toUtf8();
        else if (key == QLatin1String("DATABASE"))
            s.dbname = value.toUtf8();
        else if (key == QLatin1String("USERNAME") || key == QLatin1String("UID"))
            s.user = value.toUtf8();
        else if (key == QLatin1String("PASSWORD") || key == QLatin1String("PWD"))
            s.password = value.toUtf8();
        else if (key == QLatin1String("SSLMODE"))
            s.sslmode = value.trimmed().toLower().toUtf8();
    }
    if (s.dbname.isEmpty())
        throw DbError(QStringLiteral("The data source %1 names no database on a server.")
                          .arg(dataSource.contains(QLatin1Char('=')) ? QStringLiteral("of the backup") : dataSource));
    return s;
}

// The server's words of the connection's last failure, without the line ends it ends with.
QString serverText(pg_conn* conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool digitsAt(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (!isDigit(p[i]))
            return false;
    return true;
}

// A field of a row of COPY's text form, its escapes undone into `out` (the field itself when it
// holds none).
std::pair<const char*, size_t> unescaped(const char* p, size_t n, std::string& out)
{
    if (!std::memchr(p, '\\', n))
        return {p, n};
    out.clear();
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\\' || i + 1 >= n) {
            out.push_back(c);
            continue;
        }
        const char e = p[++i];
        switch (e) {
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'v': out.push_back('\v'); break;
            case 'x': {
                int v = 0;
                int k = 0;
                while (k < 2 && i + 1 < n && std::isxdigit(static_cast<unsigned char>(p[i + 1]))) {
                    const char h = p[++i];
                    v = v * 16 + (isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++k;
                }
                out.push_back(k ? static_cast<char>(v) : 'x');
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0';
                    for (int k = 0; k < 2 && i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '7'; ++k)
                        v = v * 8 + (p[++i] - '0');
                    out.push_back(static_cast<char>(v));
                } else {
                    out.push_back(e);
                }
        }
    }
    return {out.data(), out.size()};
}

// A text in COPY's text form: the characters that end a field or a row, and the escape itself,
// escaped.
void appendEscaped(std::string& out, const char* p, size_t n)
{
    // The runs between the characters escaped go over whole.
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        const char* escape = c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (!escape)
            continue;
        out.append(p + from, i - from);
        out.append(escape, 2);
        from = i + 1;
    }
    out.append(p + from, n - from);
}

bool validUtf8(const unsigned char* p, size_t n)
{
    size_t i = 0;
    // Most texts are ASCII throughout: eight bytes at a time while they are.
    while (i + 8 <= n) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
        i += 8;
    }
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned int cp = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(more) >= n)
            return false;
        for (int k = 1; k <= more; ++k) {
            if (i + static_cast<size_t>(k) >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((more == 1 && cp < 0x80) || (more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

void sqliteFail(sqlite3* db, const QString& what)
{
    throw DbError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db))));
}

}  // namespace

void setProgressObserver(std::function<void(const QString& table, qint64 rows)> observer)
{
    const std::lock_guard<std::mutex> lock(gObserverLock);
    gObserver = std::move(observer);
}

bool kindOfType(const QString& declaredType, Kind& kind)
{
    const QString t = declaredType.trimmed().toUpper();
    if (t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT") || t == QLatin1String("BIGINT"))
        kind = Kind::Integer;
    else if (t == QLatin1String("DOUBLE PRECISION"))
        kind = Kind::Number;
    else if (t == QLatin1String("TEXT") || t.startsWith(QLatin1String("VARCHAR")))
        kind = Kind::Text;
    else if (t == QLatin1String("DATE"))
        kind = Kind::Date;
    else if (t == QLatin1String("TIMESTAMP"))
        kind = Kind::Stamp;
    else
        return false;
    return true;
}

// --- the connection ---------------------------------------------------------------------------

ServerLink::ServerLink(const QString& dataSource)
{
    const Settings s = settingsOf(dataSource);
    database_ = QString::fromUtf8(s.dbname);
    // Every setting that changes what a statement does or how a value reads is given here, from
    // the first statement on: the search path leaves nothing of a schema the server's settings
    // name to run, dates read "yyyy-mm-dd", numbers read back exactly.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const auto add = [&](const char* key, const QByteArray& value) {
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    };
    static const QByteArray options = QByteArrayLiteral("-c search_path=") + QByteArray(kOfficeSchema) +
                                      ",pg_temp -c DateStyle=ISO,YMD -c extra_float_digits=3 -c IntervalStyle=postgres";
    add("host", s.host);
    add("port", s.port);
    add("dbname", s.dbname);
    add("user", s.user);
    add("password", s.password);
    add("sslmode", s.sslmode);
    add("options", options);
    add("client_encoding", QByteArrayLiteral("UTF8"));
    add("application_name", QByteArrayLiteral("movrel-bulk-copy"));
    add("connect_timeout", QByteArrayLiteral("10"));
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString why = conn_ ? serverText(conn_) : QString();
        if (conn_)
            PQfinish(conn_);
        conn_ = nullptr;
        throw DbError(QString::fromLatin1(kServerGoneMessage), QString(), why);
    }
}

ServerLink::ServerLink(pg_conn* borrowed)
    : conn_(borrowed), owned_(false), database_(QString::fromUtf8(PQdb(borrowed)))
{
}

ServerLink::~ServerLink()
{
    if (conn_ && owned_)
        PQfinish(conn_);
}

void ServerLink::fail(const QString& what, const QString& statement)
{
    const QString why = serverText(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw DbError(QStringLiteral("The connection to the database server was lost while %1 (%2): nothing of it was "
                                     "kept. %3")
                          .arg(what, database_, QString::fromLatin1(kServerGoneMessage)),
                      statement, why);
    throw DbError(QStringLiteral("The server refused %1 (%2).").arg(what, database_), statement, why);
}

void ServerLink::exec(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    PGresult* r = PQexec(conn_, text.constData());
    const ExecStatusType st = PQresultStatus(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(QStringLiteral("a statement"), sql);
}

QString ServerLink::encryptedPassword(const QString& user, const QString& password)
{
    const QByteArray pw = password.toUtf8();
    const QByteArray name = user.toUtf8();
    char* kept = PQencryptPasswordConn(conn_, pw.constData(), name.constData(), nullptr);
    if (!kept)
        fail(QStringLiteral("to work out the form of a password"), QString());
    const QString out = QString::fromLatin1(kept);
    PQfreemem(kept);
    return out;
}

void ServerLink::startCopy(const QString& sql, bool intoServer, const QString& what)
{
    const QByteArray text = sql.toUtf8();
    PGresult* r = PQexec(conn_, text.constData());
    const ExecStatusType st = PQresultStatus(r);
    PQclear(r);
    if (st != (intoServer ? PGRES_COPY_IN : PGRES_COPY_OUT))
        fail(what, sql);
}

void ServerLink::beginInSnapshot(const QString& snapshot)
{
    // The snapshot's name is the server's own answer, but it is pasted into a statement: only the
    // characters such a name has.
    static const QRegularExpression name(QStringLiteral("^[0-9A-Fa-f]+(-[0-9A-Fa-f]+)+$"));
    if (!name.match(snapshot).hasMatch())
        throw DbError(QStringLiteral("The server named its read of %1 in a way the backup does not know: %2")
                          .arg(database_, snapshot.left(64)));
    exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    exec(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(snapshot));
}

bool ServerLink::serverKinds(const QString& table, const QStringList& columns, std::vector<Kind>& kinds)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(columns.join(QStringLiteral(", ")), table);
    const QByteArray text = sql.toUtf8();
    PGresult* r = PQexec(conn_, text.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        fail(QStringLiteral("the read of %1").arg(table), sql);
    }
    kinds.clear();
    bool known = true;
    for (int i = 0; i < PQnfields(r) && known; ++i) {
        // The types whose text this copy reads into the values the row-by-row read gave.
        switch (PQftype(r, i)) {
            case 20:  // bigint
            case 21:  // smallint
            case 23:  // integer
                kinds.push_back(Kind::Integer);
                break;
            case 701:  // double precision
                kinds.push_back(Kind::Number);
                break;
            case 25:    // text
            case 1043:  // varchar
                kinds.push_back(Kind::Text);
                break;
            case 1082:
                kinds.push_back(Kind::Date);
                break;
            case 1114:  // timestamp without time zone
                kinds.push_back(Kind::Stamp);
                break;
            default:
                known = false;
        }
    }
    PQclear(r);
    return known && kinds.size() == static_cast<size_t>(columns.size());
}

// --- from the server into a file -----------------------------------------------------------------

namespace {

// The statement's end as the server reports it once the rows went through, every result taken.
bool copyEnded(pg_conn* conn)
{
    PGresult* r = PQgetResult(conn);
    const ExecStatusType st = PQresultStatus(r);
    PQclear(r);
    while ((r = PQgetResult(conn)))
        PQclear(r);
    return st == PGRES_COMMAND_OK;
}

// Ends a copy onto the server without its rows, `why` its reason, every result taken.
void abandonCopy(pg_conn* conn, const char* why)
{
    PQputCopyEnd(conn, why);
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

// "yyyy-mm-dd", as the embedded files keep a date.
bool isDate(const char* p, size_t len)
{
    return len >= 10 && digitsAt(p, 4) && p[4] == '-' && digitsAt(p + 5, 2) && p[7] == '-' && digitsAt(p + 8, 2);
}

// " hh:mm:ss" after a date.
bool isTimeOfDay(const char* p)
{
    return p[10] == ' ' && digitsAt(p + 11, 2) && p[13] == ':' && digitsAt(p + 14, 2) && p[16] == ':' &&
           digitsAt(p + 17, 2);
}

// A number's field as a C string in `buf`, cut to its size (no number's text is longer).
template <size_t N>
char* numberText(char (&buf)[N], const char* p, size_t len)
{
    const size_t k = std::min(len, N - 1);
    std::memcpy(buf, p, k);
    buf[k] = '\0';
    return buf;
}

// One field of a row the server sent (COPY's text form, `len` characters at `p`) bound to the
// statement's `mark`, as the embedded file keeps its kind; `refused` gets what the backup cannot
// keep as it is. `scratch` keeps a text bound until the row is written.
int bindServerField(sqlite3_stmt* stmt, int mark, Kind kind, const char* p, size_t len, std::string& scratch,
                    QString& refused)
{
    if (len == 2 && p[0] == '\\' && p[1] == 'N')
        return sqlite3_bind_null(stmt, mark);
    switch (kind) {
        case Kind::Integer: {
            char buf[32];
            numberText(buf, p, len);
            char* stop = nullptr;
            const long long v = std::strtoll(buf, &stop, 10);
            if (stop == buf || *stop)
                refused = QStringLiteral("the integer %1").arg(QString::fromUtf8(buf));
            return sqlite3_bind_int64(stmt, mark, v);
        }
        case Kind::Number: {
            char buf[64];
            numberText(buf, p, len);
            char* stop = nullptr;
            const double v = strtod_l(buf, &stop, cLocale());
            if (stop == buf || *stop)
                refused = QStringLiteral("the number %1").arg(QString::fromUtf8(buf));
            return sqlite3_bind_double(stmt, mark, v);
        }
        case Kind::Text: {
            const auto [text, size] = unescaped(p, len, scratch);
            return sqlite3_bind_text(stmt, mark, text, static_cast<int>(size), SQLITE_STATIC);
        }
        case Kind::Date:
            if (len != 10 || !isDate(p, len))
                refused = QStringLiteral("the date %1").arg(QString::fromUtf8(p, static_cast<qsizetype>(len)));
            return sqlite3_bind_text(stmt, mark, p, static_cast<int>(len), SQLITE_STATIC);
        case Kind::Stamp: {
            // "yyyy-mm-dd hh:mm:ss[.ffffff]": kept to the thousandth of a second, as the
            // embedded files keep a time stamp.
            if (len < 19 || !isDate(p, len) || !isTimeOfDay(p) ||
                (len > 19 && (p[19] != '.' || !digitsAt(p + 20, static_cast<int>(len) - 20)))) {
                refused = QStringLiteral("the time %1").arg(QString::fromUtf8(p, static_cast<qsizetype>(len)));
                return sqlite3_bind_null(stmt, mark);
            }
            scratch.assign(p, 19);
            scratch.push_back('.');
            for (size_t k = 20; k < 23; ++k)
                scratch.push_back(k < len ? p[k] : '0');
            return sqlite3_bind_text(stmt, mark, scratch.data(), static_cast<int>(scratch.size()), SQLITE_STATIC);
        }
    }
    return SQLITE_OK;
}

}  // namespace

qint64 ServerLink::copyToFile(const QString& table, const QStringList& columns, const std::vector<Kind>& kinds,
                              sqlite3* into)
{
    const QString what = QStringLiteral("the backup read the table %1").arg(table);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                  .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(into, insert.constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        sqliteFail(into, QStringLiteral("Cannot write the backup's copy of %1").arg(table));
    const FinalizeOnExit finalize{stmt};

    observe(table, 0);
    const QString sql = QStringLiteral("COPY %1 (%2) TO STDOUT").arg(table, columns.join(QStringLiteral(", ")));
    startCopy(sql, false, what);
    const int width = static_cast<int>(columns.size());
    std::vector<std::string> scratch(static_cast<size_t>(width));
    qint64 rows = 0;
    char* line = nullptr;
    int n = 0;
    QString refused;
    while ((n = PQgetCopyData(conn_, &line, 0)) > 0) {
        const char* p = line;
        const char* end = line + n;
        if (end > p && end[-1] == '\n')
            --end;
        for (int c = 0; c < width; ++c) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
            const char* fieldEnd = tab && c + 1 < width ? tab : end;
            const int rc = bindServerField(stmt, c + 1, kinds[static_cast<size_t>(c)], p,
                                           static_cast<size_t>(fieldEnd - p), scratch[static_cast<size_t>(c)], refused);
            if (rc != SQLITE_OK) {
                PQfreemem(line);
                sqliteFail(into, QStringLiteral("Cannot write the backup's copy of %1").arg(table));
            }
            if (!refused.isEmpty()) {
                PQfreemem(line);
                throw DbError(QStringLiteral("The table %1 of %2 holds in its column %3 %4, which the backup cannot "
                                             "keep as it is: no backup was made.")
                                  .arg(table, database_, columns.at(c), refused));
            }
            p = fieldEnd + 1;
        }
        const int step = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        PQfreemem(line);
        if (step != SQLITE_DONE)
            sqliteFail(into, QStringLiteral("Cannot write the backup's copy of %1").arg(table));
        if (++rows % kObservedEvery == 0)
            observe(table, rows);
    }
    if (n == -2 || !copyEnded(conn_))
        fail(what, sql);
    return rows;
}

// --- from a file onto the server -----------------------------------------------------------------

namespace {

void appendWhole(std::string& out, long long v)
{
    char buf[32];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, error == std::errc() ? static_cast<size_t>(end - buf) : 0);
}

// A number the file keeps as a text: none where it is empty, the text as it is where the server
// reads it as a number (a whole one where `whole`); else what the restore refuses.
QString appendNumberText(std::string& out, sqlite3_stmt* stmt, int c, bool whole)
{
    const QByteArray t =
        QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c))
            .trimmed();
    if (t.isEmpty()) {
        out += "\\N";  // an empty text where a number belongs reads as none
        return {};
    }
    char* stop = nullptr;
    if (whole)
        std::strtoll(t.constData(), &stop, 10);
    else
        strtod_l(t.constData(), &stop, cLocale());
    if (stop && stop != t.constData() && *stop == '\0' && !t.contains('\0')) {
        out.append(t.constData(), static_cast<size_t>(t.size()));
        return {};
    }
    return QStringLiteral("the text \"%1\" where a %2 belongs")
        .arg(QString::fromUtf8(t.left(40)), whole ? QStringLiteral("whole number") : QStringLiteral("number"));
}

// A date (`date`) or a time stamp the file keeps as the text `t`: as it is where it is written
// as the embedded files write one, none where it is empty; else what the restore refuses.
QString appendTimeText(std::string& out, const char* t, size_t len, bool date)
{
    const bool canonical = isDate(t, len) && (date ? len == 10
                                                   : (len == 19 || len == 23) && isTimeOfDay(t) &&
                                                         (len == 19 || (t[19] == '.' && digitsAt(t + 20, 3))));
    if (canonical) {
        out.append(t, len);
    } else if (QByteArray(t, static_cast<qsizetype>(len)).trimmed().isEmpty()) {
        out += "\\N";
    } else {
        return QStringLiteral("the text \"%1\" where a %2 belongs")
            .arg(QString::fromUtf8(t, static_cast<qsizetype>(std::min<size_t>(len, 40))),
                 date ? QStringLiteral("date") : QStringLiteral("time"));
    }
    return {};
}

// One field of a row of the file, not none (of the SQLite `type`), put into COPY's text form
// for a column of `kind`; what the restore refuses where the server could not take it as the
// file keeps it.
QString appendFileField(std::string& out, sqlite3_stmt* stmt, int c, int type, Kind kind)
{
    switch (kind) {
        case Kind::Integer:
            if (type == SQLITE_INTEGER) {
                appendWhole(out, static_cast<long long>(sqlite3_column_int64(stmt, c)));
            } else if (type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(stmt, c);
                if (!(v >= -9.2e18 && v <= 9.2e18) || v != std::trunc(v))
                    return QStringLiteral("the fraction %1 where a whole number belongs")
                        .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
                appendWhole(out, static_cast<long long>(v));
            } else {
                return appendNumberText(out, stmt, c, true);
            }
            return {};
        case Kind::Number:
            if (type == SQLITE_INTEGER) {
                appendWhole(out, static_cast<long long>(sqlite3_column_int64(stmt, c)));
            } else if (type == SQLITE_FLOAT) {
                // The number the copy holds, to its last digit: the shortest text that
                // reads back as the same number.
                char buf[64];
                const auto [end, error] = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, c));
                out.append(buf, error == std::errc() ? static_cast<size_t>(end - buf) : 0);
            } else {
                return appendNumberText(out, stmt, c, false);
            }
            return {};
        case Kind::Text: {
            const unsigned char* t = type == SQLITE_BLOB
                                         ? static_cast<const unsigned char*>(sqlite3_column_blob(stmt, c))
                                         : sqlite3_column_text(stmt, c);
            const size_t size = static_cast<size_t>(sqlite3_column_bytes(stmt, c));
            if (size && std::memchr(t, '\0', size))
                return QStringLiteral("a text with a NUL character, which the server cannot hold");
            if (!validUtf8(t, size))
                return QStringLiteral("a text that is not written in UTF-8");
            appendEscaped(out, reinterpret_cast<const char*>(t), size);
            return {};
        }
        case Kind::Date:
        case Kind::Stamp:
            return appendTimeText(out, reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                  static_cast<size_t>(sqlite3_column_bytes(stmt, c)), kind == Kind::Date);
    }
    return {};
}

}  // namespace

qint64 ServerLink::copyFromFile(sqlite3* from, const QString& table, const QStringList& columns,
                                const std::vector<Kind>& kinds, const QString& serverTable,
                                const QString& databaseName)
{
    const QString what = QStringLiteral("the restore wrote the table %1").arg(table);
    const QByteArray select =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(QStringLiteral(", ")), table).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(from, select.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        sqliteFail(from, QStringLiteral("Cannot read the backup's copy of %1").arg(table));
    const FinalizeOnExit finalize{stmt};

    observe(table, 0);
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(serverTable, columns.join(QStringLiteral(", ")));
    startCopy(sql, true, what);
    const auto send = [&](std::string& out) {
        if (PQputCopyData(conn_, out.data(), static_cast<int>(out.size())) != 1)
            fail(what, sql);
        out.clear();
    };

    const int width = static_cast<int>(columns.size());
    std::string out;
    out.reserve(1 << 18);
    qint64 rows = 0;
    int step = 0;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < width; ++c) {
            if (c)
                out.push_back('\t');
            const int type = sqlite3_column_type(stmt, c);
            if (type == SQLITE_NULL) {
                out += "\\N";
                continue;
            }
            const QString why = appendFileField(out, stmt, c, type, kinds[static_cast<size_t>(c)]);
            if (!why.isEmpty()) {
                abandonCopy(conn_, "refused");
                throw DbError(QStringLiteral("The backup's copy of %1 holds in the column %2 of %3 %4: nothing of it "
                                             "was restored.")
                                  .arg(databaseName, columns.at(c), table, why));
            }
        }
        out.push_back('\n');
        if (out.size() >= (1 << 18))
            send(out);
        if (++rows % kObservedEvery == 0)
            observe(table, rows);
    }
    if (step != SQLITE_DONE) {
        abandonCopy(conn_, "the copy cannot be read");
        sqliteFail(from, QStringLiteral("Cannot read the backup's copy of %1").arg(table));
    }
    if (!out.empty())
        send(out);
    if (PQputCopyEnd(conn_, nullptr) != 1 || !copyEnded(conn_))
        fail(what, sql);
    return rows;
}

// --- the embedded files --------------------------------------------------------------------------

namespace {

// Opens the copy at `path` with the engine's `flags`; `what` says what could not be done with it.
sqlite3* openCopy(const QString& path, int flags, const char* what)
{
    // The engine takes a file's name in UTF-8.
    const QByteArray name = path.toUtf8();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("Cannot %1 the backup's copy %2: %3").arg(QLatin1String(what), path, why));
    }
    // A copy being written has its journal turned off first (FileWriter), which DEFENSIVE forbids.
    if (flags & SQLITE_OPEN_READONLY)
        embedded::distrustFileSchema(db);
    return db;
}

}  // namespace

FileWriter::FileWriter(const QString& path, int cacheMegabytes) : db_(openCopy(path, SQLITE_OPEN_READWRITE, "write"))
{
    // A copy under way is thrown away whole on any failure, and renamed into place only once it is
    // whole and checked: nothing of it need survive a crash, and no journal need keep what a
    // transaction changed (a rollback means the file is removed). Held by this connection alone.
    const QByteArray pragmas = QByteArrayLiteral(
                                   "PRAGMA journal_mode = OFF; PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = OFF; "
                                   "PRAGMA foreign_keys = OFF; PRAGMA cache_size = -") +
                               QByteArray::number(std::max(1, cacheMegabytes) * 1024) + ';';
    sqlite3_exec(db_, pragmas.constData(), nullptr, nullptr, nullptr);
    embedded::distrustFileSchema(db_);
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqliteFail(db_, QStringLiteral("Cannot write the backup's copy %1").arg(path));
    open_ = true;
}

FileWriter::~FileWriter()
{
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

void FileWriter::exec(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(db_, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        sqliteFail(db_, QStringLiteral("Cannot write the backup's copy"));
}

void FileWriter::attach(const QString& path, const QString& name)
{
    // The file's name travels as a bound value: no text of it is read as SQL.
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(name).toUtf8();
    const QByteArray file = path.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        sqliteFail(db_, QStringLiteral("Cannot write the backup's copy"));
    sqlite3_bind_text(stmt, 1, file.constData(), static_cast<int>(file.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        sqliteFail(db_, QStringLiteral("Cannot write the backup's copy"));
}

void FileWriter::detach(const QString& name)
{
    exec(QStringLiteral("DETACH DATABASE %1").arg(name));
}

void FileWriter::begin()
{
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqliteFail(db_, QStringLiteral("Cannot write the backup's copy"));
    open_ = true;
}

void FileWriter::commit()
{
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqliteFail(db_, QStringLiteral("Cannot write the backup's copy"));
    open_ = false;
}

FileReader::FileReader(const QString& path) : db_(openCopy(path, SQLITE_OPEN_READONLY, "read")) {}

QString FileReader::quickCheck()
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        sqliteFail(db_, QStringLiteral("Cannot check the backup's copy"));
    QStringList found;
    int rc = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && found.size() < 10)
        found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        sqliteFail(db_, QStringLiteral("Cannot check the backup's copy"));
    return found.join(QLatin1Char('\n'));
}

FileReader::~FileReader()
{
    sqlite3_close_v2(db_);
}

}  // namespace db::bulk
