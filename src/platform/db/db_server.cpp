#include "platform/db/db_server.h"

#include "platform/db/odbc_ini.h"
#include "platform/db/server_session.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace db::server {

namespace {

// Server type numbers (pg_type.oid), as the catalogue has them in every release.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kXid = 28,
    kCid = 29,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
    kUuid = 2950,
};

int digitsAt(const char* p, const char* end, int count, bool& ok)
{
    int v = 0;
    for (int k = 0; k < count; ++k, ++p) {
        if (p >= end || *p < '0' || *p > '9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (*p - '0');
    }
    return v;
}

// "YYYY-MM-DD" at the start of a text (the server's ISO form).
QDate dateOf(const char* p, const char* end)
{
    bool ok = true;
    const int y = digitsAt(p, end, 4, ok);
    const int m = ok && p + 4 < end && p[4] == '-' ? digitsAt(p + 5, end, 2, ok) : (ok = false, 0);
    const int d = ok && p + 7 < end && p[7] == '-' ? digitsAt(p + 8, end, 2, ok) : (ok = false, 0);
    // A year of more digits, a date before the common era or "infinity" is no date the driver gives.
    if (!ok || (p + 10 < end && p[10] >= '0' && p[10] <= '9') || (end - p >= 13 && std::memcmp(end - 2, "BC", 2) == 0))
        return QDate();
    return QDate(y, m, d);
}

// "HH:MM:SS[.fraction]" at p: the thousandths of the fraction kept when `fraction` is set, as the
// driver's timestamp keeps them (its time keeps the whole seconds alone).
QTime timeOf(const char* p, const char* end, bool fraction)
{
    bool ok = true;
    const int h = digitsAt(p, end, 2, ok);
    const int mi = ok && p + 2 < end && p[2] == ':' ? digitsAt(p + 3, end, 2, ok) : (ok = false, 0);
    const int s = ok && p + 5 < end && p[5] == ':' ? digitsAt(p + 6, end, 2, ok) : (ok = false, 0);
    if (!ok)
        return QTime();
    int ms = 0;
    if (fraction && p + 8 < end && p[8] == '.') {
        int scale = 100;
        for (const char* f = p + 9; f < end && *f >= '0' && *f <= '9'; ++f) {
            ms += (*f - '0') * scale;
            scale /= 10;
        }
    }
    return QTime(h, mi, s, ms);
}

// The server writes its numbers with a point whatever the program's locale says.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

// A whole number as strtol and strtoll read the server's text of it, read here without them where
// the text is a plain one of at most `most` digits (after an optional minus), which no reading of
// it can overflow; false for any other text, which is left to them.
bool plainWhole(const char* text, int length, int most, qint64& value)
{
    const bool minus = length > 0 && text[0] == '-';
    const int digits = length - (minus ? 1 : 0);
    if (digits <= 0 || digits > most)
        return false;
    qint64 v = 0;
    for (const char* p = text + (minus ? 1 : 0); p < text + length; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned('0');
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    value = minus ? -v : v;
    return true;
}

// A decimal as strtod reads it, without strtod, for the plain texts the server gives most amounts
// in ("-1234.50"): at most 15 digits in all and no exponent, so that the digits make a whole number
// a double holds exactly and the point divides it by a power of ten a double holds exactly too;
// the one rounding of that division is the correctly rounded value strtod gives. False for any
// other text (more digits, an exponent, "NaN", "Infinity"), which is left to strtod.
bool plainDecimal(const char* text, int length, double& value)
{
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text;
    const char* const end = text + length;
    const bool minus = p < end && *p == '-';
    if (minus)
        ++p;
    qint64 whole = 0;
    int digits = 0;
    int fraction = -1;  // the digits after the point, once there is one
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned('0');
        if (d <= 9) {
            whole = whole * 10 + d;
            ++digits;
            if (fraction >= 0)
                ++fraction;
        } else if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15)
        return false;
    const double v = fraction > 0 ? static_cast<double>(whole) / kTens[fraction] : static_cast<double>(whole);
    value = minus ? -v : v;
    return true;
}


}  // namespace

QByteArray pinnedSearchPathOption()
{
    return db::serverSessionOptions().toUtf8();
}

std::optional<ServerSettings> serverSettings(const QString& connectionText)
{
    ServerSettings s;
    bool driver = false;
    std::string host;
    std::string options = pinnedSearchPathOption().toStdString();
    for (const auto& [key, value] : connectionEntries(connectionText)) {
        const std::string v = value.toStdString();
        if (key == QLatin1String("DRIVER")) {
            driver = value.contains(QLatin1String("postgres"), Qt::CaseInsensitive);
        } else if (key == QLatin1String("SERVERNAME") || key == QLatin1String("SERVER")) {
            host = v;
        } else if (key == QLatin1String("PORT")) {
            s.keywords.emplace_back("port", v);
        } else if (key == QLatin1String("DATABASE")) {
            s.keywords.emplace_back("dbname", v);
        } else if (key == QLatin1String("USERNAME") || key == QLatin1String("UID")) {
            s.keywords.emplace_back("user", v);
        } else if (key == QLatin1String("PASSWORD") || key == QLatin1String("PWD")) {
            s.keywords.emplace_back("password", v);
        } else if (key == QLatin1String("SSLMODE")) {
            s.keywords.emplace_back("sslmode", v);
        } else if (key == QLatin1String("PROTOCOL")) {
            // A failed statement leaves its transaction to the program (no rollback by the
            // driver): the only kind reproduced here.
            if (!value.endsWith(QLatin1String("-0")))
                return std::nullopt;
        } else if (key == QLatin1String("DESCRIPTION") || key == QLatin1String("DSN")) {
        } else if (key == QLatin1String("PQOPT")) {
            // The session's options the driver would hand on: this road pins its own instead.
        } else {
            return std::nullopt;
        }
    }
    if (!driver)
        return std::nullopt;
    if (!host.empty())
        s.keywords.emplace_back("host", host);
    // The driver's own session: dates in the ISO form, every digit of a double, a 10-second
    // log-in time-out.
    options += " -c DateStyle=ISO -c extra_float_digits=2";
    s.keywords.emplace_back("options", options);
    s.keywords.emplace_back("client_encoding", "UTF8");
    s.keywords.emplace_back("connect_timeout", "10");
    return s;
}

pg_conn* connect(const ServerSettings& settings, QString& error)
{
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : settings.keywords) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn) {
        error = QStringLiteral("out of memory");
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        return nullptr;
    }
    // The server's notices (a table dropped that was not there, say) are no failure, and the
    // driver showed none: the library would write them to the standard error.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
}

QByteArray numbered(const QString& sql, int& count)
{
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    count = 0;
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end) {
        const char c = *p;
        if (c == '\'' || c == '"') {
            const char* q = p + 1;
            while (q < end && *q != c)
                ++q;
            q = q < end ? q + 1 : end;
            out.append(p, q - p);
            p = q;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            const char* q = p;
            while (q < end && *q != '\n')
                ++q;
            out.append(p, q - p);
            p = q;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            const char* q = p + 2;
            while (q + 1 < end && !(q[0] == '*' && q[1] == '/'))
                ++q;
            q = q + 1 < end ? q + 2 : end;
            out.append(p, q - p);
            p = q;
        } else if (c == '?') {
            out += '$';
            out += QByteArray::number(++count);
            ++p;
        } else {
            out += c;
            ++p;
        }
    }
    return out;
}

QString failureText(pg_conn* conn, const pg_result* result, bool preparing)
{
    const char* severity = result ? PQresultErrorField(result, PG_DIAG_SEVERITY) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!severity || !primary || (conn && PQstatus(conn) == CONNECTION_BAD)) {
        // The client library's own failure (the connection lost above all), in its words.
        QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : "").trimmed();
        if (text.isEmpty() && conn)
            text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        if (conn && PQstatus(conn) == CONNECTION_BAD && !text.contains(QLatin1String("connection"), Qt::CaseInsensitive))
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("no connection to the server");
        return text;
    }
    QString text = QString::fromUtf8(severity) + QStringLiteral(": ") + QString::fromUtf8(primary);
    if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        text += QStringLiteral("\nDETAIL: ") + QString::fromUtf8(detail);
    text += preparing ? QStringLiteral(";\nError while preparing parameters")
                      : QStringLiteral(";\nError while executing the query");
    return text;
}

ColumnRead readOf(unsigned int type)
{
    switch (type) {
        case kInt2:
        case kInt4:
            return ColumnRead::Int;
        case kOid:
        case kXid:
        case kCid:
            return ColumnRead::UInt;
        case kInt8:
            return ColumnRead::LongLong;
        case kFloat8:
        case kNumeric:
            return ColumnRead::Double;
        case kFloat4:
            return ColumnRead::NarrowText;
        case kDate:
            return ColumnRead::Date;
        case kTime:
            return ColumnRead::Time;
        case kTimestamp:
        case kTimestampTz:
            return ColumnRead::DateTime;
        case kBytea:
            return ColumnRead::Bytes;
        default:
            // Texts of every kind, and every type the driver knows no other way to give (a
            // truth value as "1" or "0", a UUID in capitals).
            return ColumnRead::Text;
    }
}

QVariant read(const char* text, int length, bool null, ColumnRead how, unsigned int type)
{
    const char* const end = text + length;
    switch (how) {
        case ColumnRead::Int: {
            if (null)
                return QVariant(QMetaType::fromType<int>());
            qint64 v = 0;
            return QVariant(plainWhole(text, length, 9, v) ? int(v) : int(std::strtol(text, nullptr, 10)));
        }
        case ColumnRead::UInt: {
            if (null)
                return QVariant(QMetaType::fromType<int>());
            qint64 v = 0;
            return QVariant(plainWhole(text, length, 9, v) ? uint(v) : uint(std::strtoul(text, nullptr, 10)));
        }
        case ColumnRead::LongLong:
        case ColumnRead::ULongLong: {
            if (null)
                return QVariant(QMetaType::fromType<qlonglong>());
            qint64 v = 0;
            return QVariant(plainWhole(text, length, 18, v) ? qlonglong(v)
                                                            : qlonglong(std::strtoll(text, nullptr, 10)));
        }
        case ColumnRead::Double: {
            if (null)
                return QVariant(QMetaType::fromType<double>());
            double v = 0;
            return QVariant(plainDecimal(text, length, v) ? v : strtod_l(text, nullptr, cLocale()));
        }
        case ColumnRead::Date:
            if (null)
                return QVariant(QMetaType::fromType<QDate>());
            return QVariant(dateOf(text, end));
        case ColumnRead::Time:
            if (null)
                return QVariant(QMetaType::fromType<QTime>());
            return QVariant(timeOf(text, end, false));
        case ColumnRead::DateTime: {
            if (null)
                return QVariant(QMetaType::fromType<QDateTime>());
            const QDate d = dateOf(text, end);
            if (!d.isValid() || length < 19)
                return QVariant(QDateTime());
            return QVariant(QDateTime(d, timeOf(text + 11, end, true)));
        }
        case ColumnRead::Bytes: {
            if (null)
                return QVariant(QMetaType::fromType<QByteArray>());
            size_t size = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            if (!bytes)
                return QByteArray();
            QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return out;
        }
        case ColumnRead::NarrowText:
        case ColumnRead::Text:
            break;
    }
    if (null)
        return QVariant();
    if (type == kBool && length == 1)
        return QString(QLatin1Char(*text == 't' ? '1' : '0'));
    if (type == kUuid)
        return QString::fromLatin1(text, length).toUpper();
    return embedded::textOfBytes(text, length);
}

bool readsStoredText(ColumnRead how, unsigned int type)
{
    return (how == ColumnRead::Text || how == ColumnRead::NarrowText) && type != kBool && type != kUuid;
}

qint64 whole(const char* text, int length, ColumnRead how)
{
    qint64 v = 0;
    switch (how) {
        case ColumnRead::Int:
            return plainWhole(text, length, 9, v) ? int(v) : int(std::strtol(text, nullptr, 10));
        case ColumnRead::UInt:
            return plainWhole(text, length, 9, v) ? uint(v) : uint(std::strtoul(text, nullptr, 10));
        default:
            return plainWhole(text, length, 18, v) ? v : qlonglong(std::strtoll(text, nullptr, 10));
    }
}

namespace {

// The characters from `begin` to `end` written over what `into` held, in the room it had.
void charsInto(const char* begin, const char* end, QByteArray& into)
{
    const auto size = static_cast<qsizetype>(end - begin);
    into.resize(size);
    std::memcpy(into.data(), begin, static_cast<size_t>(size));
}

// Writes a number's decimal digits (as QByteArray::number writes them) over what `into` held.
template <typename T>
void digitsInto(T n, QByteArray& into)
{
    char buf[24];
    charsInto(buf, std::to_chars(buf, buf + sizeof buf, n).ptr, into);
}

}  // namespace

bool text(const QVariant& value, QByteArray& into, unsigned int& type)
{
    type = 0;
    switch (value.typeId()) {
        case QMetaType::QString:
            into = utf8(*static_cast<const QString*>(value.constData()));
            return true;
        case QMetaType::Int:
            digitsInto(value.toInt(), into);
            return true;
        case QMetaType::UInt:
            digitsInto(value.toUInt(), into);
            return true;
        case QMetaType::LongLong:
            digitsInto(value.toLongLong(), into);
            return true;
        case QMetaType::ULongLong:
            digitsInto(value.toULongLong(), into);
            return true;
        case QMetaType::Double: {
            // %.17g as the C locale writes it: the server reads a point, whatever the
            // workstation's own locale makes of printf's decimal separator.
            char buf[40];
            charsInto(buf, std::to_chars(buf, buf + sizeof buf, value.toDouble(), std::chars_format::general, 17).ptr,
                      into);
            return true;
        }
        case QMetaType::Bool:
            into.resize(1);
            into[0] = value.toBool() ? '1' : '0';
            return true;
        case QMetaType::QDate:
            into = value.toDate().toString(Qt::ISODate).toLatin1();
            return true;
        case QMetaType::QTime:
            into = value.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
            return true;
        case QMetaType::QDateTime: {
            const QDateTime at = value.toDateTime();
            into = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            if (const int ms = at.time().msec(); ms > 0) {
                char buf[16];
                std::snprintf(buf, sizeof buf, ".%03d", ms % 1000);
                qsizetype n = 4;
                while (buf[n - 1] == '0')
                    --n;
                into.append(buf, n);
            }
            return true;
        }
        case QMetaType::QByteArray:
            into = *static_cast<const QByteArray*>(value.constData());
            type = kBytea;
            return true;
        default:
            into = utf8(value.toString());
            return true;
    }
}

int affectedRows(const pg_result* result)
{
    const char* n = PQcmdTuples(const_cast<pg_result*>(result));
    if (!n || !*n)
        return -1;
    return int(std::strtol(n, nullptr, 10));
}

}  // namespace db::server
