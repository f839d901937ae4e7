// Reading an .xlsx package within the limits of one workbook: a part is refused before it is
// unpacked when it would take more than a workbook may.

#include "platform/workbook_package.h"

#include "platform/amount.h"
#include "platform/workbook_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace workbook::detail {

namespace {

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

// Below a megabyte the size is rounded up to whole kilobytes, so a part of 1 byte shows as "1 KB"
// and one of 1,500 bytes as "2 KB". From a megabyte on it keeps one decimal: 1,572,864 bytes show
// as "1.5 MB".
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

// Only A to Z in either case. QChar::isLetter would also accept letters of other alphabets, and
// parseReference, which counts from 'A', would turn those into meaningless column numbers.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// A row number as a sheet has them (1 to 1,048,576); nothing for any other text.
std::optional<int> rowNumber(QStringView text)
{
    // At most seven digits reach the loop, so the value stays at or below 9,999,999 and cannot
    // overflow an int. The exact upper bound is checked after the loop.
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

// Turns a relationship's target into the name of a zip member. A target with a leading slash
// counts from the package's root, any other from the folder "xl": "/xl/worksheets/sheet1.xml" and
// "worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml", and "../custom/a.xml" gives
// "custom/a.xml".
QString resolveTarget(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

}  // namespace

Budget::Budget(const QString& path)
    : shown_(QDir::toNativeSeparators(path))
{
}

// Counts a part's stated size towards the workbook's total and must be called before the part is
// unpacked. A refused part is not added, so the total never passes the limit.
void Budget::takeBytes(const QString& part, zip_uint64_t size)
{
    // Compared with what is left rather than by adding first: the stated size comes from the file
    // and may be huge, so a sum could wrap around and pass. With 30 MB already read, a part of 3
    // MB exceeds the 2 MB left and is refused, although it would fit on its own.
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

// Counts one row or cell over all the sheets read so far, not per sheet. The 500,000th still
// passes and the next one throws. The sheet in the message is the one being read when the limit
// was passed, which need not be the largest.
void Budget::takeCell(const QString& sheet)
{
    if (++cells_ > kMaxCells)
        throw WorkbookError(QStringLiteral("'%1' is too large to read: its sheet '%2' holds more than %3 rows "
                                           "and cells, more than a workbook may hold.")
                                .arg(shown_, sheet, countText(kMaxCells)));
}

void Budget::takeText()
{
    if (++texts_ > kMaxTexts)
        throw WorkbookError(QStringLiteral("'%1' is too large to read: it holds more than %2 shared texts, more "
                                           "than a workbook may hold.")
                                .arg(shown_, countText(kMaxTexts)));
}

// Number formats and cell formats share this one count, since cellStyles calls it for both.
void Budget::takeFormat()
{
    if (++formats_ > kMaxFormats)
        throw WorkbookError(QStringLiteral("'%1' is too large to read: it holds more than %2 cell formats, more "
                                           "than a workbook may hold.")
                                .arg(shown_, countText(kMaxFormats)));
}

void Budget::takeEntry(const QString& part)
{
    // listSheets counts the relationships and the sheets with the same counter, hence twice the
    // limit for one list.
    if (++entries_ > 2 * kMaxSheets)
        throw WorkbookError(QStringLiteral("'%1' is too large to read: its part '%2' lists more than %3 sheets, "
                                           "more than a workbook may hold.")
                                .arg(shown_, part, countText(kMaxSheets)));
}

// Takes over the open zip member and closes it in the destructor. The size is the one the archive
// states, and it caps what the device ever hands out. Unbuffered, because the readers on top do
// their own buffering.
PartDevice::PartDevice(zip_file_t* file, zip_uint64_t size)
    : file_(file), stated_(size), left_(size)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

PartDevice::~PartDevice()
{
    close();
    zip_fclose(file_);
}

// A zip member is unpacked from front to back, so readers must not seek in it or rely on its
// size().
bool PartDevice::isSequential() const
{
    return true;
}

zip_uint64_t PartDevice::stated() const
{
    return stated_;
}

// Hands out at most the stated size in total. The budget was charged for exactly that many bytes,
// so a member that unpacks to more than it states is cut off there instead of going past the
// limit.
qint64 PartDevice::readData(char* data, qint64 maxSize)
{
    // A negative maxSize becomes 0 first, since the conversion to unsigned would otherwise make it
    // enormous.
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

qint64 PartDevice::writeData(const char*, qint64)
{
    return -1;
}

ZipArchive::ZipArchive(const QString& path)
    : path_(path)
{
    int error = 0;
    // Opened read-only, so the user's file is never changed. Whether the file exists is looked up
    // only after a failure, to choose between the two messages.
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip_) {
        if (!QFileInfo::exists(path))
            throw WorkbookError(QStringLiteral("'%1' could not be found.").arg(path));
        throw WorkbookError(QStringLiteral("'%1' is not a workbook that can be read.").arg(path));
    }
}

// Parts returned by open() read through this archive, so they must be destroyed before it.
ZipArchive::~ZipArchive()
{
    zip_close(zip_);
}

bool ZipArchive::has(const QString& name) const
{
    return zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0;
}

// Opens a part for reading once it has passed the limits, working only from the sizes in the zip
// directory. Each call charges the budget anew, also for a part opened before, so callers open a
// part once and read it through.
std::unique_ptr<PartDevice> ZipArchive::open(const QString& name, Budget& budget) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0)
        throw WorkbookError(QStringLiteral("The workbook has no part '%1'.").arg(name));
    // Checked before anything is unpacked.
    if (!(st.valid & ZIP_STAT_SIZE))
        throw WorkbookError(QStringLiteral("The workbook's part '%1' cannot be read.").arg(name));
    budget.takeBytes(name, st.size);
    // Multiplied rather than divided, so that a packed size of 0 does no harm; it counts as 1. A
    // part of 5 MB (5,242,880 bytes) packed into 40 KB is refused, since 100 times 40,960 is
    // 4,096,000; packed into 60 KB it passes. When the archive states no packed size, only the
    // limit on unpacked bytes applies.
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

QByteArray ZipArchive::read(const QString& name, Budget& budget) const
{
    const std::unique_ptr<PartDevice> part = open(name, budget);
    // The stated size can be allocated in one go because open() has already held it against the
    // budget.
    QByteArray data(static_cast<qsizetype>(part->stated()), Qt::Uninitialized);
    qint64 got = 0;
    // One read may return less than was asked for, so it goes on until the buffer is full or the
    // part ends.
    while (got < data.size()) {
        const qint64 n = part->read(data.data() + got, data.size() - got);
        if (n <= 0)
            break;
        got += n;
    }
    data.truncate(static_cast<qsizetype>(got));  // shorter than stated: the XML says where
    return data;
}

// To be called after each reading loop: atEnd() is also true after an error, so without this check
// a damaged or cut-off part would pass for a complete, shorter one.
void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        throw WorkbookError(QStringLiteral("The workbook's part '%1' is damaged: %2").arg(part, xml.errorString()));
}

// Cells refer to a shared text by its position in this list, so every "si" element adds exactly
// one entry, even an empty one. A workbook without the part simply has no shared texts.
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
            // A text with mixed formatting is split over several "t" elements, which are joined
            // until the "si" ends: runs "Net " and "total" give "Net total".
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

// Reads a cell name such as "AB12" into row 12, column 28. Either case of letter is accepted;
// "12", "AB" and "$A$1" are not. On failure row and column are left untouched.
bool parseReference(QStringView ref, int* row, int* column)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && isAsciiLetter(ref[i]); ++i) {
        if (i == 3)
            return false;
        // Letters count in base 26 with A as 1 and no zero: "Z" is 26, "AA" is 1 * 26 + 1 = 27 and
        // "AB" is 28.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    }
    const std::optional<int> r = rowNumber(ref.mid(i));
    if (c < 1 || c > kMaxColumn || !r)
        return false;
    *row = *r;
    *column = c;
    return true;
}

// A row element may leave out its number and then follows the row before it; with previous at 0
// the first such row is row 1. A number that is present but invalid gives nothing instead of
// falling back to counting.
std::optional<int> rowOf(const QXmlStreamAttributes& at, int previous)
{
    if (at.hasAttribute(QLatin1String("r")))
        return rowNumber(at.value(QLatin1String("r")));
    if (previous >= kMaxRow)
        return std::nullopt;
    return previous + 1;
}

// A cell names its format by position in this list, so every "xf" inside "cellXfs" must add one
// entry, in order.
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
    // The styles part also has "xf" elements in other lists, such as "cellStyleXfs". Taking those
    // in would shift every position after them.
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
            // Looked up in the same pass, which works because the file format puts the "numFmts"
            // list before "cellXfs". An id that is not known gives the empty text, which stands
            // for the general format.
            style.numberFormat = formats.value(at.value(QLatin1String("numFmtId")).toInt());
            styles.push_back(style);
        } else if (inCellXfs && name == QLatin1String("protection") && !styles.empty()) {
            const QStringView locked = at.value(QLatin1String("locked"));
            // Cells are locked unless the file says otherwise, so only an explicit "0" or "false"
            // unlocks; a missing attribute leaves the cell locked.
            styles.back().unlocked = locked == QLatin1String("0") || locked == QLatin1String("false");
        }
    }
    checkXml(xml, part);
    return styles;
}

// Fifteen significant digits drop the noise of binary fractions: "0.30000000000000004" becomes
// "0.3" and "1.2345E3" becomes "1234.5". Text that is no number is returned as it stands.
QString numberText(const QString& raw)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    return ok ? QString::number(v, 'g', 15) : raw;
}

// Lists the sheets in the workbook's own order, each with the zip member that holds it. The
// workbook part gives only a relationship id per sheet, so the relationships are read first and
// the ids looked up in them. No sheet's cells are read here.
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
    // Maps each part already in use to its sheet's name. The four fixed parts start with an empty
    // name, which later selects the message for a sheet that points at one of them.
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
        // The attribute is written with a namespace prefix, commonly "r:id"; comparing the local
        // name finds it whatever the prefix, and does not confuse it with "sheetId".
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == QLatin1String("id"))
                s.part = targets.value(a.value().toString());
        // The part is empty when the id matches no relationship. One such sheet refuses the whole
        // workbook at opening rather than when that sheet is first used.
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

// A file that cannot be opened, or is shorter than eight bytes, counts as not binary; opening it
// as a zip archive then reports what is wrong.
bool isBinaryWorkbook(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return f.read(8) == kCompoundFile;
}

// Opens the archive, fills in the sheets and reads the shared texts. The verb in cannot completes
// the message's "which this program cannot". The returned source keeps the archive and its budget
// together, so sheets read later through it count towards the same totals.
std::shared_ptr<ReadSource> openSource(const QString& path, const QString& cannot, std::vector<ListedSheet>& sheets)
{
    // The name is tested first, so a path ending in ".xls" is refused whatever it holds; the first
    // bytes then catch a binary workbook under another name.
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) || isBinaryWorkbook(path))
        throw WorkbookError(QStringLiteral("'%1' is an .xls workbook, which this program cannot %2: open it in "
                                           "the spreadsheet program and save it as an .xlsx workbook !")
                                .arg(QDir::toNativeSeparators(path), cannot));
    auto source = std::make_shared<ReadSource>(path);
    sheets = listSheets(source->zip, source->budget, path);
    source->strings = sharedStrings(source->zip, source->budget);
    return source;
}

}  // namespace workbook::detail
