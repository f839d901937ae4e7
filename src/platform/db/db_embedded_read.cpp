// The values of a row of the embedded files as the file driver converted the stored texts: how a
// column of each declared type is read, whole numbers, numbers, texts, dates, times and bytes.

#include "platform/db/db_embedded.h"
#include "platform/db/db_embedded_times.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <array>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <locale.h>

namespace db::embedded {

namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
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

}  // namespace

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
std::optional<qint32> narrowWhole(sqlite3_stmt* stmt, int column, int type)
{
    if (type == SQLITE_NULL)
        return std::nullopt;
    long v = 0;
    if (type == SQLITE_INTEGER) {
        v = static_cast<long>(sqlite3_column_int64(stmt, column));
    } else {
        const QByteArray text = storedText(stmt, column);
        char* end = nullptr;
        v = std::strtol(text.constData(), &end, 0);
        if (end == text.constData())
            return std::nullopt;
    }
    return static_cast<qint32>(v);
}

QVariant wholeValue(sqlite3_stmt* stmt, int column, int type, bool isSigned)
{
    const std::optional<qint32> v = narrowWhole(stmt, column, type);
    if (!v)
        return QVariant(QMetaType::fromType<int>());
    return isSigned ? QVariant(int(*v)) : QVariant(uint(*v));
}

// The same as a 64-bit number (its bits, for an unsigned one); none where the text starts with none.
std::optional<qint64> bigWhole(sqlite3_stmt* stmt, int column, int type, bool isSigned)
{
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(stmt, column);
    const QByteArray text = storedText(stmt, column);
    char* end = nullptr;
    if (isSigned) {
        const long long v = std::strtoll(text.constData(), &end, 0);
        return end == text.constData() ? std::nullopt : std::optional<qint64>(v);
    }
    const unsigned long long v = std::strtoull(text.constData(), &end, 0);
    return end == text.constData() ? std::nullopt : std::optional<qint64>(static_cast<qint64>(v));
}

QVariant bigValue(sqlite3_stmt* stmt, int column, int type, bool isSigned)
{
    const std::optional<qint64> v = bigWhole(stmt, column, type, isSigned);
    if (!v)
        return QVariant(QMetaType::fromType<qlonglong>());
    return isSigned ? QVariant(qlonglong(*v)) : QVariant(qulonglong(*v));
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

QString textOf(sqlite3_stmt* stmt, int column, int type, Column& how)
{
    if (type == SQLITE_NULL)
        return QString();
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

QVariant textValue(sqlite3_stmt* stmt, int column, int type, Column& how)
{
    if (type == SQLITE_NULL)
        return QVariant();
    return textOf(stmt, column, type, how);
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

bool readsWhole(const Column& how)
{
    return how.read == ColumnRead::Int || how.read == ColumnRead::UInt || how.read == ColumnRead::LongLong ||
           how.read == ColumnRead::ULongLong;
}

std::optional<qint64> whole(sqlite3_stmt* stmt, int column, const Column& how)
{
    const int type = sqlite3_column_type(stmt, column);
    switch (how.read) {
        case ColumnRead::Int:
            if (const std::optional<qint32> v = narrowWhole(stmt, column, type))
                return *v;
            return std::nullopt;
        case ColumnRead::UInt:
            if (const std::optional<qint32> v = narrowWhole(stmt, column, type))
                return static_cast<quint32>(*v);
            return std::nullopt;
        case ColumnRead::LongLong:
        case ColumnRead::ULongLong:
            return bigWhole(stmt, column, type, how.read == ColumnRead::LongLong);
        default:
            return std::nullopt;
    }
}

bool readsText(const Column& how)
{
    return how.read == ColumnRead::Text || how.read == ColumnRead::NarrowText;
}

QString text(sqlite3_stmt* stmt, int column, Column& how)
{
    return textOf(stmt, column, sqlite3_column_type(stmt, column), how);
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
}  // namespace db::embedded
