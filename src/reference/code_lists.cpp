#include "reference/code_lists.h"

#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

#include <tuple>

namespace reference {

QString LineError::description() const
{
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(file, reason);
    return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(reason);
}

QString quoted(const QString& value)
{
    constexpr int kShown = 60;
    if (value.size() <= kShown)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return QLatin1Char('"') + value.left(kShown) + QStringLiteral("...\" (%1 characters)").arg(value.size());
}

CodeListError::CodeListError(const LineError& error)
    : std::runtime_error(error.description().toStdString()), error_(error)
{
}

namespace {

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The reason a value is refused by its column, or an empty text when it fits.
QString tooLong(const QString& what, const QString& value, int width)
{
    if (value.size() <= width)
        return {};
    return QStringLiteral("the %1 %2 is longer than %3 characters").arg(what, quoted(value)).arg(width);
}

QString blank(const QString& what)
{
    return QStringLiteral("the %1 is blank").arg(what);
}

template <class Row>
Parsed<Row> failAt(Parsed<Row> parsed, const QString& file, int line, const QString& reason)
{
    parsed.error = LineError{file, line, reason};
    return parsed;
}

struct PairLayout {
    QString firstWhat;
    int firstWidth;
    QString secondWhat;
    int secondWidth;
    QString missingSecond;  // the reason given when the file ends after a first line
};

// Reads the file two lines at a time; `make` builds a row from the line number of the first line
// and the two trimmed values.
template <class Row, class Make>
Parsed<Row> parsePairs(const QStringList& lines, const QString& file, const PairLayout& layout, Make make)
{
    Parsed<Row> parsed;
    for (int i = 0; i < lines.size(); i += 2) {
        const int line = i + 1;
        const QString first = lines[i].trimmed();
        if (i + 1 >= lines.size())
            return failAt(std::move(parsed), file, line, layout.missingSecond);
        const QString second = lines[i + 1].trimmed();
        if (first.isEmpty())
            return failAt(std::move(parsed), file, line, blank(layout.firstWhat));
        if (second.isEmpty())
            return failAt(std::move(parsed), file, line + 1, blank(layout.secondWhat));
        if (const QString r = tooLong(layout.firstWhat, first, layout.firstWidth); !r.isEmpty())
            return failAt(std::move(parsed), file, line, r);
        if (const QString r = tooLong(layout.secondWhat, second, layout.secondWidth); !r.isEmpty())
            return failAt(std::move(parsed), file, line + 1, r);
        parsed.rows.push_back(make(line, first, second));
    }
    return parsed;
}

QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Windows-1252 leaves these five bytes without a character.
bool undefinedInCp1252(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Reads a list file and parses the lines before its first bad line. The fault of the file itself
// is the one reported unless the parser stopped at an earlier line; a pair left without its
// second line by the bad one is the file's fault too.
template <class Row, class Parse>
Parsed<Row> readWith(const QString& path, const ListLimit& limit, Parse parse)
{
    const ListLines file = readListLines(path, limit);
    Parsed<Row> parsed = parse(file.lines, fileNameOf(path));
    if (file.error && (!parsed.error || parsed.error->line >= file.error->line - 1))
        parsed.error = file.error;
    return parsed;
}

// The first byte of a file read as Windows-1252 that the code page leaves without a character,
// with its line; nothing when every byte is one.
std::optional<LineError> firstByteOutsideCp1252(QByteArrayView body, const QString& file)
{
    int line = 1;
    for (char c : body) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\n')
            ++line;
        else if (undefinedInCp1252(b))
            return LineError{file, line,
                             QStringLiteral("the byte 0x%1 is no character of the Windows-1252 code page "
                                            "(nor is the file UTF-8)")
                                 .arg(hex(b, 2))};
    }
    return std::nullopt;
}

// Why a line may not stand in a list: the first control character it holds.
std::optional<QString> controlCharacterIn(const QString& line)
{
    for (const QChar c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return QStringLiteral("the line holds the control character U+%1").arg(hex(c.unicode(), 4));
    return std::nullopt;
}

}  // namespace

ListLines readListLines(const QString& path, const ListLimit& limit)
{
    return listLinesOf(files::readBytes(path, limit.bytes), fileNameOf(path), limit);
}

ListLines listLinesOf(const QByteArray& bytes, const QString& file, const ListLimit& limit)
{
    ListLines out;
    // Counted before anything is decoded: a line costs far more held than its bytes.
    if (bytes.size() > limit.bytes || bytes.count('\n') > limit.lines) {
        out.error = LineError{file, 0,
                              QStringLiteral("the file holds more than %1 lines or %2 KB, far more than a list of "
                                             "%3; the list is left as it was")
                                  .arg(limit.lines)
                                  .arg(limit.bytes / 1024)
                                  .arg(QString::fromLatin1(limit.holds))};
        return out;
    }
    // A list saved as UTF-8 is read as UTF-8: as Windows-1252 its letters would be stored as
    // pairs of wrong ones. Windows-1252 text with letters beyond ASCII is practically never
    // valid UTF-8.
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
    const bool utf8 = bom || body.isValidUtf8();
    if (!utf8)
        out.error = firstByteOutsideCp1252(body, file);

    // Each line is decoded on its own: the file is never held as one text beside its lines.
    const int badLine = out.error ? out.error->line : -1;
    int line = 0;
    for (qsizetype from = 0; from < body.size();) {
        ++line;
        if (line == badLine)
            return out;
        const qsizetype end = body.indexOf('\n', from);
        QByteArrayView piece = body.sliced(from, (end < 0 ? body.size() : end) - from);
        from = end < 0 ? body.size() : end + 1;
        if (piece.endsWith('\r'))
            piece = piece.first(piece.size() - 1);
        const QString l = utf8 ? QString::fromUtf8(piece) : files::fromCp1252(piece.toByteArray());
        if (const std::optional<QString> why = controlCharacterIn(l)) {
            out.error = LineError{file, line, *why};
            return out;
        }
        if (end < 0) {
            out.error = LineError{file, line, QStringLiteral("the last line has no line end: the file seems cut off")};
            return out;
        }
        out.lines << l;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Business codes

Parsed<BusinessCodeLine> parseBusinessCodes(const QStringList& lines, const QString& file, int requiredFields)
{
    Parsed<BusinessCodeLine> parsed;
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QStringList fields = lines[i].split(QLatin1Char('|'));
        if (fields.size() < requiredFields) {
            const QString reason =
                lines[i].trimmed().isEmpty()
                    ? QStringLiteral("the line is empty; a business code needs %1 fields separated by \"|\"")
                          .arg(requiredFields)
                    : QStringLiteral("the line has %1 field(s) where a business code needs %2 separated by \"|\"")
                          .arg(fields.size())
                          .arg(requiredFields);
            return failAt(std::move(parsed), file, line, reason);
        }
        if (fields.size() > 3)
            return failAt(std::move(parsed), file, line,
                          QStringLiteral("the line has %1 fields where a business code has 3: a \"|\" inside a "
                                         "value would shift the columns")
                              .arg(fields.size()));
        BusinessCodeLine row;
        row.line = line;
        row.rawCode = fields[0];
        row.rawType = fields.value(1);
        row.code = row.rawCode.trimmed();
        row.type = row.rawType.trimmed();
        row.category = fields.value(2).trimmed();
        if (row.code.isEmpty())
            return failAt(std::move(parsed), file, line, blank(QStringLiteral("business code")));
        for (const auto& [what, value, width] : {std::tuple{QStringLiteral("business code"), row.code, 25},
                                                 std::tuple{QStringLiteral("type of business"), row.type, 255},
                                                 std::tuple{QStringLiteral("category"), row.category, 255}}) {
            if (const QString r = tooLong(what, value, width); !r.isEmpty())
                return failAt(std::move(parsed), file, line, r);
        }
        parsed.rows.push_back(std::move(row));
    }
    return parsed;
}

Parsed<BusinessCodeLine> readBusinessCodes(const QString& path, int requiredFields)
{
    return readWith<BusinessCodeLine>(path, kBusinessCodeFile,
                                      [requiredFields](const QStringList& lines, const QString& file) {
                                          return parseBusinessCodes(lines, file, requiredFields);
                                      });
}

bool holdsCodeAndType(const std::vector<BusinessCodeLine>& list, const QString& code, const QString& type)
{
    for (const BusinessCodeLine& l : list)
        if (l.rawCode == code && l.rawType == type)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Pairs of lines

Parsed<CountryLine> parseCountries(const QStringList& lines, const QString& file)
{
    const PairLayout layout{QStringLiteral("country code"), 25, QStringLiteral("country name"), 255,
                        QStringLiteral("the country code has no name line after it")};
    return parsePairs<CountryLine>(lines, file, layout, [](int line, const QString& code, const QString& name) {
        return CountryLine{line, code, name};
    });
}

Parsed<CountryLine> readCountries(const QString& path)
{
    return readWith<CountryLine>(path, kCountryFile, parseCountries);
}

Parsed<ClaimCodeLine> parseClaimCodes(const QStringList& lines, const QString& file)
{
    const PairLayout layout{QStringLiteral("claim code"), 25, QStringLiteral("claim description"), 255,
                        QStringLiteral("the claim code has no description line after it")};
    return parsePairs<ClaimCodeLine>(lines, file, layout, [](int line, const QString& code, const QString& description) {
        return ClaimCodeLine{line, code, description};
    });
}

Parsed<ClaimCodeLine> readClaimCodes(const QString& path)
{
    return readWith<ClaimCodeLine>(path, kClaimCodeFile, parseClaimCodes);
}

Parsed<BankCodeLine> parseBankCodes(const QStringList& lines, const QString& file)
{
    const PairLayout layout{QStringLiteral("bank name"), 255, QStringLiteral("bank code"), 5,
                        QStringLiteral("the bank name has no code line after it")};
    return parsePairs<BankCodeLine>(lines, file, layout, [](int line, const QString& name, const QString& code) {
        return BankCodeLine{line, name, code};
    });
}

Parsed<BankCodeLine> readBankCodes(const QString& path)
{
    return readWith<BankCodeLine>(path, kBankCodeFile, parseBankCodes);
}

// ---------------------------------------------------------------------------------------------
// Public rulings

Parsed<PublicRulingLine> parsePublicRulings(const QStringList& lines, const QString& file)
{
    Parsed<PublicRulingLine> parsed;
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QStringList fields = lines[i].trimmed().split(QLatin1Char('@'));
        if (fields.size() < 2) {
            const QString reason =
                lines[i].trimmed().isEmpty()
                    ? QStringLiteral("the line is empty; a ruling needs its fields separated by \"@\"")
                    : QStringLiteral("the line has no \"@\", so it holds no ruling number");
            return failAt(std::move(parsed), file, line, reason);
        }
        if (fields.size() > 4)
            return failAt(std::move(parsed), file, line,
                          QStringLiteral("the line has %1 fields where a ruling has 4: an \"@\" inside a value "
                                         "would shift the date")
                              .arg(fields.size()));
        PublicRulingLine row;
        row.line = line;
        row.number = fields[1].trimmed();
        if (row.number.isEmpty())
            return failAt(std::move(parsed), file, line, blank(QStringLiteral("ruling number")));
        row.fields = static_cast<int>(fields.size());
        row.description = fields.value(2).trimmed();
        row.releaseDate = fields.value(3).trimmed();
        parsed.rows.push_back(std::move(row));
    }
    return parsed;
}

Parsed<PublicRulingLine> readPublicRulings(const QString& path)
{
    return readWith<PublicRulingLine>(path, kPublicRulingFile, parsePublicRulings);
}

Parsed<PublicRulingRow> planPublicRulingsImport(const Parsed<PublicRulingLine>& file,
                                                const std::set<QString>& storedNumbers, int highestStoredKey,
                                                const QString& fileName)
{
    // The table compares text without regard to letter case.
    std::set<QString> known;
    for (const QString& n : storedNumbers)
        known.insert(n.toCaseFolded());

    Parsed<PublicRulingRow> plan;
    int key = highestStoredKey;
    for (const PublicRulingLine& l : file.rows) {
        if (known.count(l.number.toCaseFolded()))
            continue;
        if (!l.complete()) {
            plan.error =
                LineError{fileName, l.line,
                          QStringLiteral("the new ruling %1 has %2 field(s) where it needs 4 separated by \"@\"")
                              .arg(quoted(l.number))
                              .arg(l.fields)};
            return plan;
        }
        for (const auto& [what, value, width] : {std::tuple{QStringLiteral("ruling number"), l.number, 100},
                                                 std::tuple{QStringLiteral("ruling title"), l.description, 255},
                                                 std::tuple{QStringLiteral("ruling date"), l.releaseDate, 100}}) {
            if (const QString r = tooLong(what, value, width); !r.isEmpty()) {
                plan.error = LineError{fileName, l.line, r};
                return plan;
            }
        }
        // Keys are 16-bit whole numbers: none follows 32767.
        if (key >= 32767) {
            plan.error = LineError{fileName, l.line,
                                   QStringLiteral("no key is left for the ruling %1: the highest key is %2")
                                       .arg(quoted(l.number))
                                       .arg(key)};
            return plan;
        }
        ++key;
        plan.rows.push_back(PublicRulingRow{key, l.number, l.description, l.releaseDate});
        known.insert(l.number.toCaseFolded());
    }
    plan.error = file.error;
    return plan;
}

}  // namespace reference
