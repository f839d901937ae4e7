#pragma once
// The code-list files shipped in the program folder (business codes, countries, claim codes,
// the tax authority's bank codes and the public rulings), read into typed rows.
//
// The parsers return the rows of the lines before the first bad one together with what is wrong
// with that line; a reload uses a file only when it has no bad line, so a bad file leaves the
// table as it was. A file that cannot be read at all throws files::FileError.
//
// A list file is Windows-1252 text, or UTF-8 (read as such when its bytes are valid UTF-8). The
// readers refuse, at its line, what no list holds and a parser would otherwise take: a byte that
// is no Windows-1252 character, a control character (a NUL would cut the value short in the
// database), and a last line without its line end (a file cut off in the middle of a line).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace reference {

// The first line of a file that cannot be used: which file, which line (counted from 1; 0 when
// the fault is the file as a whole), why.
struct LineError {
    QString file;
    int line = 0;
    QString reason;

    // "Country.txt, line 7: ..." (or "TaxSchedule.txt: ...") - the text a failure message shows.
    QString description() const;
};

// A value as a failure message quotes it: in double quotes, cut to about 60 characters.
QString quoted(const QString& value);

class CodeListError : public std::runtime_error {
public:
    explicit CodeListError(const LineError& error);
    const LineError& error() const { return error_; }

private:
    LineError error_;
};

// The rows of the lines before the first bad line, and that line's error when there is one.
template <class Row>
struct Parsed {
    std::vector<Row> rows;
    std::optional<LineError> error;

    bool ok() const { return !error.has_value(); }
    // The rows of a file that must be used whole; throws CodeListError at a bad line.
    const std::vector<Row>& rowsOrThrow() const
    {
        if (error)
            throw CodeListError(*error);
        return rows;
    }
};

// How much a list file of one kind may hold: far more than the list the authority issues (the
// business codes, the longest, are some 1,200 lines and 100 KB), and little enough that a file at
// the limit takes a few times its size to read. A larger file, or one of more lines, is refused
// by name before its lines are read (a file of 60 MB took ten times that).
struct ListLimit {
    qint64 bytes;
    int lines;
    const char* holds;  // what the file holds, as a refusal says it: "business codes"
};
inline constexpr ListLimit kBusinessCodeFile{4 * 1024 * 1024, 40000, "business codes"};
inline constexpr ListLimit kCountryFile{256 * 1024, 4000, "countries"};
inline constexpr ListLimit kClaimCodeFile{256 * 1024, 4000, "claim codes"};
inline constexpr ListLimit kBankCodeFile{256 * 1024, 4000, "bank codes"};
inline constexpr ListLimit kPublicRulingFile{2 * 1024 * 1024, 20000, "public rulings"};
// TaxSchedule.txt: a scale is some ten bands, one a line.
inline constexpr ListLimit kTaxScaleFile{256 * 1024, 2000, "tax scales"};
// TaxRate.txt: a rate a year.
inline constexpr ListLimit kTaxRateFile{64 * 1024, 1000, "dividend tax rates"};

// The lines of a list file, without their line ends, as described above: the lines before the
// first bad one, and its error (a file of more lines than its kind holds is bad as a whole).
// Throws files::FileError when the file cannot be read or holds more bytes than its kind.
struct ListLines {
    QStringList lines;
    std::optional<LineError> error;
};
ListLines readListLines(const QString& path, const ListLimit& limit);
// The same over the bytes of a file already read (`fileName` names it in the errors).
ListLines listLinesOf(const QByteArray& bytes, const QString& fileName, const ListLimit& limit);

// ---------------------------------------------------------------------------------------------
// Business codes (BUSINESSCODE.txt and BUSINESSCODE_Old.txt): one code a line, the fields code,
// type of business and category separated by "|". A fourth field means a "|" inside a value,
// which would shift the columns: the line is bad.

struct BusinessCodeLine {
    int line = 0;
    // The fields as they stand in the file: the check of codes in use compares these.
    QString rawCode;
    QString rawType;
    // Trimmed, as the reload stores them (the category is empty in a two-field line).
    QString code;
    QString type;
    QString category;
};

// `requiredFields` is 3 for the current list as the reload stores it, 2 where only the code and
// the type are read (the check of codes in use, and the previous list, whose third field is
// ignored). A line with fewer fields - an empty line included - or more than three is bad; so is
// a blank code and a trimmed value longer than its column (code 25, type and category 255
// characters).
Parsed<BusinessCodeLine> parseBusinessCodes(const QStringList& lines, const QString& fileName, int requiredFields = 3);
Parsed<BusinessCodeLine> readBusinessCodes(const QString& path, int requiredFields = 3);

// Whether the list holds a line whose code and type, as they stand in the file, equal the given
// texts exactly (letter case counts, nothing is trimmed).
bool holdsCodeAndType(const std::vector<BusinessCodeLine>& list, const QString& code, const QString& type);

// ---------------------------------------------------------------------------------------------
// Files of pairs of lines: Country.txt (code, then name), ClaimCode.txt (code, then description)
// and BANKCODE.txt (name first, then code). Each value is trimmed; a blank value is bad (a blank
// line would store an empty row or shift every pair after it). A file that ends in the middle of
// a pair is bad at its last line.

struct CountryLine {
    int line = 0;  // the code's line
    QString code;  // CT_CODE, at most 25 characters
    QString name;  // CT_DESC, at most 255 characters
};

struct ClaimCodeLine {
    int line = 0;
    QString code;         // CL_CODE, at most 25 characters
    QString description;  // CL_DESC, at most 255 characters
};

struct BankCodeLine {
    int line = 0;  // the name's line
    QString name;  // BKC_DESC, at most 255 characters
    QString code;  // BKC_CODE, at most 5 characters
};

Parsed<CountryLine> parseCountries(const QStringList& lines, const QString& fileName);
Parsed<CountryLine> readCountries(const QString& path);

Parsed<ClaimCodeLine> parseClaimCodes(const QStringList& lines, const QString& fileName);
Parsed<ClaimCodeLine> readClaimCodes(const QString& path);

Parsed<BankCodeLine> parseBankCodes(const QStringList& lines, const QString& fileName);
Parsed<BankCodeLine> readBankCodes(const QString& path);

// ---------------------------------------------------------------------------------------------
// Public rulings (PublicRulings.txt): one ruling a line, cut at every "@" after the line is
// trimmed. Field 1 is not used; field 2 is the number, field 3 the title, field 4 the date it was
// issued or updated, as free text; later fields are ignored; each field is trimmed.
//
// Whether a line with fewer than four fields is bad depends on the table: the import skips a
// line whose number is stored already, whatever else it holds. The parser therefore refuses a
// line that has no number at all (no "@", an empty line, a blank second field), and one with more
// than four fields: an "@" inside a value that would shift the date.

struct PublicRulingLine {
    int line = 0;
    QString number;
    int fields = 0;  // how many "@"-separated fields the line has
    QString description;
    QString releaseDate;

    bool complete() const { return fields >= 4; }
};

Parsed<PublicRulingLine> parsePublicRulings(const QStringList& lines, const QString& fileName);
Parsed<PublicRulingLine> readPublicRulings(const QString& path);

// A ruling to add to PUBLIC_RULINGS.
struct PublicRulingRow {
    int key = 0;  // PR_KEY
    QString number;
    QString description;
    QString releaseDate;
};

// What the import adds, given the rulings the table holds: every ruling whose number is not
// stored yet (compared without regard to letter case, as the table compares text), in file
// order, each with the next key; a number that appears twice in the file is added once. The
// import stops at the first line it cannot add: a line with no number, a new ruling with fewer
// than four fields, a value longer than its column (number 100, title 255, date 100 characters),
// or no key left - keys are 16-bit whole numbers, so none follows 32767. `highestStoredKey` is 0
// for an empty table.
Parsed<PublicRulingRow> planPublicRulingsImport(const Parsed<PublicRulingLine>& file,
                                                const std::set<QString>& storedNumbers, int highestStoredKey,
                                                const QString& fileName = QStringLiteral("PublicRulings.txt"));

}  // namespace reference
