#include "platform/workbook.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <memory>

namespace workbook {

namespace {

// --- reading -------------------------------------------------------------------------------

class ZipArchive {
public:
    explicit ZipArchive(const QString& path)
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
                for (int c = first; c <= last && c <= first + 64; ++c)
                    sheet.columns[c].width = at.value(QLatin1String("width")).toDouble();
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
                const QString type = at.value(QLatin1String("t")).toString();
                QString value;
                bool haveValue = false;
                // The cell's value: <v>, or the text runs of an inline string.
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                        break;
                    if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
                        value += xml.readElementText();
                        haveValue = true;
                    }
                }
                if (!haveValue)
                    continue;
                Cell cell;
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
                if (!cell.text.isEmpty())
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

void Workbook::setBold(int sheet, int row, int column, bool bold)
{
    sheetAt(sheet).cells[{row, column}].bold = bold;
}

void Workbook::setColumn(int sheet, int column, double width, bool unlocked)
{
    Column& c = sheetAt(sheet).columns[column];
    c.width = width;
    c.unlocked = unlocked;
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
    lxw_format* unlocked = workbook_add_format(wb);
    format_set_unlocked(unlocked);
    lxw_error error = LXW_NO_ERROR;
    for (const Sheet& s : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        if (!ws) {
            error = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        for (const auto& [c, col] : s.columns)
            worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1),
                                 col.width > 0 ? col.width : LXW_DEF_COL_WIDTH, col.unlocked ? unlocked : nullptr);
        for (const auto& [at, cell] : s.cells) {
            const auto colIt = s.columns.find(at.second);
            // A bold cell is a caption and stays locked; the others follow their column.
            lxw_format* f = cell.bold                                                      ? bold
                            : (colIt != s.columns.end() && colIt->second.unlocked) ? unlocked
                                                                                   : nullptr;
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
