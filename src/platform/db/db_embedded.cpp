// The embedded files opened with the file driver's settings and its wait for a lock, their statements
// sorted and counted as the driver sorts them, its texts of a failure, and the values bound as the
// driver binds them (the values read: db_embedded_read.cpp).

#include "platform/db/db_embedded.h"

#include "platform/db/db.h"

#include "platform/db/odbc_ini.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/time.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace db::embedded {

namespace {

// ---------------------------------------------------------------------------------------------
// Settings

// The driver's reading of a flag.
bool flagOn(const QString& value)
{
    return !value.isEmpty() && QByteArrayLiteral("Yy123456789Tt").contains(value.at(0).toLatin1());
}

bool startsWithWord(const QString& sql, qsizetype at, const char* word)
{
    const qsizetype n = static_cast<qsizetype>(std::strlen(word));
    return sql.size() - at >= n && QStringView(sql).mid(at, n).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

qint64 wallMs()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<qint64>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

// The driver's wait for a lock another connection holds: ten milliseconds at a time, until the
// data source's time-out has passed since the wait began (each new wait begins afresh).
int waitForLock(void* data, int count)
{
    File& file = *static_cast<File*>(data);
    if (file.timeoutMs <= 0)
        return 0;
    const qint64 now = wallMs();
    if (count <= 1)
        file.waitStartMs = now;
    if (now - file.waitStartMs > file.timeoutMs)
        return 0;
    timespec ts{0, 10000000};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
    return 1;
}

}  // namespace

std::optional<FileSettings> fileSettings(const QString& connectionText, const QString& fileDriver)
{
    FileSettings s;
    bool driver = false;
    bool database = false;
    for (const auto& [key, value] : connectionEntries(connectionText)) {
        if (key == QLatin1String("DRIVER")) {
            if (value.compare(fileDriver, Qt::CaseInsensitive) != 0 || fileDriver.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            driver = true;
        } else if (key == QLatin1String("DATABASE")) {
            s.database = value.toUtf8();
            database = true;
        } else if (key == QLatin1String("TIMEOUT")) {
            const QByteArray t = value.toLatin1();
            char* end = nullptr;
            const long v = std::strtol(t.constData(), &end, 0);
            int timeout = 100000;
            if (end && *end == '\0' && end != t.constData())
                timeout = static_cast<int>(v);
            s.timeoutMs = timeout < 1 || timeout > 1000000 ? 1000000 : timeout;
        } else if (key == QLatin1String("NOCREAT")) {
            s.noCreate = flagOn(value);
        } else if (key == QLatin1String("SYNCPRAGMA")) {
            if (!value.isEmpty())
                s.synchronous = value.toLatin1().left(8);
        } else if (key == QLatin1String("JOURNALMODE")) {
            s.journalMode = value.toLatin1().left(16);
        } else if (key == QLatin1String("DESCRIPTION") || key == QLatin1String("STEPAPI") ||
                   key == QLatin1String("FKSUPPORT")) {
            // Nothing the program sees: the program asks for the links itself.
        } else if (!value.isEmpty() && value != QLatin1String("0")) {
            return std::nullopt;
        }
    }
    if (!driver || !database)
        return std::nullopt;
    return s;
}

void open(File& file, const FileSettings& settings, QString& error)
{
    close(file);
    file.timeoutMs = settings.timeoutMs;
    // The engine keeps no count of the memory it takes (nothing here reads it): otherwise each
    // of its allocations takes a lock of the whole process first. Only before the engine's first
    // use; refused, harmlessly, once it was used.
    static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)uncounted;
    // What a savepoint or a statement must be able to undo is kept in memory up to this size
    // before the engine writes it to a temporary file: a taxpayer's part of a year end or of a
    // recomputation, a savepoint inside a larger transaction, changes some hundred pages, which
    // would otherwise go to the file page by page, each write a call to the system.
    static const bool inMemory = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 << 20) == SQLITE_OK;
    (void)inMemory;
    // A connection is only ever used by the thread that opened it: the engine takes no lock of
    // its own around each call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (!settings.noCreate)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(settings.database.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (db)
            sqlite3_close_v2(db);
        error = driverText("connect failed");
        return;
    }
    sqlite3_exec(db, "PRAGMA empty_result_callbacks = on;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys = off;", nullptr, nullptr, nullptr);
    sqlite3_busy_handler(db, waitForLock, &file);
    const QByteArray sync = "PRAGMA synchronous = " + settings.synchronous + ';';
    sqlite3_exec(db, sync.constData(), nullptr, nullptr, nullptr);
    if (!settings.journalMode.isEmpty()) {
        const QByteArray journal = "PRAGMA journal_mode = " + settings.journalMode + ';';
        sqlite3_exec(db, journal.constData(), nullptr, nullptr, nullptr);
    }
    distrustFileSchema(db);
    file.db = db;
}

void distrustFileSchema(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // The engine runs what a CHECK constraint calls whatever it trusts: the form of
    // fts3_tokenizer() that takes a pointer to run (which Debian's engine enables) is turned off.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
}

void close(File& file)
{
    if (file.db)
        sqlite3_close_v2(file.db);
    file.db = nullptr;
}

Kind kindOf(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    for (const char* word : {"alter", "analyze", "attach", "begin", "commit", "create", "detach", "drop", "end",
                             "reindex", "release", "rollback", "savepoint", "vacuum"})
        if (startsWithWord(sql, i, word))
            return Kind::Structure;
    // Past blanks and comments.
    int comment = 0;  // -1 a line's, 1 a block's
    for (i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && comment == 0 && next == QLatin1Char('-'))
            comment = -1;
        else if (c == QLatin1Char('\n') && comment < 0)
            comment = 0;
        else if (c == QLatin1Char('/') && comment > 0 && i > 0 && sql.at(i - 1) == QLatin1Char('*')) {
            comment = 0;
            continue;
        } else if (c == QLatin1Char('/') && comment == 0 && next == QLatin1Char('*'))
            comment = 1;
        if (comment == 0 && !c.isSpace())
            break;
    }
    for (const char* word : {"select", "pragma", "with", "explain"})
        if (startsWithWord(sql, i, word))
            return Kind::Query;
    return Kind::Change;
}

int markers(const QString& sql)
{
    int count = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                if (i + 1 < sql.size() && sql.at(i + 1) == quote)
                    ++i;
                else
                    quote = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('?')) {
            ++count;
        }
    }
    return count;
}

QString driverText(const char* message)
{
    return QStringLiteral("[SQLite]") + QString::fromUtf8(message);
}

QString failureText(sqlite3* db, int code)
{
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return QStringLiteral("[SQLite]%1 (%2)").arg(QString::fromUtf8(message ? message : "unknown error")).arg(code & 0xFF);
}

namespace {

// A text's bytes for the engine, in `text`: most texts bound are plain ASCII, written straight
// into the bytes kept for this mark from the last run, no new buffer made for them.
void narrowText(const QString& s, QByteArray& text)
{
    const char16_t* from = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    if (text.size() != n)
        text.resize(n);
    char* to = text.data();
    char16_t seen = 0;
    qsizetype k = 0;
#if defined(__SSE2__)
    // Eight characters at a time, each narrowed to its low byte (a wider one makes the
    // text's UTF-8 be taken instead).
    __m128i seenWide = _mm_setzero_si128();
    for (; k + 8 <= n; k += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        seenWide = _mm_or_si128(seenWide, chars);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + k), _mm_packus_epi16(chars, chars));
    }
    const __m128i beyondAscii = _mm_and_si128(seenWide, _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, _mm_setzero_si128())) != 0xFFFF)
        seen = 0x80;
#endif
    for (; k < n; ++k) {
        seen |= from[k];
        to[k] = static_cast<char>(from[k]);
    }
    if (seen >= 0x80)
        text = s.toUtf8();
}

// A date, a time or a time stamp as the driver writes it (a time stamp to the millisecond, as
// the driver writes one bound with the size it gives them).
QByteArray timeText(const QVariant& value)
{
    char buf[48];
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d", static_cast<short>(d.year()),
                      static_cast<unsigned short>(d.month()), static_cast<unsigned short>(d.day()));
    } else if (value.typeId() == QMetaType::QTime) {
        const QTime t = value.toTime();
        std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d", t.hour(), t.minute(), t.second());
    } else {
        const QDateTime at = value.toDateTime();
        const QDate d = at.date();
        const QTime t = at.time();
        std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d:%02d.%03d", static_cast<short>(d.year()),
                      static_cast<unsigned short>(d.month()), static_cast<unsigned short>(d.day()), t.hour(),
                      t.minute(), t.second(), t.msec() % 1000);
    }
    return QByteArray(buf);
}

}  // namespace

bool bind(sqlite3_stmt* stmt, int number, const QVariant& value, QByteArray& text)
{
    int rc = SQLITE_OK;
    switch (typeOf(value)) {
        case QMetaType::QString:
            narrowText(*static_cast<const QString*>(value.constData()), text);
            rc = sqlite3_bind_text(stmt, number, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        case QMetaType::Int:
            rc = sqlite3_bind_int(stmt, number, *static_cast<const int*>(value.constData()));
            break;
        case QMetaType::UInt:
            // The driver keeps an unsigned number in a signed one of the same size.
            rc = sqlite3_bind_int(stmt, number, static_cast<int>(*static_cast<const uint*>(value.constData())));
            break;
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(stmt, number, *static_cast<const qlonglong*>(value.constData()));
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt, number, *static_cast<const double*>(value.constData()));
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, number, *static_cast<const bool*>(value.constData()) ? 1 : 0);
            break;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
            text = timeText(value);
            rc = sqlite3_bind_text(stmt, number, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        case QMetaType::QByteArray:
            text = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, number, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt, number,
                                    static_cast<sqlite3_int64>(*static_cast<const qulonglong*>(value.constData())));
            break;
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, number, static_cast<double>(*static_cast<const float*>(value.constData())));
            break;
        default:
            if (!value.canConvert<QString>())
                return false;
            text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, number, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
    }
    // A value for a mark the statement does not have is given and ignored, as the driver does.
    return rc == SQLITE_OK || rc == SQLITE_RANGE;
}

void utf8Into(const QString& text, QByteArray& bytes)
{
    narrowText(text, bytes);
}

int step(File& file, sqlite3_stmt* stmt, Kind kind)
{
    int rc = sqlite3_step(stmt);
    if (kind != Kind::Structure)
        return rc;
    // A change of structure or of the transaction is tried again while the wait for the lock
    // lasts, its time-out counted from the last wait: twice the time-out in all, at most.
    for (int count = 1; (rc & 0xFF) == SQLITE_BUSY && waitForLock(&file, count); ++count) {
        sqlite3_reset(stmt);
        rc = sqlite3_step(stmt);
    }
    return rc;
}

}  // namespace db::embedded
