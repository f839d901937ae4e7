// movrel-access-reader [--tables] < FILE: reads one Access file (Jet 3, Jet 4, Access 2007 and
// later), given as its standard input, through mdbtools' libmdb and writes its tables, columns
// and rows to standard output as the framed stream of access_frames.h. It is the only code of the
// program that links libmdb, a C library that reads files from outside: the program starts it as
// a process of its own, within limits and held to what a reading needs (access_file.cpp), and
// before it reads a byte of the file it narrows itself to reading that file, writing its output
// and its messages, memory and its own end (access_confine.h), so that whatever a file made for
// libmdb leads it to do harms nothing else.
//
// Every value is taken from the row's own bytes, never from libmdb's text form of it: libmdb is
// asked only where a row and its long values lie. With --tables the rows are not read.

#include "platform/access_confine.h"
#include "platform/access_frames.h"

// mdbtools.h includes these inside its extern "C": glib's C++ templates must come first.
#include <glib.h>
#include <iconv.h>

#include <mdbtools.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace access_frames;

// The most bytes one memo or OLE value may take: a chain of long-value pages that goes on (or
// loops) is refused rather than followed for ever.
constexpr std::size_t kMostValueBytes = 32u << 20;

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void putBytes(std::string& out, const void* p, std::size_t n)
{
    out.append(static_cast<const char*>(p), n);
}

void writeFrame(Frame kind, const std::string& payload)
{
    std::string head;
    head.push_back(static_cast<char>(kind));
    put32(head, static_cast<std::uint32_t>(payload.size()));
    if (std::fwrite(head.data(), 1, head.size(), stdout) != head.size() ||
        std::fwrite(payload.data(), 1, payload.size(), stdout) != payload.size())
        std::exit(3);
}

[[noreturn]] void stop(const std::string& why)
{
    writeFrame(Error, why);
    std::fflush(stdout);
    std::exit(2);
}

void putValue(std::string& row, Tag tag, const void* p, std::size_t n)
{
    if (row.size() + n + 5 > kMostFrameBytes)
        stop("a row holds more than " + std::to_string(kMostFrameBytes >> 20) + " MB");
    row.push_back(static_cast<char>(tag));
    put32(row, static_cast<std::uint32_t>(n));
    putBytes(row, p, n);
}

void putText(std::string& row, Tag tag, const std::string& s)
{
    putValue(row, tag, s.data(), s.size());
}

void putWhole(std::string& row, std::int64_t v)
{
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff);
    putValue(row, Whole, b, 8);
}

void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

// UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string utf8OfUtf16(const std::vector<std::uint16_t>& units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xd800 && u < 0xdc00 && i + 1 < units.size() && units[i + 1] >= 0xdc00 && units[i + 1] < 0xe000) {
            appendUtf8(out, 0x10000 + ((u - 0xd800) << 10) + (units[i + 1] - 0xdc00));
            ++i;
        } else if (u >= 0xd800 && u < 0xe000) {
            appendUtf8(out, 0xfffd);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Windows-1252's letters of 0x80 to 0x9f; the rest of its 256 are Latin-1's.
constexpr std::uint16_t kCp1252High[32] = {
    0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd,
    0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178};

// A text as the file stores it. Jet 3 keeps the file's code page (Windows-1252 here); later
// formats keep UTF-16, compressed when the text begins with FF FE: one byte a letter, a zero
// byte switching between one byte and two.
std::string textOf(bool jet3, const unsigned char* p, std::size_t n)
{
    std::vector<std::uint16_t> units;
    units.reserve(n);
    if (jet3) {
        for (std::size_t i = 0; i < n; ++i)
            units.push_back(p[i] >= 0x80 && p[i] < 0xa0 ? kCp1252High[p[i] - 0x80] : p[i]);
        return utf8OfUtf16(units);
    }
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        bool compressed = true;
        std::size_t i = 2;
        while (i < n) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                units.push_back(p[i]);
                ++i;
            } else if (i + 1 < n) {
                units.push_back(static_cast<std::uint16_t>(p[i] | (p[i + 1] << 8)));
                i += 2;
            } else {
                break;
            }
        }
        return utf8OfUtf16(units);
    }
    for (std::size_t i = 0; i + 1 < n; i += 2)
        units.push_back(static_cast<std::uint16_t>(p[i] | (p[i + 1] << 8)));
    return utf8OfUtf16(units);
}

// A fixed decimal: a sign byte, then a 128-bit whole number as four 32-bit words, the most
// significant first, each least significant byte first; the column's scale places the point.
std::string decimalOf(const unsigned char* p, int scale)
{
    unsigned __int128 v = 0;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t w = 0;
        for (int b = 3; b >= 0; --b)
            w = (w << 8) | p[1 + 4 * word + b];
        v = (v << 32) | w;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    if (scale < 0 || scale > 38)
        stop("a decimal column has a scale of " + std::to_string(scale));
    while (static_cast<int>(digits.size()) <= scale)
        digits.insert(digits.begin(), '0');
    if (scale > 0)
        digits.insert(digits.end() - scale, '.');
    const bool negative = (p[0] & 0x80) != 0;
    return negative ? "-" + digits : digits;
}

std::string guidOf(const unsigned char* p)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", p[3], p[2],
                  p[1], p[0], p[5], p[4], p[7], p[6], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    return buf;
}

// A memo's or an OLE object's bytes, wherever they lie: in the row, on one long-value page, or on
// a chain of them. libmdb copies each piece into the column's bound buffer.
std::string longValueOf(MdbHandle* mdb, MdbColumn* col)
{
    if (col->cur_value_len < MDB_MEMO_OVERHEAD)
        stop("a long value of the column " + std::string(col->name) + " is cut short");
    unsigned char header[MDB_MEMO_OVERHEAD];
    std::memcpy(header, mdb->pg_buf + col->cur_value_start, MDB_MEMO_OVERHEAD);
    std::vector<unsigned char> chunk(4 * MDB_PGSIZE);
    col->bind_ptr = chunk.data();
    std::string out;
    std::size_t n = mdb_ole_read(mdb, col, header, chunk.size());
    while (n > 0) {
        if (n > chunk.size())
            stop("a long value of the column " + std::string(col->name) + " is damaged");
        out.append(reinterpret_cast<const char*>(chunk.data()), n);
        if (out.size() > kMostValueBytes)
            stop("a value of the column " + std::string(col->name) + " is longer than " +
                 std::to_string(kMostValueBytes >> 20) + " MB");
        n = mdb_ole_read_next(mdb, col, header);
    }
    col->bind_ptr = nullptr;
    const std::uint32_t stated = static_cast<std::uint32_t>(mdb_get_int32(header, 0)) & 0x3fffffffu;
    if (out.size() != stated)
        stop("a long value of the column " + std::string(col->name) + " holds " + std::to_string(out.size()) +
             " bytes where it says " + std::to_string(stated));
    return out;
}

// libmdb reads a decimal column's precision into the field it names the scale, and the scale into
// the one it names the precision (and hands them on crossed to its own text form).
int precisionOf(const MdbColumn* col)
{
    return col->col_scale;
}

int scaleOf(const MdbColumn* col)
{
    return col->col_prec;
}

void needLength(const MdbColumn* col, int want)
{
    if (col->cur_value_len != want)
        stop("a value of the column " + std::string(col->name) + " has " + std::to_string(col->cur_value_len) +
             " bytes where its type has " + std::to_string(want));
}

void putColumnValue(std::string& row, MdbHandle* mdb, MdbColumn* col, bool jet3, bool isNull)
{
    if (col->col_type == MDB_BOOL) {
        // A yes/no column keeps its value in the row's null mask: set (not null) is yes.
        const unsigned char yes = col->cur_value_len == 0 ? 1 : 0;
        putValue(row, Boolean, &yes, 1);
        return;
    }
    if (isNull) {
        putValue(row, Null, nullptr, 0);
        return;
    }
    if (col->cur_value_len == 0) {
        // A text of no letters, or no bytes, is a value (the null mask says so), not NULL.
        if (col->col_type == MDB_TEXT)
            putValue(row, Text, nullptr, 0);
        else if (col->col_type == MDB_BINARY)
            putValue(row, Binary, nullptr, 0);
        else
            stop("a value of the column " + std::string(col->name) + " has no bytes");
        return;
    }
    if (col->cur_value_start < 0 || col->cur_value_len < 0 ||
        col->cur_value_start + col->cur_value_len > static_cast<int>(mdb->fmt->pg_size))
        stop("a value of the column " + std::string(col->name) + " lies outside its page");
    const unsigned char* p = mdb->pg_buf + col->cur_value_start;
    switch (col->col_type) {
    case MDB_BYTE:
        needLength(col, 1);
        putWhole(row, p[0]);
        return;
    case MDB_INT:
        needLength(col, 2);
        putWhole(row, static_cast<std::int16_t>(p[0] | (p[1] << 8)));
        return;
    case MDB_LONGINT:
    case MDB_COMPLEX: {
        needLength(col, 4);
        const std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        putWhole(row, static_cast<std::int32_t>(u));
        return;
    }
    case MDB_MONEY:
        needLength(col, 8);
        putValue(row, Money, p, 8);
        return;
    case MDB_FLOAT: {
        needLength(col, 4);
        float f;
        std::memcpy(&f, p, 4);
        const double d = f;
        putValue(row, Double, &d, 8);
        return;
    }
    case MDB_DOUBLE:
        needLength(col, 8);
        putValue(row, Double, p, 8);
        return;
    case MDB_DATETIME:
        needLength(col, 8);
        putValue(row, Date, p, 8);
        return;
    case MDB_NUMERIC:
        needLength(col, 17);
        putText(row, Decimal, decimalOf(p, scaleOf(col)));
        return;
    case MDB_REPID:
        needLength(col, 16);
        putText(row, Text, guidOf(p));
        return;
    case MDB_TEXT:
        putText(row, Text, textOf(jet3, p, static_cast<std::size_t>(col->cur_value_len)));
        return;
    case MDB_BINARY:
        putValue(row, Binary, p, static_cast<std::size_t>(col->cur_value_len));
        return;
    case MDB_MEMO: {
        const std::string bytes = longValueOf(mdb, col);
        putText(row, Text, textOf(jet3, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        return;
    }
    case MDB_OLE: {
        const std::string bytes = longValueOf(mdb, col);
        putValue(row, Binary, bytes.data(), bytes.size());
        return;
    }
    default:
        stop("the column " + std::string(col->name) + " is of the type " + std::to_string(col->col_type) +
             ", which cannot be read");
    }
}

// Which values of the row just fetched are NULL: libmdb's bound columns say only that a value has
// no bytes, which an empty text has too, so the row (the last one read from the page in hand) is
// taken apart again for its null mask.
void nullsOfRow(MdbHandle* mdb, MdbTableDef* table, std::vector<MdbField>& fields, std::vector<char>& nulls)
{
    int start = 0;
    size_t size = 0;
    if (table->cur_row == 0 || mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0)
        stop("a row of the table " + std::string(table->name) + " cannot be found again");
    // It fills one field for each of the table's columns, and answers the row's own count of
    // them, which a column deleted since the row was written makes larger.
    if (mdb_crack_row(table, start & 0x1fff, size, fields.data()) < 0)
        stop("a row of the table " + std::string(table->name) + " cannot be taken apart");
    std::fill(nulls.begin(), nulls.end(), 1);
    for (const MdbField& field : fields)
        if (field.colnum >= 0 && static_cast<unsigned>(field.colnum) < table->num_cols)
            nulls[static_cast<size_t>(field.colnum)] = field.is_null;
}

std::string formatOf(const MdbHandle* mdb)
{
    switch (mdb->f->jet_version) {
    case MDB_VER_JET3: return "Jet 3";
    case MDB_VER_JET4: return "Jet 4";
    case MDB_VER_ACCDB_2007: return "Access 2007";
    case MDB_VER_ACCDB_2010: return "Access 2010";
    case MDB_VER_ACCDB_2013: return "Access 2013";
    case MDB_VER_ACCDB_2016: return "Access 2016";
    case MDB_VER_ACCDB_2019: return "Access 2019";
    default: return "an unknown format";
    }
}

void readTable(MdbHandle* mdb, MdbCatalogEntry* entry, bool rows, bool jet3)
{
    MdbTableDef* table = mdb_read_table(entry);
    if (!table)
        stop("the table " + std::string(entry->object_name) + " cannot be read");
    if (!mdb_read_columns(table))
        stop("the columns of the table " + std::string(entry->object_name) + " cannot be read");
    writeFrame(Table, entry->object_name);
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        col->bind_ptr = nullptr;
        col->len_ptr = nullptr;
        std::string c;
        c.push_back(static_cast<char>(col->col_type));
        // A text's width is in letters: two bytes each after Jet 3.
        const int width = col->col_type == MDB_TEXT && !jet3 ? col->col_size / 2 : col->col_size;
        put32(c, static_cast<std::uint32_t>(width));
        c.push_back(static_cast<char>(precisionOf(col)));
        c.push_back(static_cast<char>(scaleOf(col)));
        c.append(col->name);
        writeFrame(Column, c);
    }
    std::uint64_t count = 0;
    if (rows) {
        mdb_rewind_table(table);
        std::string row;
        std::vector<MdbField> fields(table->num_cols);
        std::vector<char> nulls(table->num_cols);
        while (mdb_fetch_row(table)) {
            nullsOfRow(mdb, table, fields, nulls);
            row.clear();
            for (unsigned i = 0; i < table->num_cols; ++i)
                putColumnValue(row, mdb, static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i)), jet3,
                               nulls[i] != 0);
            writeFrame(Row, row);
            ++count;
        }
        // A page that cannot be read ends libmdb's scan as the table's end would: a file cut
        // short or damaged is told by the rows it lacks.
        if (count != table->num_rows)
            stop("the table " + std::string(entry->object_name) + " holds " + std::to_string(count) +
                 " rows that can be read where it says " + std::to_string(table->num_rows));
    }
    std::string end;
    for (int i = 0; i < 8; ++i)
        end.push_back(static_cast<char>((count >> (8 * i)) & 0xff));
    writeFrame(TableEnd, end);
    mdb_free_tabledef(table);
}

// The file, read from the descriptor the reader is given, at the offsets libmdb asks for: a
// stream of the C library's over pread, which needs no other call.
struct GivenFile {
    int fd = 0;
    off64_t size = 0;
    off64_t at = 0;
};

ssize_t readGiven(void* cookie, char* buffer, size_t size)
{
    auto* f = static_cast<GivenFile*>(cookie);
    ssize_t n;
    do {
        n = ::pread(f->fd, buffer, size, f->at);
    } while (n < 0 && errno == EINTR);
    if (n > 0)
        f->at += n;
    return n;
}

int seekGiven(void* cookie, off64_t* offset, int whence)
{
    auto* f = static_cast<GivenFile*>(cookie);
    const off64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at : f->size;
    if (*offset < -from) {
        errno = EINVAL;
        return -1;
    }
    f->at = from + *offset;
    *offset = f->at;
    return 0;
}

int closeGiven(void*)
{
    return 0;
}

// What a reading that reached its limit on memory says, written without memory of its own.
[[noreturn]] void outOfMemory()
{
    static const char why[] = "it needs more memory than a reading may take";
    char head[5] = {static_cast<char>(Error), static_cast<char>(sizeof why - 1), 0, 0, 0};
    std::fwrite(head, 1, sizeof head, stdout);
    std::fwrite(why, 1, sizeof why - 1, stdout);
    std::fflush(stdout);
    ::_exit(kExitMemory);
}

#ifndef MOVREL_READER_SANITIZED
// Whether an allocation failed: libmdb and GLib take what the C library gives them, and one that
// gets nothing for a large request may go on to fault. A fault after that is the limit reached.
volatile sig_atomic_t memoryRanOut = 0;
#endif

// Where the reader's stack begins: a fault just below it is the stack that could not grow.
const char* stackTop = nullptr;
constexpr std::uintptr_t kMostStack = 8u << 20;

// A fault, or an abort, of a reader whose memory ran out says so; any other ends it as it would.
void faulted(int sig, siginfo_t* info, void*)
{
#ifndef MOVREL_READER_SANITIZED
    if (memoryRanOut)
        outOfMemory();
#endif
    const auto at = reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr);
    const auto top = reinterpret_cast<std::uintptr_t>(stackTop);
    if (sig == SIGSEGV && at != 0 && at < top && top - at < kMostStack)
        outOfMemory();
    // Taken back, the fault comes again (an abort raises its signal again) and ends the reader.
    std::signal(sig, SIG_DFL);
}

void watchForFaults()
{
    // Its own stack: a fault may be the stack that could not grow.
    static char faultStack[64 * 1024];
    stack_t alt{};
    alt.ss_sp = faultStack;
    alt.ss_size = sizeof faultStack;
    ::sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_sigaction = faulted;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT})
        ::sigaction(sig, &action, nullptr);
}

// GLib ends the process when an allocation fails, or on an error of its own: the first is told
// as such, the other with what GLib says.
void glibFatal(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    if (message && std::strstr(message, "failed to allocate"))
        outOfMemory();
    stop(std::string("libmdb stopped: ") + (message ? message : ""));
}

// The conversions libmdb opens for the names of tables and columns (Jet 3's code page, later
// formats' UTF-16), opened once before the reader is narrowed: their modules are loaded from the
// system's files then, and stay loaded for libmdb's own opening of them.
void loadConversions()
{
    static const char* const pairs[][2] = {{"UTF-8", "UCS-2LE"}, {"UCS-2LE", "UTF-8"}, {"UTF-8", "CP1252"}, {"CP1252", "UTF-8"}};
    for (const auto& pair : pairs)
        iconv_open(pair[0], pair[1]);
}

}  // namespace

#ifndef MOVREL_READER_SANITIZED
// The C library's allocator, watched for a request it could not meet (memoryRanOut).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    if (!p && n)
        memoryRanOut = 1;
    return p;
}

void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    if (!p && n && size)
        memoryRanOut = 1;
    return p;
}

void* realloc(void* old, size_t n)
{
    void* p = __libc_realloc(old, n);
    if (!p && n)
        memoryRanOut = 1;
    return p;
}
}
#endif

int main(int argc, char** argv)
{
    bool rows = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tables") == 0) {
            rows = false;
        } else {
            std::fprintf(stderr, "usage: movrel-access-reader [--tables] < FILE\n");
            return 64;
        }
    }
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    if (std::fwrite(kMagic, 1, sizeof kMagic, stdout) != sizeof kMagic)
        return 3;
    static GivenFile given;
    struct stat st {};
    if (::fstat(given.fd, &st) != 0 || !S_ISREG(st.st_mode))
        stop("it is not a file");
    given.size = st.st_size;
    char here = 0;
    stackTop = &here;
    std::set_new_handler(outOfMemory);
    watchForFaults();
    g_log_set_handler("GLib", static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      glibFatal, nullptr);
    loadConversions();
    if (!access_confine::narrowToReading(0))
        return kExitUnconfined;

    // libmdb opens a file by its name, or bytes in memory: it is opened on the first page's bytes,
    // then reads the rest through the given file's stream.
    static unsigned char firstPage[MDB_PGSIZE];
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof firstPage)) {
        const ssize_t n = readGiven(&given, reinterpret_cast<char*>(firstPage) + got, sizeof firstPage - got);
        if (n <= 0)
            break;
        got += n;
    }
    given.at = 0;
    MdbHandle* mdb = got > 0 ? mdb_open_buffer(firstPage, static_cast<size_t>(got), MDB_NOFLAGS) : nullptr;
    if (!mdb)
        stop("it is not an Access database");
    FILE* stream = fopencookie(&given, "r", cookie_io_functions_t{readGiven, nullptr, seekGiven, closeGiven});
    if (!stream)
        stop("it cannot be read");
    std::fclose(mdb->f->stream);
    mdb->f->stream = stream;
    mdb->cur_pg = 0;

    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    writeFrame(Format, formatOf(mdb) + "; code page " + std::to_string(mdb->f->code_page));
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        stop("its list of tables cannot be read");
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        readTable(mdb, entry, rows, jet3);
    }
    writeFrame(End, {});
    if (std::fflush(stdout) != 0)
        return 3;
    mdb_close(mdb);
    return 0;
}
