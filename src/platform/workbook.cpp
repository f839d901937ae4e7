#include "platform/workbook.h"

#include "platform/amount.h"
#include "platform/files.h"
#include "platform/text_chars.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace workbook {

namespace {

// --- reading -------------------------------------------------------------------------------

// What reading one workbook may take. A workbook's parts are text that packs some 5 to 20 times,
// and a file of a few kilobytes can still hold a sheet of a gigabyte, or many sheets that all
// name one large part: unread, such a file would take minutes and all the memory. So every
// reader keeps, over all the parts it reads of one workbook, within a total of unpacked bytes
// and of cells, texts and formats, refuses a part packed far tighter than any workbook is
// (parts below a megabyte are never refused for packing), and reads no part twice. A workbook
// of the office (some thousands of rows) stays far below these limits; within them a reader
// takes less than 300 MB.
constexpr zip_uint64_t kMaxWorkbookBytes = 32ull * 1024 * 1024;
constexpr zip_uint64_t kMaxPackingRatio = 100;
constexpr zip_uint64_t kRatioFloorBytes = 1024ull * 1024;
constexpr qint64 kMaxCells = 500000;  // rows and cells of the sheets read
constexpr qint64 kMaxTexts = 500000;  // shared texts
constexpr qint64 kMaxFormats = 65536;  // cell formats and number formats
constexpr qint64 kMaxSheets = 4096;    // sheets listed, and relationships of the workbook
// The last row and column of a sheet.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

QString sizeText(zip_uint64_t bytes)
{
    if (bytes < 1024ull * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// "500,000": the way the program writes its counts, whatever the workstation's language.
QString countText(qint64 n)
{
    return amount::formatWhole(static_cast<double>(n));
}

}  // namespace

// The reader's own types, kept by a workbook that has sheets still to read (ReadSource below).
namespace detail {

// What has been read of one workbook, against the limits above. Each refusal names the file and
// what was too large.
class Budget {
public:
    explicit Budget(const QString& path) : shown_(QDir::toNativeSeparators(path)) {}

    void takeBytes(const QString& part, zip_uint64_t size)
    {
        if (size > kMaxWorkbookBytes - bytes_) {
            const QString with = size > kMaxWorkbookBytes
                                     ? QStringLiteral(", more")
                                     : QStringLiteral(", which with the %1 of the parts read before it is more")
                                           .arg(sizeText(bytes_));
            throw WorkbookError(QStringLiteral("'%1' is too large to read: its part '%2' takes %3 unpacked%4 than "
                                               "the %5 MB a workbook may take.")
                                    .arg(shown_, part, sizeText(size), with)
                                    .arg(kMaxWorkbookBytes / (1024 * 1024)));
        }
        bytes_ += size;
    }
    void takeCell(const QString& sheet)
    {
        if (++cells_ > kMaxCells)
            throw WorkbookError(QStringLiteral("'%1' is too large to read: its sheet '%2' holds more than %3 rows "
                                               "and cells, more than a workbook may hold.")
                                    .arg(shown_, sheet, countText(kMaxCells)));
    }
    void takeText()
    {
        if (++texts_ > kMaxTexts)
            throw WorkbookError(QStringLiteral("'%1' is too large to read: it holds more than %2 shared texts, more "
                                               "than a workbook may hold.")
                                    .arg(shown_, countText(kMaxTexts)));
    }
    void takeFormat()
    {
        if (++formats_ > kMaxFormats)
            throw WorkbookError(QStringLiteral("'%1' is too large to read: it holds more than %2 cell formats, more "
                                               "than a workbook may hold.")
                                    .arg(shown_, countText(kMaxFormats)));
    }
    void takeEntry(const QString& part)
    {
        if (++entries_ > 2 * kMaxSheets)
            throw WorkbookError(QStringLiteral("'%1' is too large to read: its part '%2' lists more than %3 sheets, "
                                               "more than a workbook may hold.")
                                    .arg(shown_, part, countText(kMaxSheets)));
    }

private:
    QString shown_;
    zip_uint64_t bytes_ = 0;
    qint64 cells_ = 0;
    qint64 texts_ = 0;
    qint64 formats_ = 0;
    qint64 entries_ = 0;
};

// One part, unpacked as it is read: no more than the size the archive states for it.
class PartDevice : public QIODevice {
public:
    PartDevice(zip_file_t* file, zip_uint64_t size) : file_(file), stated_(size), left_(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartDevice() override
    {
        close();
        zip_fclose(file_);
    }
    bool isSequential() const override { return true; }
    zip_uint64_t stated() const { return stated_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const zip_uint64_t want = std::min<zip_uint64_t>(left_, static_cast<zip_uint64_t>(std::max<qint64>(maxSize, 0)));
        if (want == 0)
            return 0;
        const zip_int64_t n = zip_fread(file_, data, want);
        if (n <= 0) {
            left_ = 0;  // damaged or shorter than stated: the XML ends early and says so
            return n < 0 ? -1 : 0;
        }
        left_ -= static_cast<zip_uint64_t>(n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    zip_uint64_t stated_;
    zip_uint64_t left_;
};

class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : path_(path)
    {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip_) {
            if (!QFileInfo::exists(path))
                throw WorkbookError(QStringLiteral("'%1' could not be found.").arg(path));
            throw WorkbookError(QStringLiteral("'%1' is not a workbook that can be read.").arg(path));
        }
    }
    ~ZipArchive() { zip_close(zip_); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(const QString& name) const { return zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0; }

    // The part unpacked as it is read, its size taken from the budget first.
    std::unique_ptr<PartDevice> open(const QString& name, Budget& budget) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0)
            throw WorkbookError(QStringLiteral("The workbook has no part '%1'.").arg(name));
        // Checked before anything is unpacked.
        if (!(st.valid & ZIP_STAT_SIZE))
            throw WorkbookError(QStringLiteral("The workbook's part '%1' cannot be read.").arg(name));
        budget.takeBytes(name, st.size);
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > kRatioFloorBytes &&
            st.size > kMaxPackingRatio * std::max<zip_uint64_t>(st.comp_size, 1))
            throw WorkbookError(QStringLiteral("'%1' cannot be read: its part '%2' unpacks from %3 to %4, more "
                                               "than %5 times its packed size: a workbook packed this tightly is "
                                               "refused, since unpacking it could take all the memory.")
                                    .arg(QDir::toNativeSeparators(path_), name, sizeText(st.comp_size), sizeText(st.size))
                                    .arg(kMaxPackingRatio));
        zip_file_t* f = zip_fopen(zip_, name.toUtf8().constData(), 0);
        if (!f)
            throw WorkbookError(QStringLiteral("The workbook's part '%1' cannot be read.").arg(name));
        return std::make_unique<PartDevice>(f, st.size);
    }

    // The whole part, for a reader that keeps its text.
    QByteArray read(const QString& name, Budget& budget) const
    {
        const std::unique_ptr<PartDevice> part = open(name, budget);
        QByteArray data(static_cast<qsizetype>(part->stated()), Qt::Uninitialized);
        qint64 got = 0;
        while (got < data.size()) {
            const qint64 n = part->read(data.data() + got, data.size() - got);
            if (n <= 0)
                break;
            got += n;
        }
        data.truncate(static_cast<qsizetype>(got));  // shorter than stated: the XML says where
        return data;
    }

private:
    QString path_;
    zip_t* zip_ = nullptr;
};

// What a workbook's cell formats say of a cell: may it be edited on a protected sheet, and the
// number format its number is shown with.
struct CellStyle {
    bool unlocked = false;
    QString numberFormat;
};

}  // namespace detail

namespace {

using detail::Budget;
using detail::CellStyle;
using detail::PartDevice;
using detail::ZipArchive;

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        throw WorkbookError(QStringLiteral("The workbook's part '%1' is damaged: %2").arg(part, xml.errorString()));
}

QStringList sharedStrings(const ZipArchive& zip, Budget& budget)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    if (!zip.has(part))
        return strings;
    const std::unique_ptr<PartDevice> device = zip.open(part, budget);
    QXmlStreamReader xml(device.get());
    QString current;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si"))
                current.clear();
            else if (xml.name() == QLatin1String("rPh"))
                ++phonetic;  // reading aids, not part of the text
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                current += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si")) {
                budget.takeText();
                strings << current;
            } else if (xml.name() == QLatin1String("rPh")) {
                --phonetic;
            }
        }
    }
    checkXml(xml, part);
    return strings;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// A row number as a sheet has them (1 to 1,048,576); nothing for any other text.
std::optional<int> rowNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 7)
        return std::nullopt;
    int row = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        row = row * 10 + (c.unicode() - '0');
    }
    if (row < 1 || row > kMaxRow)
        return std::nullopt;
    return row;
}

// "BC12" -> column 55, row 12. A reference outside a sheet (more than three letters, a column
// past XFD, a row past 1,048,576) is no reference.
bool parseReference(QStringView ref, int* row, int* column)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && isAsciiLetter(ref[i]); ++i) {
        if (i == 3)
            return false;
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    }
    const std::optional<int> r = rowNumber(ref.mid(i));
    if (c < 1 || c > kMaxColumn || !r)
        return false;
    *row = *r;
    *column = c;
    return true;
}

// The row of a <row> element: its own number, else the one after the row before it.
std::optional<int> rowOf(const QXmlStreamAttributes& at, int previous)
{
    if (at.hasAttribute(QLatin1String("r")))
        return rowNumber(at.value(QLatin1String("r")));
    if (previous >= kMaxRow)
        return std::nullopt;
    return previous + 1;
}


// The cell formats of xl/styles.xml, by index (a cell's or a column's "s" or "style").
std::vector<CellStyle> cellStyles(const ZipArchive& zip, Budget& budget)
{
    std::vector<CellStyle> styles;
    const QString part = QStringLiteral("xl/styles.xml");
    if (!zip.has(part))
        return styles;
    // The number formats every spreadsheet program knows by number alone.
    QHash<int, QString> formats{{1, QStringLiteral("0")},
                                {2, QStringLiteral("0.00")},
                                {3, QStringLiteral("#,##0")},
                                {4, QStringLiteral("#,##0.00")}};
    const std::unique_ptr<PartDevice> device = zip.open(part, budget);
    QXmlStreamReader xml(device.get());
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isEndElement() && name == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes at = xml.attributes();
        if (name == QLatin1String("numFmt")) {
            budget.takeFormat();
            formats.insert(at.value(QLatin1String("numFmtId")).toInt(),
                           at.value(QLatin1String("formatCode")).toString());
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && name == QLatin1String("xf")) {
            budget.takeFormat();
            CellStyle style;
            style.numberFormat = formats.value(at.value(QLatin1String("numFmtId")).toInt());
            styles.push_back(style);
        } else if (inCellXfs && name == QLatin1String("protection") && !styles.empty()) {
            const QStringView locked = at.value(QLatin1String("locked"));
            styles.back().unlocked = locked == QLatin1String("0") || locked == QLatin1String("false");
        }
    }
    checkXml(xml, part);
    return styles;
}

QString numberText(const QString& raw)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    return ok ? QString::number(v, 'g', 15) : raw;
}

QString resolveTarget(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

struct ListedSheet {
    QString name;
    QString part;
};

// The sheets in the workbook's order, each with the part that holds it, found through the
// workbook's relationships. A sheet whose part is missing, or is another sheet's (or another
// part the readers read), makes the workbook damaged: read twice, one part could take the
// memory many times over.
std::vector<ListedSheet> listSheets(const ZipArchive& zip, Budget& budget, const QString& path)
{
    QHash<QString, QString> targets;
    {
        const QString part = QStringLiteral("xl/_rels/workbook.xml.rels");
        const std::unique_ptr<PartDevice> device = zip.open(part, budget);
        QXmlStreamReader xml(device.get());
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
                budget.takeEntry(part);
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               resolveTarget(xml.attributes().value(QLatin1String("Target")).toString()));
            }
        }
        checkXml(xml, part);
    }
    std::vector<ListedSheet> sheets;
    QHash<QString, QString> claimed{{QStringLiteral("xl/workbook.xml"), QString()},
                                    {QStringLiteral("xl/_rels/workbook.xml.rels"), QString()},
                                    {QStringLiteral("xl/sharedStrings.xml"), QString()},
                                    {QStringLiteral("xl/styles.xml"), QString()}};
    const QString part = QStringLiteral("xl/workbook.xml");
    const std::unique_ptr<PartDevice> device = zip.open(part, budget);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
            continue;
        budget.takeEntry(part);
        ListedSheet s;
        s.name = xml.attributes().value(QLatin1String("name")).toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == QLatin1String("id"))
                s.part = targets.value(a.value().toString());
        if (s.part.isEmpty() || !zip.has(s.part))
            throw WorkbookError(QStringLiteral("The workbook's sheet '%1' has no part.").arg(s.name));
        if (const auto twice = claimed.constFind(s.part); twice != claimed.constEnd())
            throw WorkbookError(
                QStringLiteral("'%1' cannot be read: its part '%2' is listed twice (%3), which no workbook does.")
                    .arg(QDir::toNativeSeparators(path), s.part,
                         twice->isEmpty() ? QStringLiteral("as the sheet '%1' and as another part").arg(s.name)
                                          : QStringLiteral("for the sheets '%1' and '%2'").arg(*twice, s.name)));
        claimed.insert(s.part, s.name);
        sheets.push_back(std::move(s));
    }
    checkXml(xml, part);
    if (sheets.empty())
        throw WorkbookError(QStringLiteral("'%1' holds no sheet.").arg(path));
    return sheets;
}

}  // namespace

// The file a workbook was read from, held open for the sheets not read yet, with what reading
// it has taken so far.
namespace detail {
struct ReadSource {
    explicit ReadSource(const QString& path) : zip(path), budget(path) {}
    ZipArchive zip;
    Budget budget;
    QStringList strings;
    std::vector<CellStyle> styles;
};
}  // namespace detail

namespace {

// --- protection ----------------------------------------------------------------------------

QCryptographicHash::Algorithm algorithmNamed(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("SHA-512"))
        return QCryptographicHash::Sha512;
    if (n == QLatin1String("SHA-384"))
        return QCryptographicHash::Sha384;
    if (n == QLatin1String("SHA-256"))
        return QCryptographicHash::Sha256;
    if (n == QLatin1String("SHA-1"))
        return QCryptographicHash::Sha1;
    throw WorkbookError(QStringLiteral("The sheet is protected with a method this program does not know (%1).").arg(name));
}

QByteArray utf16le(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        out.append(static_cast<char>(c.unicode() & 0xff));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// The salted hash repeated spinCount times, each round hashing the previous one with the
// round's number as four little-endian bytes.
QByteArray spunHash(const QString& password, const QByteArray& salt, int spinCount, QCryptographicHash::Algorithm a)
{
    QByteArray hash = QCryptographicHash::hash(salt + utf16le(password), a);
    for (int i = 0; i < spinCount; ++i) {
        QByteArray round = hash;
        for (int b = 0; b < 4; ++b)
            round.append(static_cast<char>((static_cast<quint32>(i) >> (8 * b)) & 0xff));
        hash = QCryptographicHash::hash(round, a);
    }
    return hash;
}

const QString kWrongPassword =
    QStringLiteral("The password for the protected sheet is not correct.");

}  // namespace

QString LegacyPasswordHash(const QString& password)
{
    const QByteArray bytes = password.toLatin1();
    quint16 hash = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        quint32 letter = static_cast<quint32>(static_cast<unsigned char>(bytes[i])) << (i + 1);
        const quint32 low = letter & 0x7fff;
        const quint32 high = (letter & (0x7fffu << 15)) >> 15;
        letter = low | high;
        hash ^= static_cast<quint16>(letter);
    }
    hash ^= static_cast<quint16>(bytes.size());
    hash ^= 0xCE4B;
    return QString::number(hash, 16).toUpper();
}

// --- the workbook --------------------------------------------------------------------------

Workbook::Workbook(const QStringList& sheetNames)
{
    const QStringList names = sheetNames.isEmpty() ? QStringList{QStringLiteral("Sheet1")} : sheetNames;
    for (const QString& n : names) {
        Sheet s;
        s.name = n;
        sheets_.push_back(std::move(s));
    }
}

Workbook Workbook::open(const QString& path)
{
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) || IsBinaryWorkbook(path))
        throw WorkbookError(QStringLiteral("'%1' is an .xls workbook, which this program cannot read: open it in "
                                           "the spreadsheet program and save it as an .xlsx workbook !")
                                .arg(QDir::toNativeSeparators(path)));
    auto source = std::make_shared<detail::ReadSource>(path);
    const std::vector<ListedSheet> listed = listSheets(source->zip, source->budget, path);
    source->strings = sharedStrings(source->zip, source->budget);
    source->styles = cellStyles(source->zip, source->budget);
    Workbook wb(QStringList{});
    wb.sheets_.clear();
    for (const ListedSheet& l : listed) {
        Sheet s;
        s.name = l.name;
        s.part = l.part;
        s.loaded = false;
        wb.sheets_.push_back(std::move(s));
    }
    wb.source_ = std::move(source);
    wb.path_ = path;
    return wb;
}

void Workbook::load(Sheet& sheet)
{
    if (sheet.loaded)
        return;
    detail::ReadSource& src = *source_;
    const std::vector<CellStyle>& styles = src.styles;
    const auto styleAt = [&](const QXmlStreamAttributes& at, const char* attribute) {
        const QStringView v = at.value(QLatin1String(attribute));
        bool ok = false;
        const int index = v.toInt(&ok);
        return ok && index >= 0 && static_cast<size_t>(index) < styles.size() ? styles[static_cast<size_t>(index)]
                                                                              : CellStyle{};
    };
    const auto damaged = [&sheet] {
        return WorkbookError(QStringLiteral("The workbook's sheet '%1' is damaged.").arg(sheet.name));
    };

    const std::unique_ptr<PartDevice> device = src.zip.open(sheet.part, src.budget);
    QXmlStreamReader xml(device.get());
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes at = xml.attributes();
        if (name == QLatin1String("row")) {
            src.budget.takeCell(sheet.name);
            const std::optional<int> r = rowOf(at, row);
            if (!r)
                throw damaged();
            row = *r;
            column = 0;
        } else if (name == QLatin1String("col")) {
            // A range's first 65 columns, within the sheet: the widths of the columns read.
            bool ok = false;
            const int first = at.value(QLatin1String("min")).toInt(&ok);
            if (!ok || first < 1 || first > kMaxColumn)
                continue;
            const int last = std::min({at.value(QLatin1String("max")).toInt(), kMaxColumn, first + 64});
            const CellStyle style = styleAt(at, "style");
            for (int c = first; c <= last; ++c) {
                Column& col = sheet.columns[c];
                col.width = at.value(QLatin1String("width")).toDouble();
                col.unlocked = style.unlocked;
                col.numberFormat = style.numberFormat;
            }
        } else if (name == QLatin1String("sheetProtection")) {
            sheet.isProtected = at.value(QLatin1String("sheet")) == QLatin1String("1") ||
                                at.value(QLatin1String("sheet")) == QLatin1String("true");
            sheet.legacyHash = at.value(QLatin1String("password")).toString();
            sheet.algorithm = at.value(QLatin1String("algorithmName")).toString();
            sheet.hashValue = at.value(QLatin1String("hashValue")).toString();
            sheet.saltValue = at.value(QLatin1String("saltValue")).toString();
            sheet.spinCount = at.value(QLatin1String("spinCount")).toInt();
        } else if (name == QLatin1String("c")) {
            src.budget.takeCell(sheet.name);
            int r = row;
            int c = column + 1;
            if (at.hasAttribute(QLatin1String("r"))) {
                if (!parseReference(at.value(QLatin1String("r")), &r, &c))
                    throw damaged();
            } else if (r < 1 || c > kMaxColumn) {
                throw damaged();  // placed by its order alone, outside any row or past the last column
            }
            column = c;
            const CellStyle style = styleAt(at, "s");
            const QString type = at.value(QLatin1String("t")).toString();
            QString value;
            bool haveValue = false;
            bool formula = false;
            // The cell's value: <v>, or the text runs of an inline string; <f> holds a
            // formula, whose value is the one the spreadsheet program last worked out.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (xml.isStartElement() && xml.name() == QLatin1String("f")) {
                    formula = true;
                    xml.skipCurrentElement();
                } else if (xml.isStartElement() &&
                           (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
                    value += xml.readElementText();
                    haveValue = true;
                }
            }
            if (!haveValue && !formula)
                continue;
            Cell cell;
            cell.formula = formula;
            if (!haveValue) {
                sheet.cells[{r, c}] = cell;  // a formula never worked out: no value
                continue;
            }
            if (type == QLatin1String("s")) {
                const int index = value.toInt();
                if (index < 0 || index >= src.strings.size())
                    throw damaged();
                cell.text = src.strings.at(index);
            } else if (type == QLatin1String("b")) {
                cell.text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                cell.text = numberText(value);
                cell.number = true;
            } else {
                cell.text = value;  // inline and formula strings, errors
            }
            cell.styled = true;
            cell.unlocked = style.unlocked;
            cell.numberFormat = style.numberFormat;
            if (!cell.text.isEmpty() || cell.formula)
                sheet.cells[{r, c}] = cell;
        }
    }
    checkXml(xml, sheet.part);
    sheet.loaded = true;
}

Workbook::Sheet& Workbook::sheetAt(int sheet)
{
    if (sheet < 1 || sheet > sheetCount())
        throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    Sheet& s = sheets_[static_cast<size_t>(sheet - 1)];
    load(s);
    return s;
}

const Workbook::Sheet& Workbook::sheetAt(int sheet) const
{
    return const_cast<Workbook*>(this)->sheetAt(sheet);
}

QString Workbook::sheetName(int sheet) const
{
    if (sheet < 1 || sheet > sheetCount())
        throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    return sheets_[static_cast<size_t>(sheet - 1)].name;
}

QString Workbook::read(int sheet, int row, int column) const
{
    const Sheet& s = sheetAt(sheet);
    const auto it = s.cells.find({row, column});
    return it == s.cells.end() ? QString() : it->second.text;
}

void Workbook::write(int sheet, int row, int column, const QString& text, bool append)
{
    if (row < 1 || column < 1 || row > kMaxRow || column > kMaxColumn)
        throw WorkbookError(QStringLiteral("Row %1, column %2 lies outside a sheet.").arg(row).arg(column));
    Cell& cell = sheetAt(sheet).cells[{row, column}];
    cell.text = append ? cell.text + text : text;
    cell.number = false;
    cell.formula = false;
}

bool Workbook::isLocked(int sheet, int row, int column) const
{
    const Sheet& s = sheetAt(sheet);
    const auto cell = s.cells.find({row, column});
    if (cell != s.cells.end() && cell->second.bold)
        return true;
    if (cell != s.cells.end() && cell->second.styled)
        return !cell->second.unlocked;
    const auto col = s.columns.find(column);
    return col == s.columns.end() || !col->second.unlocked;
}

QString Workbook::numberFormat(int sheet, int row, int column) const
{
    const Sheet& s = sheetAt(sheet);
    const auto cell = s.cells.find({row, column});
    if (cell != s.cells.end() && !cell->second.number)
        return {};
    if (cell != s.cells.end() && !cell->second.numberFormat.isEmpty())
        return cell->second.numberFormat;
    const auto col = s.columns.find(column);
    return col == s.columns.end() ? QString() : col->second.numberFormat;
}

bool Workbook::isNumber(int sheet, int row, int column) const
{
    const Sheet& s = sheetAt(sheet);
    const auto cell = s.cells.find({row, column});
    return cell != s.cells.end() && cell->second.number;
}

void Workbook::writeNumber(int sheet, int row, int column, double value)
{
    write(sheet, row, column, QString::number(value, 'g', 15));
    sheetAt(sheet).cells[{row, column}].number = true;
}

bool Workbook::cellEquals(int sheet, int row, int column, const QString& text) const
{
    return read(sheet, row, column) == text;
}

int Workbook::lastUsedRow(int sheet, int columnCount) const
{
    int last = 1;
    for (const auto& [at, cell] : sheetAt(sheet).cells)
        if (at.second <= columnCount && !cell.text.isEmpty() && at.first > last)
            last = at.first;
    return last;
}

std::vector<int> Workbook::rowsWithData(int sheet, int columnCount) const
{
    std::vector<int> rows;
    for (const auto& [at, cell] : sheetAt(sheet).cells)
        if (at.second <= columnCount && !cell.text.isEmpty() && (rows.empty() || rows.back() != at.first))
            rows.push_back(at.first);
    return rows;
}

bool Workbook::fromFormula(int sheet, int row, int column) const
{
    const Sheet& s = sheetAt(sheet);
    const auto it = s.cells.find({row, column});
    return it != s.cells.end() && it->second.formula;
}

void Workbook::setBold(int sheet, int row, int column, bool bold)
{
    sheetAt(sheet).cells[{row, column}].bold = bold;
}

void Workbook::setColumn(int sheet, int column, double width, bool unlocked, const QString& numberFormat)
{
    sheetAt(sheet).columns[column].width = width;
    setColumnStyle(sheet, column, unlocked, numberFormat);
}

void Workbook::setColumnStyle(int sheet, int column, bool unlocked, const QString& numberFormat)
{
    Sheet& s = sheetAt(sheet);
    Column& c = s.columns[column];
    c.unlocked = unlocked;
    c.numberFormat = numberFormat;
    for (auto& [at, cell] : s.cells) {
        if (at.second == column) {
            cell.styled = false;
            cell.unlocked = false;
            cell.numberFormat.clear();
        }
    }
}

void Workbook::protect(int sheet, const QString& password)
{
    Sheet& s = sheetAt(sheet);
    s.isProtected = true;
    s.password = password;
    s.legacyHash = LegacyPasswordHash(password);
    s.algorithm.clear();
}

void Workbook::unprotect(int sheet, const QString& password)
{
    Sheet& s = sheetAt(sheet);
    if (!s.isProtected)
        return;
    bool right = true;
    if (!s.algorithm.isEmpty()) {
        const QByteArray hash = spunHash(password, QByteArray::fromBase64(s.saltValue.toLatin1()), s.spinCount,
                                         algorithmNamed(s.algorithm));
        right = hash.toBase64() == s.hashValue.toLatin1();
    } else if (!s.legacyHash.isEmpty()) {
        right = s.legacyHash.toUInt(nullptr, 16) == LegacyPasswordHash(password).toUInt(nullptr, 16);
    }
    if (!right)
        throw WorkbookError(kWrongPassword);
    s.isProtected = false;
    s.password.clear();
    s.legacyHash.clear();
    s.algorithm.clear();
}

bool Workbook::isProtected(int sheet) const
{
    return sheetAt(sheet).isProtected;
}

void Workbook::save()
{
    if (path_.isEmpty())
        throw WorkbookError(QStringLiteral("The workbook has no file name yet."));
    saveAs(path_);
}

void Workbook::saveAs(const QString& path)
{
    // The sheets not read yet are read now, to be written with the others.
    for (Sheet& s : sheets_)
        load(s);
    // The workbook holds a taxpayer's figures: it is written beside its name and takes it only
    // once it is whole.
    std::optional<files::NewFile> file;
    try {
        file.emplace(path, files::Holds::TaxpayerFigures);
    } catch (const files::FileError& e) {
        throw WorkbookError(e.description());
    }
    const QString tempPath = file->temporaryPath();
    lxw_workbook* wb = workbook_new(QFile::encodeName(tempPath).constData());
    if (!wb)
        throw WorkbookError(QStringLiteral("'%1' cannot be written.").arg(path));
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // One format per pair of locking and number format that a column or a cell uses.
    std::map<std::pair<bool, QString>, lxw_format*> formats;
    const auto formatFor = [&](bool open, const QString& numberFormat) -> lxw_format* {
        if (!open && numberFormat.isEmpty())
            return nullptr;
        lxw_format*& f = formats[{open, numberFormat}];
        if (!f) {
            f = workbook_add_format(wb);
            if (open)
                format_set_unlocked(f);
            if (!numberFormat.isEmpty())
                format_set_num_format(f, numberFormat.toUtf8().constData());
        }
        return f;
    };
    lxw_error error = LXW_NO_ERROR;
    for (const Sheet& s : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        if (!ws) {
            error = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        for (const auto& [c, col] : s.columns)
            worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1),
                                 col.width > 0 ? col.width : LXW_DEF_COL_WIDTH,
                                 formatFor(col.unlocked, col.numberFormat));
        for (const auto& [at, cell] : s.cells) {
            const auto colIt = s.columns.find(at.second);
            const bool hasColumn = colIt != s.columns.end();
            // A bold cell is a caption and stays locked; the others follow their column, a number
            // cell with the column's number format.
            QString numberFormat;
            if (cell.number)
                numberFormat = !cell.numberFormat.isEmpty() ? cell.numberFormat
                               : hasColumn                  ? colIt->second.numberFormat
                                                            : QString();
            const bool open = cell.styled ? cell.unlocked : hasColumn && colIt->second.unlocked;
            lxw_format* f = cell.bold ? bold : formatFor(open, numberFormat);
            const auto r = static_cast<lxw_row_t>(at.first - 1);
            const auto c = static_cast<lxw_col_t>(at.second - 1);
            if (cell.text.isEmpty())
                continue;
            // A character XML has no place for is never written: the workbook would not open again,
            // here or in a spreadsheet program (the writer spells control characters its own way,
            // but passes U+FFFE and U+FFFF as they are).
            error = cell.number ? worksheet_write_number(ws, r, c, cell.text.toDouble(), f)
                                : worksheet_write_string(
                                      ws, r, c, text::withoutUnwanted(cell.text, true).toUtf8().constData(), f);
            if (error != LXW_NO_ERROR)
                break;
        }
        if (s.isProtected) {
            // A sheet read protected and never unprotected keeps its protection, though the
            // password it had cannot be written back without being known.
            worksheet_protect(ws, s.password.isEmpty() ? nullptr : s.password.toUtf8().constData(), nullptr);
        }
        if (error != LXW_NO_ERROR)
            break;
    }
    const lxw_error closed = workbook_close(wb);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("'%1' cannot be written: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
    try {
        file->commit();
    } catch (const files::FileError& e) {
        throw WorkbookError(e.description());
    }
    path_ = path;
    source_.reset();  // every sheet is read: the file it came from is no longer needed
    // What was saved is what the sheet now holds on disk.
    for (Sheet& s : sheets_)
        if (s.isProtected && !s.password.isEmpty())
            s.legacyHash = LegacyPasswordHash(s.password);
}

}  // namespace workbook

// --- filling a template in place --------------------------------------------------------------

namespace workbook {

namespace {

QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

}  // namespace

QString CellName(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

namespace {

QString localName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString();
}

QString prefixOf(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : qualified.left(colon + 1).toString();
}

// A text as the content of an element. A character XML has no place for (a control character
// but tab and line breaks, U+FFFE, U+FFFF, half a surrogate pair) is left out: a reader refuses
// the whole sheet for one, this program's own among them.
QString escapeXml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text::withoutUnwanted(text, true)) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            out += c;
        }
    }
    return out;
}

// A text stored as a number: one the number reads back as exactly, short enough for a cell in
// the general format to show whole (an identity number of twelve digits is no number here).
bool storedAsNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 11)
        return false;
    for (const QChar c : text)
        if (!(c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && QString::number(v, 'g', 15) == text;
}

// The text a cell's XML holds: its <v> (a number, a shared-string index, a formula's text) or the
// runs of its inline string.
QString cellXmlText(const QString& xml, const QStringList& strings)
{
    QXmlStreamReader x(xml);
    x.setNamespaceProcessing(false);
    QString type;
    QString value;
    bool haveValue = false;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString name = localName(x.qualifiedName());
            if (name == QLatin1String("c")) {
                type = x.attributes().value(QLatin1String("t")).toString();
            } else if (name == QLatin1String("rPh")) {
                ++phonetic;
            } else if ((name == QLatin1String("v") || name == QLatin1String("t")) && phonetic == 0) {
                value += x.readElementText();
                haveValue = true;
            }
        } else if (x.isEndElement() && localName(x.qualifiedName()) == QLatin1String("rPh")) {
            --phonetic;
        }
    }
    if (!haveValue)
        return QString();
    if (type == QLatin1String("s")) {
        const int index = value.toInt();
        return index >= 0 && index < strings.size() ? strings.at(index) : QString();
    }
    if (type == QLatin1String("b"))
        return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type.isEmpty() || type == QLatin1String("n"))
        return numberText(value);
    return value;
}

}  // namespace

struct TemplateFill::CellXml {
    int column = 0;
    // Where the cell stands in the sheet's text while it is as read; -1 once written (or added).
    qsizetype from = -1;
    qsizetype to = -1;
    QString xml;  // the cell as written
};

struct TemplateFill::RowXml {
    int row = 0;
    // The text between the previous row (or the sheetData tag) and this one.
    qsizetype gapFrom = 0;
    qsizetype gapTo = 0;
    // The row as read, written back unchanged while no cell of it changed; -1 for a row added.
    qsizetype from = -1;
    qsizetype to = -1;
    qsizetype startTo = -1;  // the end of its start tag
    qsizetype endFrom = -1;  // the start of its end tag (its end, for an empty row)
    // The tags of a row added or changed by a write.
    QString startTag;
    QString endTag;
    std::vector<CellXml> cells;
    bool changed = false;
};

// A sheet as read: its text once, and where its rows and cells stand in it.
struct TemplateFill::SheetXml {
    QString part;
    QString text;
    qsizetype dataStart = -1;  // <sheetData>
    qsizetype openTo = -1;     // the end of its tag
    qsizetype tailFrom = -1;   // after the last row
    qsizetype closeFrom = -1;  // </sheetData>
    qsizetype dataEnd = -1;    // after it
    std::vector<RowXml> rows;
    QString prefix;  // the namespace prefix of the sheet's elements ("" or "x:")
    bool changed = false;

    QStringView slice(qsizetype from, qsizetype to) const { return QStringView(text).mid(from, to - from); }
    QStringView cellXml(const CellXml& c) const { return c.from < 0 ? QStringView(c.xml) : slice(c.from, c.to); }

    QByteArray serialize() const
    {
        QByteArray out;
        out.reserve(text.size() + 4096);
        const auto put = [&out](QStringView s) { out += s.toUtf8(); };
        put(slice(0, dataStart));
        QString open = slice(dataStart, openTo).toString();
        QString close = slice(closeFrom, dataEnd).toString();
        if (close.isEmpty() && !rows.empty()) {  // an empty <sheetData/> that now has rows
            open.chop(2);
            open = open.trimmed() + QLatin1Char('>');
            close = QStringLiteral("</%1sheetData>").arg(prefix);
        }
        put(open);
        for (const RowXml& r : rows) {
            put(slice(r.gapFrom, r.gapTo));
            if (!r.changed) {
                put(slice(r.from, r.to));
                continue;
            }
            QString start = r.startTag;
            QString end = r.endTag;
            if (end.isEmpty()) {
                start.chop(2);
                start = start.trimmed() + QLatin1Char('>');
                end = QStringLiteral("</%1row>").arg(prefix);
            }
            put(start);
            for (const CellXml& c : r.cells)
                put(cellXml(c));
            put(end);
        }
        put(slice(tailFrom, closeFrom));
        put(close);
        put(slice(dataEnd, text.size()));
        return out;
    }
};

TemplateFill::TemplateFill() = default;
TemplateFill::~TemplateFill() = default;
TemplateFill::TemplateFill(TemplateFill&&) noexcept = default;
TemplateFill& TemplateFill::operator=(TemplateFill&&) noexcept = default;

bool IsBinaryWorkbook(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return f.read(8) == kCompoundFile;
}

TemplateFill TemplateFill::open(const QString& path)
{
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) || IsBinaryWorkbook(path))
        throw WorkbookError(QStringLiteral("'%1' is an .xls workbook, which this program cannot fill: open it in "
                                           "the spreadsheet program and save it as an .xlsx workbook !")
                                .arg(QDir::toNativeSeparators(path)));
    auto source = std::make_shared<detail::ReadSource>(path);
    const std::vector<ListedSheet> listed = listSheets(source->zip, source->budget, path);
    source->strings = sharedStrings(source->zip, source->budget);
    TemplateFill t;
    t.path_ = path;
    for (const ListedSheet& l : listed) {
        t.sheetParts_.push_back(l.part);
        t.sheetNames_.push_back(l.name);
    }
    t.source_ = std::move(source);
    return t;
}

// A sheet is read when it is first used: a template's other sheets are saved as they are.
TemplateFill::SheetXml& TemplateFill::sheetAt(int sheet) const
{
    if (const auto it = sheets_.find(sheet); it != sheets_.end())
        return *it->second;
    if (sheet < 1 || sheet > sheetCount())
        throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    detail::ReadSource& src = *source_;
    const QString part = sheetParts_[static_cast<size_t>(sheet - 1)];
    const QString& sheetName = sheetNames_[static_cast<size_t>(sheet - 1)];
    const auto damaged = [&part](const QString& why = {}) {
        return WorkbookError(QStringLiteral("The workbook's part '%1' is damaged%2").arg(part, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
    };
    auto s = std::make_unique<SheetXml>();
    s->part = part;
    QByteArray bytes = src.zip.read(part, src.budget);
    // The reader counts characters as the text holds them: both must read the bytes as UTF-8,
    // the one encoding a workbook's parts are written in.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        throw damaged(QStringLiteral("it is not written in UTF-8"));
    s->text = QString::fromUtf8(bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&buffer);
    x.setNamespaceProcessing(false);
    int depth = 0;
    qint64 lastEnd = 0;
    RowXml row;
    int previousRow = 0;
    while (!x.atEnd()) {
        const qint64 before = x.characterOffset();
        const QXmlStreamReader::TokenType token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = localName(x.qualifiedName());
            if (depth == 2 && name == QLatin1String("sheetData") && s->dataStart < 0) {
                s->dataStart = before;
                s->prefix = prefixOf(x.qualifiedName());
                s->openTo = x.characterOffset();
                lastEnd = x.characterOffset();
            } else if (depth == 3 && s->dataStart >= 0 && s->dataEnd < 0 && name == QLatin1String("row")) {
                src.budget.takeCell(sheetName);
                row = RowXml();
                const std::optional<int> r = rowOf(x.attributes(), previousRow);
                if (!r)
                    throw damaged();
                row.row = *r;
                row.gapFrom = lastEnd;
                row.gapTo = before;
                row.from = before;
                row.startTo = x.characterOffset();
            } else if (depth == 4 && s->dataStart >= 0 && s->dataEnd < 0 && name == QLatin1String("c")) {
                src.budget.takeCell(sheetName);
                const QStringView ref = x.attributes().value(QLatin1String("r"));
                int r = row.row;
                int c = row.cells.empty() ? 1 : row.cells.back().column + 1;
                if (!ref.isEmpty() ? !parseReference(ref, &r, &c) : c > kMaxColumn)
                    throw damaged();
                x.skipCurrentElement();
                --depth;
                CellXml cell{c, before, x.characterOffset(), QString()};
                if (ref.isEmpty()) {  // a cell placed by its order alone gets its reference
                    QString xml = s->slice(cell.from, cell.to).toString();
                    xml.insert(xml.indexOf(QLatin1String("c")) + 1,
                               QStringLiteral(" r=\"%1%2\"").arg(columnLetters(c)).arg(r));
                    cell = CellXml{c, -1, -1, xml};
                }
                row.cells.push_back(std::move(cell));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3 && s->dataStart >= 0 && s->dataEnd < 0) {
                row.endFrom = before;
                row.to = x.characterOffset();
                lastEnd = x.characterOffset();
                previousRow = row.row;
                s->rows.push_back(std::move(row));
                row = RowXml();
            } else if (depth == 2 && s->dataStart >= 0 && s->dataEnd < 0) {
                s->tailFrom = lastEnd;
                s->closeFrom = before;
                s->dataEnd = x.characterOffset();
            }
            --depth;
        }
    }
    if (x.hasError())
        throw damaged(x.errorString());
    if (!x.documentEncoding().isEmpty() && x.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        throw damaged(QStringLiteral("it is not written in UTF-8"));
    if (s->dataStart < 0 || s->dataEnd < 0)
        throw damaged(QStringLiteral("it has no cells"));
    return *(sheets_[sheet] = std::move(s));
}

QString TemplateFill::read(int sheet, int row, int column) const
{
    const SheetXml& s = sheetAt(sheet);
    for (const RowXml& r : s.rows) {
        if (r.row != row)
            continue;
        for (const CellXml& c : r.cells)
            if (c.column == column)
                return cellXmlText(s.cellXml(c).toString(), source_->strings);
    }
    return QString();
}

void TemplateFill::write(int sheet, int row, int column, const QString& text, bool append)
{
    if (row < 1 || column < 1 || row > kMaxRow || column > kMaxColumn)
        throw WorkbookError(QStringLiteral("Row %1, column %2 lies outside a sheet.").arg(row).arg(column));
    SheetXml& s = sheetAt(sheet);
    auto rowIt = std::find_if(s.rows.begin(), s.rows.end(), [&](const RowXml& r) { return r.row >= row; });
    if (rowIt == s.rows.end() || rowIt->row != row) {
        RowXml fresh;
        fresh.row = row;
        fresh.startTag = QStringLiteral("<%1row r=\"%2\">").arg(s.prefix).arg(row);
        fresh.endTag = QStringLiteral("</%1row>").arg(s.prefix);
        rowIt = s.rows.insert(rowIt, std::move(fresh));
    }
    RowXml& r = *rowIt;
    auto cellIt = std::find_if(r.cells.begin(), r.cells.end(), [&](const CellXml& c) { return c.column >= column; });
    QString style;
    QString present;
    if (cellIt != r.cells.end() && cellIt->column == column) {
        const QString xml = s.cellXml(*cellIt).toString();
        QXmlStreamReader x(xml);
        x.setNamespaceProcessing(false);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement) {
                style = x.attributes().value(QLatin1String("s")).toString();
                break;
            }
        if (append)
            present = cellXmlText(xml, source_->strings);
    } else {
        cellIt = r.cells.insert(cellIt, CellXml{column, -1, -1, QString()});
    }
    const QString value = present + text;
    const QString ref = columnLetters(column) + QString::number(row);
    const QString styleAttr = style.isEmpty() ? QString() : QStringLiteral(" s=\"%1\"").arg(style);
    const QString& p = s.prefix;
    cellIt->from = cellIt->to = -1;
    if (value.isEmpty())
        cellIt->xml = QStringLiteral("<%1c r=\"%2\"%3/>").arg(p, ref, styleAttr);
    else if (storedAsNumber(value))
        cellIt->xml = QStringLiteral("<%1c r=\"%2\"%3><%1v>%4</%1v></%1c>").arg(p, ref, styleAttr, value);
    else
        cellIt->xml = QStringLiteral("<%1c r=\"%2\"%3 t=\"inlineStr\"><%1is><%1t xml:space=\"preserve\">%4</%1t></%1is></%1c>")
                          .arg(p, ref, styleAttr, escapeXml(value));
    if (!r.changed) {
        if (r.from >= 0) {
            r.startTag = s.slice(r.from, r.startTo).toString();
            r.endTag = s.slice(r.endFrom, r.to).toString();
        }
        // The row's span hint would no longer cover its cells; it is optional, so it goes.
        static const QRegularExpression spans(QStringLiteral("\\s+spans=\"[^\"]*\""));
        r.startTag.remove(spans);
        r.changed = true;
    }
    s.changed = true;
}

void TemplateFill::saveAs(const QString& path) const
{
    std::optional<files::NewFile> file;
    QByteArray original;
    try {
        original = files::readBytes(path_);
        file.emplace(path, files::Holds::TaxpayerFigures);
    } catch (const files::FileError& e) {
        throw WorkbookError(e.description());
    }
    if (file->device().write(original) != original.size() || !file->device().flush())
        throw WorkbookError(QStringLiteral("'%1' cannot be written: %2").arg(path, file->device().errorString()));

    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(file->temporaryPath()).constData(), 0, &error);
    if (!zip)
        throw WorkbookError(QStringLiteral("'%1' cannot be written.").arg(path));
    std::vector<QByteArray> parts;  // alive until the archive is closed
    parts.reserve(sheets_.size());
    for (const auto& [index, sheet] : sheets_) {
        if (!sheet->changed)
            continue;
        parts.push_back(sheet->serialize());
        const zip_int64_t at = zip_name_locate(zip, sheet->part.toUtf8().constData(), 0);
        zip_source_t* data = zip_source_buffer(zip, parts.back().constData(), static_cast<zip_uint64_t>(parts.back().size()), 0);
        if (at < 0 || !data || zip_file_replace(zip, static_cast<zip_uint64_t>(at), data, 0) < 0) {
            if (data)
                zip_source_free(data);
            zip_discard(zip);
            throw WorkbookError(QStringLiteral("'%1' cannot be written.").arg(path));
        }
    }
    if (zip_close(zip) < 0) {
        const QString why = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        throw WorkbookError(QStringLiteral("'%1' cannot be written: %2").arg(path, why));
    }
    try {
        file->commit();
    } catch (const files::FileError& e) {
        throw WorkbookError(e.description());
    }
}

}  // namespace workbook
