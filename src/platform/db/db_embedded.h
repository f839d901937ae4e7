#pragma once
// The embedded database files reached through SQLite's own library, for the connection's own files alone.
//
// The data sources stay registered for the file driver as before, and a connection to a file is
// opened through its registration; but its statements run through the library the driver itself
// stands on, each kept prepared for as long as the connection keeps it (the driver prepared every
// INSERT, UPDATE, DELETE, BEGIN, COMMIT and SAVEPOINT afresh at each execution). Everything the
// program sees stays as the driver gave it: the values bound are stored as the driver stores
// them, the values read come back of the types and with the conversions the driver applies to the
// stored texts, a failure carries the driver's text, a locked database is waited for as the
// driver waits, and a statement the driver checks at its preparation fails there.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstring>
#include <optional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// How a result column is read: the type of the value it gives (the ODBC path's reading and the
// embedded files' alike).
enum class ColumnRead { Int, UInt, LongLong, ULongLong, Double, Text, NarrowText, Date, Time, DateTime, Bytes };

namespace embedded {

// What a connection text that names the file driver asks for. A text with a setting that is not
// reproduced here (any that changes what the driver does beyond these) is left to the driver.
struct FileSettings {
    QByteArray database;       // the file's name, or a "file:" address
    int timeoutMs = 100000;    // the driver's default
    bool noCreate = false;
    QByteArray synchronous = "NORMAL";
    QByteArray journalMode;    // empty: the engine's own
};
std::optional<FileSettings> fileSettings(const QString& connectionText, const QString& fileDriver);

// An open database file with the driver's waiting for a lock.
struct File {
    sqlite3* db = nullptr;
    int timeoutMs = 100000;
    qint64 waitStartMs = 0;  // the start of the current wait, as the driver keeps it
};
// Opens the file; on failure leaves `file.db` null and says why in `error` (as the driver does).
void open(File& file, const FileSettings& settings, QString& error);
void close(File& file);

// How the driver sorts a statement: a query (a SELECT, PRAGMA, WITH or EXPLAIN), prepared and
// checked when it is prepared; a change of structure or of the transaction (CREATE, BEGIN,
// SAVEPOINT, ...), retried once after a wait for a lock; anything else, prepared when it runs.
enum class Kind { Change, Query, Structure };
Kind kindOf(const QString& sql);
// The value marks ("?") the driver counts in a statement: outside quoted texts and comments.
int markers(const QString& sql);

// The driver's text of the engine's last failure on the file ("[SQLite]... (code)"), and of a
// failure of its own.
QString failureText(sqlite3* db, int code);

// Every connection the program opens on an embedded file, once it is set up: nothing the file's
// own schema holds (a view, a trigger, a default, an index of a file brought from elsewhere) may
// use a function or a virtual table that is not harmless (the engine's trusted schema off), no
// statement may give fts3_tokenizer() a pointer to run (a CHECK constraint calls functions
// whatever the engine trusts), and the file's structure is written only by the statements that
// make it, never by writing the schema's table (DEFENSIVE on).
void distrustFileSchema(sqlite3* db);
QString driverText(const char* message);

// A result column as the driver describes it once its first row has been stepped to: its name
// (the part after a dot of a name that holds one), how it is read, and for a timestamp the digits
// of a second it keeps.
struct Column {
    QString name;
    ColumnRead read = ColumnRead::Text;
    int fractionDigits = 3;
    // The last text read from the column, and its stored bytes: the rows of a query repeat many
    // texts (a taxpayer's reference, a year), each read again as the text before it, unmade.
    std::string lastBytes;
    QString lastText;
};
Column describe(sqlite3_stmt* stmt, int column);
// The value of a column of the current row, as the driver converts the stored text; and the
// NULL of a column that the statement no longer returns.
QVariant read(sqlite3_stmt* stmt, int column, Column& how);
QVariant nothing(const Column& how);
// The same without the value made, for a reader of many rows: whether a column is read as whole
// numbers, and then the number (as the value's toLongLong() gives it; none for a NULL, and for a
// column of another kind); whether it
// is read as texts, and then the text (a null one for a NULL).
bool readsWhole(const Column& how);
std::optional<qint64> whole(sqlite3_stmt* stmt, int column, const Column& how);
bool readsText(const Column& how);
QString text(sqlite3_stmt* stmt, int column, Column& how);

// The characters of a text a row gives as UTF-8 (on either engine), decoded as QString::fromUtf8
// decodes it: one of ASCII alone (most of what is read) widened as it is, without the decoder, and
// a short one given as the same characters last read on this thread under the same bytes (shared,
// as a copy of a QString is), not made anew. A text of no characters is the decoder's own (an
// empty text, not a null one).
QString textOfBytes(const char* text, qsizetype length);

// Binds a value as the driver stores the same value bound through it; `text` keeps the bytes of a
// bound text or date until the statement has run. False for a value of a type not bound here.
bool bind(sqlite3_stmt* stmt, int number, const QVariant& value, QByteArray& text);

// A text's UTF-8 in `bytes`, written over what it held (a plain ASCII text needs no new buffer
// when `bytes` was as long before).
void utf8Into(const QString& text, QByteArray& bytes);

// The same, in one pass over the characters that also tells whether the text holds a NUL and
// whether `bytes` held these very bytes before (same length, same bytes; never for a text beyond
// ASCII, whose bytes are made anew). Made in line where the values of a statement are looked at:
// most of them are short texts.
struct Narrowed {
    bool nul = false;
    bool same = false;
};

template <bool compare>
[[gnu::always_inline]] inline Narrowed narrowOver(const QString& s, QByteArray& bytes)
{
    const char16_t* from = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    char* to = bytes.data();
    // Every character's bits, and marks of a zero character and of a byte that differs from the
    // one written over.
    quint64 seen = 0, zeros = 0, differs = 0;
    qsizetype k = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i zero = _mm_setzero_si128();
        __m128i seenWide = zero, zeroWide = zero, changed = zero;
        for (; k + 8 <= n; k += 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
            seenWide = _mm_or_si128(seenWide, chars);
            zeroWide = _mm_or_si128(zeroWide, _mm_cmpeq_epi16(chars, zero));
            const __m128i narrow = _mm_packus_epi16(chars, chars);
            if constexpr (compare)
                changed = _mm_or_si128(
                    changed, _mm_xor_si128(narrow, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to + k))));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + k), narrow);
        }
        const __m128i beyondAscii = _mm_and_si128(seenWide, _mm_set1_epi16(static_cast<short>(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, zero)) != 0xFFFF)
            seen |= 0x80;
        zeros |= static_cast<quint64>(_mm_movemask_epi8(zeroWide));
        if constexpr (compare)
            differs |= static_cast<quint64>(_mm_cvtsi128_si64(changed));
    }
#endif
    // Four characters at a time, each to its low byte.
    for (; k + 4 <= n; k += 4) {
        quint64 w;
        std::memcpy(&w, from + k, sizeof w);
        seen |= w;
        zeros |= (w - 0x0001000100010001ULL) & ~w & 0x8000800080008000ULL;
        const quint32 four = static_cast<quint32>((w & 0xFFULL) | ((w >> 8) & 0xFF00ULL) | ((w >> 16) & 0xFF0000ULL) |
                                                  ((w >> 24) & 0xFF000000ULL));
        if constexpr (compare) {
            quint32 before;
            std::memcpy(&before, to + k, sizeof before);
            differs |= before ^ four;
        }
        std::memcpy(to + k, &four, sizeof four);
    }
    for (; k < n; ++k) {
        const char16_t c = from[k];
        seen |= c;
        zeros |= c == 0;
        if constexpr (compare)
            differs |= static_cast<unsigned char>(to[k]) ^ static_cast<unsigned char>(c);
        to[k] = static_cast<char>(c);
    }
    if (seen & 0xFF80FF80FF80FF80ULL) {
        bytes = s.toUtf8();
        return {zeros != 0, false};
    }
    return {zeros != 0, compare && differs == 0};
}

[[gnu::always_inline]] inline Narrowed utf8Over(const QString& text, QByteArray& bytes)
{
    if (bytes.size() == text.size())
        return narrowOver<true>(text, bytes);
    bytes.resize(text.size());
    return narrowOver<false>(text, bytes);
}

// Steps a statement once, waiting for a lock as the driver does for a statement of its kind.
int step(File& file, sqlite3_stmt* stmt, Kind kind);

}  // namespace embedded
}  // namespace db
