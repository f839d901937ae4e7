#pragma once
// An Access file (.mdb of Jet 3 and Jet 4, .accdb of Access 2007 and later) read into typed rows.
// The file is read by a process of its own, movrel-access-reader (access_reader_main.cpp), in a
// process group of its own, given the file as its standard input and nothing else (no
// environment, no other descriptor), held to what a reading needs (access_confine.h: no socket,
// no process, no file written or removed, and where the kernel allows it no file of the
// account's), and started within limits on its memory, its processor time, its silences and the
// bytes it may send: a file that crashes, loops or floods the reader is refused as "cannot be
// read", by its name, the reader's whole group is ended, and nothing else happens. Rows come one
// at a time, and what is kept of the tables and columns is bounded by what an Access file of the
// file's size can hold, so memory stays bounded for a file of any size.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace accessdb {

// A file that cannot be read: "The file /office/MOVREL_B.mdb cannot be read: ...".
class ReadError {
public:
    ReadError(QString file, QString why, QString readerSaid = {});
    const QString& file() const { return file_; }
    const QString& why() const { return why_; }
    QString description() const;
    // The last lines the reader wrote on its error output (libmdb's warnings), for the log.
    const QString& readerSaid() const { return readerSaid_; }

private:
    QString file_;
    QString why_;
    QString readerSaid_;
};

enum class Kind { Null, Text, Whole, Double, Money, Decimal, Date, Binary, Boolean };

// One value as the file stores it: text (memo too), a whole number (byte, integer, long), a
// double (a single widened exactly), money as its whole number of ten-thousandths, a fixed
// decimal as written, a date as its day number, bytes (binary, OLE), yes or no.
struct Value {
    Kind kind = Kind::Null;
    QString text;     // Text, Decimal
    qint64 whole = 0;  // Whole, Money (ten-thousandths), Boolean (0 or 1)
    double real = 0;  // Double, Date (days from 1899-12-30)
    QByteArray bytes;  // Binary
    bool isNull() const { return kind == Kind::Null; }
};

struct Column {
    QString name;
    int type = 0;   // the file's type code (access_frames::ColumnType)
    int width = 0;  // letters of a text column; bytes of others
    int precision = 0;
    int scale = 0;
    // "Text", "Memo", "Long Integer", "Currency", "Date/Time", ...
    QString typeName() const;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    qint64 rows = 0;  // once read
};

struct FileShape {
    QString format;  // "Jet 4; code page 1252"
    std::vector<Table> tables;
};

using TableVisitor = std::function<void(const Table&)>;
using RowVisitor = std::function<void(const Table&, const std::vector<Value>&)>;

// Reads `file` whole: `onTable` for each table once its columns are known, `onRow` for each of its
// rows. Either may throw to stop the reading (the reader is ended). Answers the file's tables with
// their row counts. Throws ReadError.
FileShape readFile(const QString& file, const TableVisitor& onTable, const RowVisitor& onRow);
// The file's tables and columns, no rows. Throws ReadError.
FileShape tablesOf(const QString& file);

// Whether the file begins as an Access database does (Jet's or ACE's header), by its first bytes.
bool looksLikeAccessFile(const QString& file);

// Whether the reader is kept from the files of this account (the kernel has Landlock): it may
// then read the system's programs and libraries alone. Where it is not, it may read what this
// account may, and hand what it read to nothing but the program: it has no socket, starts no
// process, and writes, removes and renames no file, on every machine.
bool readerKeptFromTheAccountsFiles();

// The moment a stored day number stands for: its whole part counts days from 1899-12-30 (back
// from it below zero), its fraction's size the time of day. Nothing outside the years 100 to 9999.
std::optional<QDateTime> dateOfDayNumber(double days);
// Ten-thousandths as the decimal text "-12.3456".
QString moneyText(qint64 tenThousandths);

// The limits the reader runs within.
struct Limits {
    qint64 memoryBytes = 0;  // address space; 0: none
    int cpuSeconds = 0;
    int silenceMs = 0;       // the longest it may send nothing
    qint64 mostBytes = 0;    // the most it may send in all
};
Limits limitsFor(qint64 fileBytes);

// Tests run another program as the reader, or set the limits (nothing: the program's own again).
void setReaderForTests(const QString& program);
void setLimitsForTests(std::optional<Limits> limits);
// The reader program the reading starts: $MOVREL_ACCESS_READER, else the one beside the program,
// else the one the build made.
QString readerProgram();

}  // namespace accessdb
