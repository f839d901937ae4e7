#include "platform/db/db_embedded.h"

#include "platform/db/db.h"

#include "platform/db/odbc_ini.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <locale.h>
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

// ---------------------------------------------------------------------------------------------
// Conversions of the stored texts, as the driver makes them

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int monthDays(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1)
        return 0;
    int n = days[(month - 1) % 12];
    if (n == 28 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        ++n;
    return n;
}

// A number of the first `n` characters of `p` (fewer where the text ends).
int leading(const char* p, size_t n)
{
    char buf[16] = {};
    size_t k = 0;
    while (k < n && k < sizeof(buf) - 1 && p[k]) {
        buf[k] = p[k];
        ++k;
    }
    return static_cast<int>(std::strtol(buf, nullptr, 10));
}

struct Ymd {
    int year = 0, month = 0, day = 0;
};
struct Hms {
    int hour = 0, minute = 0, second = 0;
};

// The three numbers of a date or a time as the driver reads them: each ended by one of `ends` or
// by the end of the text (the third by anything); a number ended by anything else starts the
// three over after the non-digits that follow it. `err` when the text holds no number; `first`
// (when given) the character that ended the first number. Returns where the reading stopped.
const char* readFields(const char* p, const char* ends, int (&field)[3], char* first, bool& err)
{
    int n = 0;
    while (n < 3) {
        char* end = nullptr;
        const int v = static_cast<int>(std::strtol(p, &end, 10));
        if (end == p && *end == '\0') {
            if (n == 0)
                err = true;
            break;
        }
        if (first && !*first)
            *first = *end;
        if (*end == '\0' || std::strchr(ends, *end) || n == 2) {
            field[n++] = v;
            if (*end)
                ++end;
        } else {
            n = 0;
            while (*end && !isDigit(*end))
                ++end;
        }
        p = end;
    }
    return p;
}

// The three numbers of a date or a time from its first digit on: packed, of `widths` digits each,
// when the run there of digits (`countDigits`) or of non-digits is `packedAt` long or more (as the
// driver counts it); else each ended by one of `ends` (readFields). Returns where the reading of
// separated numbers stopped, or null for packed ones.
const char* readThree(const char* str, bool countDigits, int packedAt, const std::array<int, 3>& widths,
                      const char* ends, int (&field)[3], char* first, bool& err)
{
    const char* p = str;
    while (*p && !isDigit(*p))
        ++p;
    int run = 0;
    for (const char* q = p; *q && isDigit(*q) == countDigits; ++q)
        ++run;
    if (run < packedAt)
        return readFields(p, ends, field, first, err);
    for (size_t i = 0, at = 0; i < widths.size(); at += static_cast<size_t>(widths[i]), ++i)
        field[i] = leading(p + at, static_cast<size_t>(widths[i]));
    return nullptr;
}

// A date: "YYYY-MM-DD", "YYYY/MM/DD" or "MM/DD/YYYY"; a text whose run of non-digits after its
// first digit is eight long or more reads as "YYYYMMDD" (as the driver counts it).
bool parseDate(const char* str, Ymd& d)
{
    d = {};
    bool err = false;
    char separator = '\0';
    int f[3] = {0, 0, 0};
    readThree(str, false, 8, {4, 2, 2}, "-/", f, &separator, err);
    d.year = f[0];
    d.month = f[1];
    d.day = f[2];
    if (err || d.month < 1 || d.month > 12 || d.day < 1 || d.day > monthDays(d.year, d.month)) {
        if (separator == '/') {
            const Ymd t = d;
            d.year = t.day;
            d.day = t.month;
            d.month = t.year;
            if (d.month >= 1 && d.month <= 12 && (d.day >= 1 || d.day <= monthDays(d.year, d.month)))
                return true;
        }
        return false;
    }
    return true;
}

// An "a.m." or "p.m." in what follows a time.
void applyAmPm(const char* p, int& hour)
{
    int ampm = -1;
    for (; *p; ++p) {
        if ((p[0] == 'p' || p[0] == 'P') && (p[1] == 'm' || p[1] == 'M'))
            ampm = 1;
        else if ((p[0] == 'a' || p[0] == 'A') && (p[1] == 'm' || p[1] == 'M'))
            ampm = 0;
    }
    if (ampm > 0 && hour < 12)
        hour += 12;
    else if (ampm == 0 && hour == 12)
        hour = 0;
}

// A time: "HH:MM:SS" or "HHMMSS", with "am" or "pm" after it.
bool parseTime(const char* str, Hms& t)
{
    t = {};
    bool err = false;
    int f[3] = {0, 0, 0};
    const char* rest = readThree(str, true, 6, {2, 2, 2}, ":", f, nullptr, err);
    t.hour = f[0];
    t.minute = f[1];
    t.second = f[2];
    if (rest && !err)
        applyAmPm(rest, t.hour);
    return !err && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    quint32 fraction = 0;  // nanoseconds
};

// Brings `unit`, moved by at most one `base` out of its range 0 to base - 1, back into it, carried
// into `next`.
void carry(int& unit, int& next, int base)
{
    if (static_cast<short>(unit) < 0) {
        next -= 1;
        unit += base;
    } else if (unit >= base) {
        next += 1;
        unit -= base;
    }
}

// Adds a time zone written after an ISO 8601 time ("+08:00"), the result in UTC.
void applyZone(const char* str, const char* p, Stamp& s)
{
    if (p <= str || !isDigit(*p))
        return;
    const char sign = p[-1];
    if (sign != '+' && sign != '-')
        return;
    const int factor = sign == '+' ? -1 : 1;
    char* end = nullptr;
    const int hours = static_cast<int>(std::strtol(p, &end, 10));
    if (!end || *end != ':' || !isDigit(end[1]))
        return;
    const int minutes = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    s.minute += minutes * factor;
    carry(s.minute, s.hour, 60);
    s.hour += hours * factor;
    carry(s.hour, s.day, 24);
    if (static_cast<short>(s.day) < 1 || s.day >= 28) {
        const int days = monthDays(s.year, s.month);
        int before = s.month - 1;
        if (before < 1)
            before = 12;
        if (static_cast<short>(s.day) < 1) {
            s.month -= 1;
            s.day = monthDays(s.year, before);
        } else if (s.day > days) {
            s.month += 1;
            s.day = 1;
        }
        if (static_cast<short>(s.month) < 1) {
            s.year -= 1;
            s.month = 12;
        } else if (s.month > 12) {
            s.year += 1;
            s.month = 1;
        }
    }
}

// "YYYYMMDDhhmmss[f...]": a date and time packed, `digits` digits from `p`.
void readPackedStamp(const char* p, int digits, Stamp& s)
{
    s.year = leading(p, 4);
    s.month = leading(p + 4, 2);
    s.day = leading(p + 6, 2);
    s.hour = leading(p + 8, 2);
    s.minute = leading(p + 10, 2);
    s.second = leading(p + 12, 2);
    if (digits > 14) {
        char buf[16];
        int m = std::min(digits - 14, 9);
        std::memcpy(buf, p + 14, static_cast<size_t>(m));
        while (m < 9)
            buf[m++] = '0';
        buf[m] = '\0';
        s.fraction = static_cast<quint32>(std::strtol(buf, nullptr, 10));
    }
}

// A date and time of separated numbers read number by number, as the driver reads them: the
// separator after a number says which part it begins (`in`), until the date, the time and the
// fraction are read or the text ends.
struct SeparatedStamp {
    Stamp& s;
    int seen = 0;  // 1: the date, 2: the time, 4: the fraction, 8: the date before the time
    bool err = false;
    int ampm = -1;
    char separator = '\0';  // the date's
    char in = '\0';         // the part being read: '-' or '/' the date, ':' the time, '.' the fraction
    int field = 0;          // its number being read

    // The part a number ended by `at` begins, where none is being read.
    void enter(char at)
    {
        switch (at) {
            case '-':
            case '/':
                if ((seen & 1) == 0) {
                    in = at;
                    field = 0;
                }
                break;
            case ':':
                if ((seen & 2) == 0) {
                    in = at;
                    field = 0;
                }
                break;
            case ' ':
            case '.':
                break;
            default:
                in = '\0';
                field = 0;
                break;
        }
    }

    // The number being read of a part of three numbers (the date's, the time's) into the first,
    // second or third of them; whether it was the last, the part read whole (`seen` holds `bit`).
    bool setField(int n, int& first, int& second, int& third, int bit, const char*& end)
    {
        (field == 0 ? first : field == 1 ? second : third) = n;
        if (++field < 3) {
            ++end;
            return false;
        }
        field = 0;
        seen |= bit;
        return true;
    }

    // A number of the date; whether the date is read whole.
    bool dateField(int n, const char*& end)
    {
        if (!separator)
            separator = in;
        if (!setField(n, s.year, s.month, s.day, 1, end))
            return false;
        if (!(seen & 2))
            seen |= 8;
        return true;
    }

    // A number of the time; whether the time is read whole (`keepIn` where its fraction follows).
    bool timeField(int n, const char*& end, bool& keepIn)
    {
        if (!setField(n, s.hour, s.minute, s.second, 2, end))
            return false;
        if (*end == '.') {
            in = '.';
            keepIn = true;
        } else if (*end == ' ') {
            bool dateFollows = false;
            if ((seen & 1) == 0) {
                char* e = nullptr;
                (void)std::strtol(end + 1, &e, 10);
                dateFollows = e && *e == '-';
            }
            if (!dateFollows) {
                in = '.';
                keepIn = true;
            }
        }
        return true;
    }

    // The fraction of a second, its digits from `p` to `end`, in nanoseconds.
    void fraction(int n, const char* p, const char* end)
    {
        int ndig = static_cast<int>(end - p);
        if (p[0] == '+' || p[0] == '-')
            --ndig;
        while (ndig < 9) {
            n *= 10;
            ++ndig;
        }
        s.fraction = static_cast<quint32>(n);
        seen |= 4;
        field = 0;
    }

    // To the next digit, reading "am" and "pm" on the way.
    void skipToDigit(const char*& end)
    {
        while (*end && !isDigit(*end)) {
            if ((end[0] == 'a' || end[0] == 'A') && (end[1] == 'm' || end[1] == 'M')) {
                ampm = 0;
                ++end;
            } else if ((end[0] == 'p' || end[0] == 'P') && (end[1] == 'm' || end[1] == 'M')) {
                ampm = 1;
                ++end;
            }
            ++end;
        }
    }

    // Reads from `p`, its first digit; returns where the reading stopped.
    const char* read(const char* p)
    {
        while ((seen & 7) != 7) {
            char* endp = nullptr;
            const int n = static_cast<int>(std::strtol(p, &endp, 10));
            const char* end = endp;
            if (end == p && *end == '\0') {
                if (seen < 1)
                    err = true;
                break;
            }
            if (in == '\0')
                enter(*end);
            bool skipSeparators = false;
            bool keepIn = false;
            switch (in) {
                case '-':
                case '/':
                    skipSeparators = dateField(n, end);
                    break;
                case ':':
                    skipSeparators = timeField(n, end, keepIn);
                    break;
                case '.':
                    fraction(n, p, end);
                    skipSeparators = true;
                    break;
                default:
                    skipSeparators = true;
                    break;
            }
            if (skipSeparators) {
                if (!keepIn)
                    in = '\0';
                skipToDigit(end);
            }
            p = end;
        }
        return p;
    }
};

// A date and time: "YYYY-MM-DD hh:mm:ss.fff", "YYYY/MM/DD ...", "hh:mm:ss YYYY-MM-DD",
// "YYYYMMDDhhmmss[f...]" and ISO 8601 with a zone; a time alone is of today.
bool parseStamp(const char* str, Stamp& s)
{
    s = {};
    const char* p = str;
    while (*p && !isDigit(*p))
        ++p;
    const char* q = p;
    int digits = 0;
    while (*q && isDigit(*q)) {
        ++digits;
        ++q;
    }
    SeparatedStamp read{s};
    if (digits >= 14) {
        readPackedStamp(p, digits, s);
        read.seen = 7;
    } else {
        p = read.read(p);
        if ((read.seen & 7) > 1 && (read.seen & 8))
            applyZone(str, p, s);
    }
    const int seen = read.seen;
    if ((seen & 1) && (s.month < 1 || s.month > 12 || s.day < 1 || s.day > monthDays(s.year, s.month)) &&
        read.separator == '/') {
        const Stamp t = s;
        s.year = t.day;
        s.day = t.month;
        s.month = t.year;
    }
    if (!read.err && (seen & 1) == 0) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        s.year = local.tm_year + 1900;
        s.month = local.tm_mon + 1;
        s.day = local.tm_mday;
    }
    if (read.err || s.month < 1 || s.month > 12 || s.day < 1 || s.day > monthDays(s.year, s.month) || s.hour > 23 ||
        s.minute > 59 || s.second > 59)
        return false;
    if ((seen & 7) > 1) {
        if (read.ampm > 0 && s.hour < 12)
            s.hour += 12;
        else if (read.ampm == 0 && s.hour == 12)
            s.hour = 0;
    }
    return (seen & 7) >= 1;
}

// The text the driver keeps of a stored value: the engine's own text of a number or a text, and
// X'...' in capital hexadecimal digits for binary data. Null for NULL.
QByteArray storedText(sqlite3_stmt* stmt, int column)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_BLOB) {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
        const int n = sqlite3_column_bytes(stmt, column);
        static const char hex[] = "0123456789ABCDEF";
        QByteArray out;
        out.reserve(n * 2 + 3);
        out += "X'";
        for (int i = 0; i < n; ++i) {
            out += hex[bytes[i] >> 4];
            out += hex[bytes[i] & 0xF];
        }
        out += '\'';
        return out;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The driver keeps a C string: a text ends at its first zero byte.
    return QByteArray(text ? text : "", text ? static_cast<qsizetype>(std::strlen(text)) : 0);
}

const char* cText(sqlite3_stmt* stmt, int column)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? text : "";
}

// How the driver reads a column of a declared type (or of the type of its first value, for an
// expression). The types are matched by how their names begin, as the driver matches them.
ColumnRead readOf(const char* declared, int firstType, int& fractionDigits)
{
    fractionDigits = 3;
    QByteArray type;
    if (declared) {
        type = QByteArray(declared).toLower();
    } else {
        switch (firstType) {
            case SQLITE_INTEGER:
                type = "integer";
                break;
            case SQLITE_FLOAT:
                type = "double";
                break;
            case SQLITE_BLOB:
                type = "blob";
                break;
            default:
                type = "varchar";
                break;
        }
    }
    const bool unsignedType = type.contains("unsigned");
    if (type.startsWith("inter"))
        return ColumnRead::Text;
    if (type.startsWith("int") || type.startsWith("mediumint"))
        return unsignedType ? ColumnRead::UInt : ColumnRead::Int;
    if (type.startsWith("numeric"))
        return ColumnRead::Double;
    if (type.startsWith("tinyint"))
        return ColumnRead::UInt;
    if (type.startsWith("smallint"))
        return unsignedType ? ColumnRead::UInt : ColumnRead::Int;
    if (type.startsWith("float") || type.startsWith("double") || type.startsWith("real"))
        return ColumnRead::Double;
    if (type.startsWith("timestamp") || type.startsWith("datetime")) {
        // "TIMESTAMP(n)" keeps n digits of a second, "(m,n)" n of them.
        int m = 0, n = 0;
        char close[4] = {};
        if (std::sscanf(declared ? declared : "", "%*[^(](%d,%d %1[)]", &m, &n, close) == 3)
            fractionDigits = n;
        else if (std::sscanf(declared ? declared : "", "%*[^(](%d %1[)]", &m, close) == 2)
            fractionDigits = m;
        return ColumnRead::DateTime;
    }
    if (type.startsWith("time"))
        return ColumnRead::Time;
    if (type.startsWith("date"))
        return ColumnRead::Date;
    if (type.startsWith("text") || type.startsWith("memo") || type.startsWith("longvarchar") ||
        type.startsWith("wtext") || type.startsWith("wvarchar") || type.startsWith("longwvarchar"))
        return ColumnRead::Text;
    if (type.startsWith("bool") || type.startsWith("bit"))
        return ColumnRead::UInt;
    if (type.startsWith("bigint"))
        return unsignedType ? ColumnRead::ULongLong : ColumnRead::LongLong;
    if (type.startsWith("blob") || type.startsWith("varbinary") || type.startsWith("longvarbinary"))
        return ColumnRead::Bytes;
    return ColumnRead::Text;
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
    file.db = db;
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

Column describe(sqlite3_stmt* stmt, int column)
{
    Column c;
    const char* name = sqlite3_column_name(stmt, column);
    const char* label = name ? name : "";
    if (const char* dot = std::strchr(label, '.')) {
        if (const char* second = std::strchr(dot + 1, '.'))
            dot = second;
        label = dot + 1;
    }
    c.name = QString::fromUtf8(label);
    c.read = readOf(sqlite3_column_decltype(stmt, column), sqlite3_column_type(stmt, column), c.fractionDigits);
    return c;
}

namespace {

// A whole number read as int or uint: the engine's number cut to 32 bits, or the number its text
// starts with; none where it starts with none.
QVariant wholeValue(sqlite3_stmt* stmt, int column, int type, bool isSigned)
{
    const QMetaType nullType = QMetaType::fromType<int>();
    if (type == SQLITE_NULL)
        return QVariant(nullType);
    long v = 0;
    if (type == SQLITE_INTEGER) {
        v = static_cast<long>(sqlite3_column_int64(stmt, column));
    } else {
        const QByteArray text = storedText(stmt, column);
        char* end = nullptr;
        v = std::strtol(text.constData(), &end, 0);
        if (end == text.constData())
            return QVariant(nullType);
    }
    const auto narrow = static_cast<qint32>(v);
    return isSigned ? QVariant(int(narrow)) : QVariant(uint(narrow));
}

QVariant bigValue(sqlite3_stmt* stmt, int column, int type, bool isSigned)
{
    const QMetaType nullType = QMetaType::fromType<qlonglong>();
    if (type == SQLITE_NULL)
        return QVariant(nullType);
    if (type == SQLITE_INTEGER) {
        const qint64 v = sqlite3_column_int64(stmt, column);
        return isSigned ? QVariant(qlonglong(v)) : QVariant(qulonglong(v));
    }
    const QByteArray text = storedText(stmt, column);
    char* end = nullptr;
    if (isSigned) {
        const long long v = std::strtoll(text.constData(), &end, 0);
        return end == text.constData() ? QVariant(nullType) : QVariant(qlonglong(v));
    }
    const unsigned long long v = std::strtoull(text.constData(), &end, 0);
    return end == text.constData() ? QVariant(nullType) : QVariant(qulonglong(v));
}

QVariant doubleValue(sqlite3_stmt* stmt, int column, int type)
{
    const QMetaType nullType = QMetaType::fromType<double>();
    if (type == SQLITE_NULL)
        return QVariant(nullType);
    if (type == SQLITE_INTEGER)
        return QVariant(static_cast<double>(sqlite3_column_int64(stmt, column)));
    // The engine's text of the number (fifteen digits), read back: the same stored number
    // always reads back the same, and the numbers last read so are kept with what they
    // read as (the scale of tax, read at every computation, is a few dozen of them).
    if (type == SQLITE_FLOAT) {
        struct Read {
            quint64 bits = 0;
            double value = 0;
            bool known = false;
        };
        thread_local std::array<Read, 256> reads;
        const double stored = sqlite3_column_double(stmt, column);
        quint64 bits = 0;
        std::memcpy(&bits, &stored, sizeof bits);
        Read& r = reads[static_cast<size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 56)];
        if (r.known && r.bits == bits)
            return QVariant(r.value);
        const QByteArray text = storedText(stmt, column);
        char* end = nullptr;
        const double v = strtod_l(text.constData(), &end, cLocale());
        if (end == text.constData())
            return QVariant(nullType);
        r = {bits, v, true};
        return QVariant(v);
    }
    const QByteArray text = storedText(stmt, column);
    char* end = nullptr;
    const double v = strtod_l(text.constData(), &end, cLocale());
    return end == text.constData() ? QVariant(nullType) : QVariant(v);
}

QVariant textValue(sqlite3_stmt* stmt, int column, int type, Column& how)
{
    if (type == SQLITE_NULL)
        return QVariant();
    if (type == SQLITE_BLOB) {
        const QByteArray text = storedText(stmt, column);
        return QString::fromUtf8(text.constData(), text.size());
    }
    // The driver keeps a C string: a text ends at its first zero byte.
    const char* text = cText(stmt, column);
    const size_t size = std::strlen(text);
    if (size == 0)
        return QString::fromUtf8(text, 0);
    if (how.lastText.isNull() || size != how.lastBytes.size() || std::memcmp(text, how.lastBytes.data(), size) != 0) {
        how.lastText = textOfBytes(text, static_cast<qsizetype>(size));
        how.lastBytes.assign(text, size);
    }
    return how.lastText;
}

QVariant stampValue(sqlite3_stmt* stmt, int column, int type, const Column& how)
{
    if (type == SQLITE_NULL)
        return QVariant(QMetaType::fromType<QDateTime>());
    Stamp s;
    if (!parseStamp(type == SQLITE_BLOB ? storedText(stmt, column).constData() : cText(stmt, column), s))
        return QVariant(QMetaType::fromType<QDateTime>());
    quint32 fraction = s.fraction;
    if (how.fractionDigits == 0)
        fraction = 0;
    else if (how.fractionDigits == 1)
        fraction = fraction / 100000000 * 100000000;
    else if (how.fractionDigits == 2)
        fraction = fraction / 10000000 * 10000000;
    return QVariant(QDateTime(
        QDate(static_cast<short>(s.year), static_cast<unsigned short>(s.month), static_cast<unsigned short>(s.day)),
        QTime(static_cast<unsigned short>(s.hour), static_cast<unsigned short>(s.minute),
              static_cast<unsigned short>(s.second), static_cast<int>(fraction / 1000000))));
}

// A text written as X'...' is read as the bytes it spells (as many pairs of digits as its length
// holds); one it misspells reads as none. Any other text as its bytes.
QByteArray bytesOfText(const QByteArray& text)
{
    if (text.size() < 2 || (text.at(0) != 'x' && text.at(0) != 'X') || text.at(1) != '\'' || !text.endsWith('\''))
        return text;
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    const qsizetype pairs = (text.size() - 2) / 2;
    QByteArray decoded;
    for (qsizetype k = 0; k < pairs; ++k) {
        const int hi = digit(text.at(2 + 2 * k));
        const int lo = 3 + 2 * k < text.size() ? digit(text.at(3 + 2 * k)) : -1;
        if (hi < 0 || lo < 0)
            return QByteArray();
        decoded.append(static_cast<char>((hi << 4) | lo));
    }
    return decoded;
}

QVariant bytesValue(sqlite3_stmt* stmt, int column, int type)
{
    if (type == SQLITE_NULL)
        return QVariant(QMetaType::fromType<QByteArray>());
    QByteArray bytes;
    if (type == SQLITE_BLOB) {
        bytes.append(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
        return bytes;
    }
    bytes.append(bytesOfText(storedText(stmt, column)));
    return bytes;
}

}  // namespace

QVariant read(sqlite3_stmt* stmt, int column, Column& how)
{
    const int type = sqlite3_column_type(stmt, column);
    switch (how.read) {
        case ColumnRead::Int:
        case ColumnRead::UInt:
            return wholeValue(stmt, column, type, how.read == ColumnRead::Int);
        case ColumnRead::LongLong:
        case ColumnRead::ULongLong:
            return bigValue(stmt, column, type, how.read == ColumnRead::LongLong);
        case ColumnRead::Double:
            return doubleValue(stmt, column, type);
        case ColumnRead::Text:
        case ColumnRead::NarrowText:
            return textValue(stmt, column, type, how);
        case ColumnRead::Date: {
            if (type == SQLITE_NULL)
                return QVariant(QMetaType::fromType<QDate>());
            Ymd d;
            if (!parseDate(type == SQLITE_BLOB ? storedText(stmt, column).constData() : cText(stmt, column), d))
                return QVariant(QMetaType::fromType<QDate>());
            return QVariant(QDate(static_cast<short>(d.year), static_cast<unsigned short>(d.month),
                                  static_cast<unsigned short>(d.day)));
        }
        case ColumnRead::Time: {
            if (type == SQLITE_NULL)
                return QVariant(QMetaType::fromType<QTime>());
            Hms t;
            if (!parseTime(type == SQLITE_BLOB ? storedText(stmt, column).constData() : cText(stmt, column), t))
                return QVariant(QMetaType::fromType<QTime>());
            return QVariant(QTime(static_cast<unsigned short>(t.hour), static_cast<unsigned short>(t.minute),
                                  static_cast<unsigned short>(t.second)));
        }
        case ColumnRead::DateTime:
            return stampValue(stmt, column, type, how);
        case ColumnRead::Bytes:
            return bytesValue(stmt, column, type);
    }
    return QVariant();
}

namespace {

// The short texts of ASCII read last on this thread, each under its bytes: the same codes,
// references, years and amounts come back in row after row and statement after statement, and
// each is given again as the characters made the first time (shared, as a copy of a QString is),
// not made anew.
constexpr int kKeptBytes = 32;
struct KeptText {
    int length = -1;
    char bytes[kKeptBytes];
    QString text;
};
constexpr size_t kKeptTexts = 1024;

}  // namespace

QString textOfBytes(const char* text, qsizetype length)
{
    if (length == 0)
        return QString::fromUtf8(text, 0);
    constexpr quint64 kMix = 0x9E3779B97F4A7C15ULL;
    quint64 hash = static_cast<quint64>(length);
    const char* p = text;
    const char* const end = text + length;
    for (; end - p >= 8; p += 8) {
        quint64 eight;
        std::memcpy(&eight, p, sizeof eight);
        if (eight & 0x8080808080808080ULL)
            return QString::fromUtf8(text, length);
        hash = (hash ^ eight) * kMix;
    }
    if (p < end) {
        quint64 rest = 0;
        std::memcpy(&rest, p, static_cast<size_t>(end - p));
        if (rest & 0x8080808080808080ULL)
            return QString::fromUtf8(text, length);
        hash = (hash ^ rest) * kMix;
    }
    if (length > kKeptBytes)
        return QString::fromLatin1(text, length);
    thread_local std::array<KeptText, kKeptTexts> kept;
    KeptText& slot = kept[static_cast<size_t>(hash >> 32) & (kKeptTexts - 1)];
    if (slot.length == length && std::memcmp(slot.bytes, text, static_cast<size_t>(length)) == 0)
        return slot.text;
    slot.text = QString::fromLatin1(text, length);
    std::memcpy(slot.bytes, text, static_cast<size_t>(length));
    slot.length = static_cast<int>(length);
    return slot.text;
}

QVariant nothing(const Column& how)
{
    switch (how.read) {
        case ColumnRead::Int:
        case ColumnRead::UInt:
            return QVariant(QMetaType::fromType<int>());
        case ColumnRead::LongLong:
        case ColumnRead::ULongLong:
            return QVariant(QMetaType::fromType<qlonglong>());
        case ColumnRead::Double:
            return QVariant(QMetaType::fromType<double>());
        case ColumnRead::Date:
            return QVariant(QMetaType::fromType<QDate>());
        case ColumnRead::Time:
            return QVariant(QMetaType::fromType<QTime>());
        case ColumnRead::DateTime:
            return QVariant(QMetaType::fromType<QDateTime>());
        case ColumnRead::Bytes:
            return QVariant(QMetaType::fromType<QByteArray>());
        case ColumnRead::Text:
        case ColumnRead::NarrowText:
            break;
    }
    return QVariant();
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
