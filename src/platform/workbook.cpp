#include "platform/workbook.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace workbook {

namespace {

// --- reading -------------------------------------------------------------------------------

// What one part of a workbook may take once unpacked, and how tightly it may be packed. A
// workbook's parts are text that packs some 5 to 20 times; a part packed far tighter, or one
// larger than any table the program reads, would take minutes and all the memory to unpack (a
// file of 1 MB can hold a sheet of 1 GB). Parts below a megabyte are never refused for packing.
constexpr zip_uint64_t kMaxPartBytes = 200ull * 1024 * 1024;
constexpr zip_uint64_t kMaxPackingRatio = 100;
constexpr zip_uint64_t kRatioFloorBytes = 1024ull * 1024;

QString sizeText(zip_uint64_t bytes)
{
    if (bytes < 1024ull * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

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

    QByteArray read(const QString& name) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0)
            throw WorkbookError(QStringLiteral("The workbook has no part '%1'.").arg(name));
        // Checked before anything is unpacked; no more than the stated size is ever read.
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartBytes)
            throw WorkbookError(QStringLiteral("'%1' is too large to read: its part '%2' takes %3 unpacked, more "
                                               "than the %4 MB a part of a workbook may take.")
                                    .arg(QDir::toNativeSeparators(path_), name, sizeText(st.size))
                                    .arg(kMaxPartBytes / (1024 * 1024)));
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
        QByteArray data;
        data.resize(static_cast<qsizetype>(st.size));
        const zip_int64_t n = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
            throw WorkbookError(QStringLiteral("The workbook's part '%1' cannot be read.").arg(name));
        return data;
    }

private:
    QString path_;
    zip_t* zip_ = nullptr;
};

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        throw WorkbookError(QStringLiteral("The workbook's part '%1' is damaged: %2").arg(part, xml.errorString()));
}

QStringList sharedStrings(const ZipArchive& zip)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    if (!zip.has(part))
        return strings;
    QXmlStreamReader xml(zip.read(part));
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
            if (xml.name() == QLatin1String("si"))
                strings << current;
            else if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    checkXml(xml, part);
    return strings;
}

// "BC12" -> column 55, row 12.
bool parseReference(QStringView ref, int* row, int* column)
{
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (c == 0 || !ok)
        return false;
    *row = r;
    *column = c;
    return true;
}

// What a workbook's cell formats say of a cell: may it be edited on a protected sheet, and the
// number format its number is shown with.
struct CellStyle {
    bool unlocked = false;
    QString numberFormat;
};

// The cell formats of xl/styles.xml, by index (a cell's or a column's "s" or "style").
std::vector<CellStyle> cellStyles(const ZipArchive& zip)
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
    QXmlStreamReader xml(zip.read(part));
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
            formats.insert(at.value(QLatin1String("numFmtId")).toInt(),
                           at.value(QLatin1String("formatCode")).toString());
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && name == QLatin1String("xf")) {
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
    const ZipArchive zip(path);
    const QStringList strings = sharedStrings(zip);

    // The sheets in the workbook's order, each found through the workbook's relationships.
    QHash<QString, QString> targets;
    {
        const QString part = QStringLiteral("xl/_rels/workbook.xml.rels");
        QXmlStreamReader xml(zip.read(part));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               resolveTarget(xml.attributes().value(QLatin1String("Target")).toString()));
        }
        checkXml(xml, part);
    }
    Workbook wb(QStringList{});
    wb.sheets_.clear();
    std::vector<QString> parts;
    {
        const QString part = QStringLiteral("xl/workbook.xml");
        QXmlStreamReader xml(zip.read(part));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
                Sheet s;
                s.name = xml.attributes().value(QLatin1String("name")).toString();
                QString id;
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        id = a.value().toString();
                wb.sheets_.push_back(std::move(s));
                parts.push_back(targets.value(id));
            }
        }
        checkXml(xml, part);
    }
    if (wb.sheets_.empty())
        throw WorkbookError(QStringLiteral("'%1' holds no sheet.").arg(path));
    const std::vector<CellStyle> styles = cellStyles(zip);
    const auto styleAt = [&](const QXmlStreamAttributes& at, const char* attribute) {
        const QStringView v = at.value(QLatin1String(attribute));
        bool ok = false;
        const int index = v.toInt(&ok);
        return ok && index >= 0 && static_cast<size_t>(index) < styles.size() ? styles[static_cast<size_t>(index)]
                                                                              : CellStyle{};
    };

    for (size_t i = 0; i < wb.sheets_.size(); ++i) {
        Sheet& sheet = wb.sheets_[i];
        QXmlStreamReader xml(zip.read(parts[i]));
        int row = 0;
        int column = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const QStringView name = xml.name();
            const QXmlStreamAttributes at = xml.attributes();
            if (name == QLatin1String("row")) {
                row = at.hasAttribute(QLatin1String("r")) ? at.value(QLatin1String("r")).toInt() : row + 1;
                column = 0;
            } else if (name == QLatin1String("col")) {
                const int first = at.value(QLatin1String("min")).toInt();
                const int last = at.value(QLatin1String("max")).toInt();
                const CellStyle style = styleAt(at, "style");
                for (int c = first; c <= last && c <= first + 64; ++c) {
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
                int r = row;
                int c = column + 1;
                if (at.hasAttribute(QLatin1String("r")) && !parseReference(at.value(QLatin1String("r")), &r, &c))
                    throw WorkbookError(QStringLiteral("The workbook's sheet '%1' is damaged.").arg(sheet.name));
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
                    if (index < 0 || index >= strings.size())
                        throw WorkbookError(QStringLiteral("The workbook's sheet '%1' is damaged.").arg(sheet.name));
                    cell.text = strings.at(index);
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
        checkXml(xml, parts[i]);
    }
    wb.path_ = path;
    return wb;
}

Workbook::Sheet& Workbook::sheetAt(int sheet)
{
    if (sheet < 1 || sheet > sheetCount())
        throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    return sheets_[static_cast<size_t>(sheet - 1)];
}

const Workbook::Sheet& Workbook::sheetAt(int sheet) const
{
    return const_cast<Workbook*>(this)->sheetAt(sheet);
}

QString Workbook::sheetName(int sheet) const
{
    return sheetAt(sheet).name;
}

QString Workbook::read(int sheet, int row, int column) const
{
    const Sheet& s = sheetAt(sheet);
    const auto it = s.cells.find({row, column});
    return it == s.cells.end() ? QString() : it->second.text;
}

void Workbook::write(int sheet, int row, int column, const QString& text, bool append)
{
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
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
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw WorkbookError(QStringLiteral("'%1' cannot be written: %2").arg(path, temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();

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
            error = cell.number ? worksheet_write_number(ws, r, c, cell.text.toDouble(), f)
                                : worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), f);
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
    if (error != LXW_NO_ERROR) {
        QFile::remove(tempPath);
        throw WorkbookError(QStringLiteral("'%1' cannot be written: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
    }
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(tempPath);
        throw WorkbookError(QStringLiteral("'%1' cannot be replaced: it may be open in another program.").arg(path));
    }
    if (!QFile::rename(tempPath, path)) {
        QFile::remove(tempPath);
        throw WorkbookError(QStringLiteral("'%1' cannot be written.").arg(path));
    }
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
    path_ = path;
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

QString escapeXml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            // XML 1.0 has no place for the other control characters.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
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
    QString xml;
};

struct TemplateFill::RowXml {
    int row = 0;
    QString gap;  // the text between the previous row (or the sheetData tag) and this one
    QString raw;  // the row as read, written back unchanged while no cell of it changed
    QString startTag;
    QString endTag;
    std::vector<CellXml> cells;
    bool changed = false;
};

struct TemplateFill::SheetXml {
    QString part;
    QString before;  // everything up to <sheetData>
    QString openTag;
    std::vector<RowXml> rows;
    QString tail;  // the text between the last row and </sheetData>
    QString closeTag;
    QString after;
    QString prefix;  // the namespace prefix of the sheet's elements ("" or "x:")
    bool changed = false;

    QString serialize() const
    {
        QString out = before;
        QString open = openTag;
        QString close = closeTag;
        if (close.isEmpty() && !rows.empty()) {  // an empty <sheetData/> that now has rows
            open.chop(2);
            open = open.trimmed() + QLatin1Char('>');
            close = QStringLiteral("</%1sheetData>").arg(prefix);
        }
        out += open;
        for (const RowXml& r : rows) {
            out += r.gap;
            if (!r.changed) {
                out += r.raw;
                continue;
            }
            QString start = r.startTag;
            QString end = r.endTag;
            if (end.isEmpty()) {
                start.chop(2);
                start = start.trimmed() + QLatin1Char('>');
                end = QStringLiteral("</%1row>").arg(prefix);
            }
            out += start;
            for (const CellXml& c : r.cells)
                out += c.xml;
            out += end;
        }
        out += tail + close + after;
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
    const ZipArchive zip(path);
    TemplateFill t;
    t.path_ = path;
    t.sharedStrings_ = sharedStrings(zip);
    QHash<QString, QString> targets;
    {
        const QString part = QStringLiteral("xl/_rels/workbook.xml.rels");
        QXmlStreamReader xml(zip.read(part));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               resolveTarget(xml.attributes().value(QLatin1String("Target")).toString()));
        checkXml(xml, part);
    }
    {
        const QString part = QStringLiteral("xl/workbook.xml");
        QXmlStreamReader xml(zip.read(part));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
                QString id;
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        id = a.value().toString();
                t.sheetParts_.push_back(targets.value(id));
            }
        }
        checkXml(xml, part);
    }
    if (t.sheetParts_.empty())
        throw WorkbookError(QStringLiteral("'%1' holds no sheet.").arg(path));
    // Read every sheet now: a damaged sheet is reported when the workbook is opened, and the
    // file may change on disk before the save.
    for (size_t i = 0; i < t.sheetParts_.size(); ++i) {
        const QString part = t.sheetParts_[i];
        if (!zip.has(part))
            throw WorkbookError(QStringLiteral("The workbook has no part '%1'.").arg(part));
        auto sheet = std::make_unique<SheetXml>();
        sheet->part = part;
        const QString text = QString::fromUtf8(zip.read(part));
        QXmlStreamReader x(text);
        x.setNamespaceProcessing(false);
        int depth = 0;
        qint64 dataStart = -1;
        qint64 dataEnd = -1;
        qint64 lastEnd = 0;
        qint64 rowStart = 0;
        RowXml row;
        int previousRow = 0;
        while (!x.atEnd()) {
            const qint64 before = x.characterOffset();
            const QXmlStreamReader::TokenType token = x.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                const QString name = localName(x.qualifiedName());
                if (depth == 2 && name == QLatin1String("sheetData") && dataStart < 0) {
                    dataStart = before;
                    sheet->prefix = prefixOf(x.qualifiedName());
                    sheet->openTag = text.mid(before, x.characterOffset() - before);
                    lastEnd = x.characterOffset();
                } else if (depth == 3 && dataStart >= 0 && dataEnd < 0 && name == QLatin1String("row")) {
                    row = RowXml();
                    rowStart = before;
                    row.gap = text.mid(lastEnd, before - lastEnd);
                    const QStringView r = x.attributes().value(QLatin1String("r"));
                    row.row = r.isEmpty() ? previousRow + 1 : r.toInt();
                    row.startTag = text.mid(before, x.characterOffset() - before);
                } else if (depth == 4 && dataStart >= 0 && dataEnd < 0 && name == QLatin1String("c")) {
                    const QStringView ref = x.attributes().value(QLatin1String("r"));
                    int r = row.row;
                    int c = row.cells.empty() ? 1 : row.cells.back().column + 1;
                    if (!ref.isEmpty() && !parseReference(ref, &r, &c))
                        throw WorkbookError(QStringLiteral("The workbook's part '%1' is damaged.").arg(part));
                    x.skipCurrentElement();
                    --depth;
                    CellXml cell{c, text.mid(before, x.characterOffset() - before)};
                    if (ref.isEmpty()) {  // a cell placed by its order alone gets its reference
                        const qsizetype at = cell.xml.indexOf(QLatin1String("c")) + 1;
                        cell.xml.insert(at, QStringLiteral(" r=\"%1%2\"").arg(columnLetters(c)).arg(r));
                    }
                    row.cells.push_back(std::move(cell));
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == 3 && dataStart >= 0 && dataEnd < 0) {
                    row.endTag = text.mid(before, x.characterOffset() - before);
                    row.raw = text.mid(rowStart, x.characterOffset() - rowStart);
                    lastEnd = x.characterOffset();
                    previousRow = row.row;
                    sheet->rows.push_back(std::move(row));
                    row = RowXml();
                } else if (depth == 2 && dataStart >= 0 && dataEnd < 0) {
                    sheet->tail = text.mid(lastEnd, before - lastEnd);
                    sheet->closeTag = text.mid(before, x.characterOffset() - before);
                    dataEnd = x.characterOffset();
                }
                --depth;
            }
        }
        if (x.hasError())
            throw WorkbookError(QStringLiteral("The workbook's part '%1' is damaged: %2").arg(part, x.errorString()));
        if (dataStart < 0 || dataEnd < 0)
            throw WorkbookError(QStringLiteral("The workbook's part '%1' is damaged: it has no cells.").arg(part));
        sheet->before = text.left(dataStart);
        sheet->after = text.mid(dataEnd);
        t.sheets_[static_cast<int>(i) + 1] = std::move(sheet);
    }
    return t;
}

TemplateFill::SheetXml& TemplateFill::sheetAt(int sheet) const
{
    const auto it = sheets_.find(sheet);
    if (it == sheets_.end())
        throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    return *it->second;
}

QString TemplateFill::read(int sheet, int row, int column) const
{
    const SheetXml& s = sheetAt(sheet);
    for (const RowXml& r : s.rows) {
        if (r.row != row)
            continue;
        for (const CellXml& c : r.cells)
            if (c.column == column)
                return cellXmlText(c.xml, sharedStrings_);
    }
    return QString();
}

void TemplateFill::write(int sheet, int row, int column, const QString& text, bool append)
{
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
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
        QXmlStreamReader x(cellIt->xml);
        x.setNamespaceProcessing(false);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement) {
                style = x.attributes().value(QLatin1String("s")).toString();
                break;
            }
        if (append)
            present = cellXmlText(cellIt->xml, sharedStrings_);
    } else {
        cellIt = r.cells.insert(cellIt, CellXml{column, QString()});
    }
    const QString value = present + text;
    const QString ref = columnLetters(column) + QString::number(row);
    const QString styleAttr = style.isEmpty() ? QString() : QStringLiteral(" s=\"%1\"").arg(style);
    const QString& p = s.prefix;
    if (value.isEmpty())
        cellIt->xml = QStringLiteral("<%1c r=\"%2\"%3/>").arg(p, ref, styleAttr);
    else if (storedAsNumber(value))
        cellIt->xml = QStringLiteral("<%1c r=\"%2\"%3><%1v>%4</%1v></%1c>").arg(p, ref, styleAttr, value);
    else
        cellIt->xml = QStringLiteral("<%1c r=\"%2\"%3 t=\"inlineStr\"><%1is><%1t xml:space=\"preserve\">%4</%1t></%1is></%1c>")
                          .arg(p, ref, styleAttr, escapeXml(value));
    if (!r.changed) {
        // The row's span hint would no longer cover its cells; it is optional, so it goes.
        static const QRegularExpression spans(QStringLiteral("\\s+spans=\"[^\"]*\""));
        r.startTag.remove(spans);
        r.changed = true;
    }
    s.changed = true;
}

void TemplateFill::saveAs(const QString& path) const
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(true);
    QFile source(path_);
    if (!temp.open())
        throw WorkbookError(QStringLiteral("'%1' cannot be written: %2").arg(path, temp.errorString()));
    if (!source.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("'%1' cannot be read: %2").arg(path_, source.errorString()));
    if (temp.write(source.readAll()) < 0 || !temp.flush())
        throw WorkbookError(QStringLiteral("'%1' cannot be written: %2").arg(path, temp.errorString()));
    temp.close();

    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(temp.fileName()).constData(), 0, &error);
    if (!zip)
        throw WorkbookError(QStringLiteral("'%1' cannot be written.").arg(path));
    std::vector<QByteArray> parts;  // alive until the archive is closed
    parts.reserve(sheets_.size());
    for (const auto& [index, sheet] : sheets_) {
        if (!sheet->changed)
            continue;
        parts.push_back(sheet->serialize().toUtf8());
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
    // rename() replaces the destination in one step: the file is either the old one or the new.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw WorkbookError(QStringLiteral("'%1' cannot be written: it may be open in another program.").arg(path));
    temp.setAutoRemove(false);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
}

}  // namespace workbook
