// Filling a template in place: a sheet's text is kept as read and only the rows written to are
// written again, so that everything else of the official form stays byte for byte.

#include "platform/template_fill.h"

#include "platform/files.h"
#include "platform/text_chars.h"
#include "platform/workbook.h"
#include "platform/workbook_package.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace workbook {

namespace {

using detail::kMaxColumn;
using detail::kMaxRow;
using detail::ListedSheet;
using detail::numberText;
using detail::parseReference;
using detail::rowOf;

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

TemplateFill TemplateFill::open(const QString& path)
{
    std::vector<ListedSheet> listed;
    std::shared_ptr<detail::ReadSource> source = detail::openSource(path, QStringLiteral("fill"), listed);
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
namespace {

WorkbookError damagedPart(const QString& part, const QString& why = {})
{
    return WorkbookError(QStringLiteral("The workbook's part '%1' is damaged%2")
                             .arg(part, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
}

// A sheet's part read for where its cell data, its rows and their cells stand in its text.
struct SheetScan {
    SheetScan(TemplateFill::SheetXml& sheet, detail::ReadSource& source, const QString& name, QXmlStreamReader& reader)
        : s(sheet), src(source), sheetName(name), x(reader)
    {
    }

    TemplateFill::SheetXml& s;
    detail::ReadSource& src;
    const QString& sheetName;
    QXmlStreamReader& x;
    int depth = 0;
    qint64 lastEnd = 0;
    TemplateFill::RowXml row;
    int previousRow = 0;

    bool inData() const { return s.dataStart >= 0 && s.dataEnd < 0; }

    void startRow(qint64 before)
    {
        src.budget.takeCell(sheetName);
        row = TemplateFill::RowXml();
        const std::optional<int> r = rowOf(x.attributes(), previousRow);
        if (!r)
            throw damagedPart(s.part);
        row.row = *r;
        row.gapFrom = lastEnd;
        row.gapTo = before;
        row.from = before;
        row.startTo = x.characterOffset();
    }

    void readCell(qint64 before)
    {
        src.budget.takeCell(sheetName);
        const QStringView ref = x.attributes().value(QLatin1String("r"));
        int r = row.row;
        int c = row.cells.empty() ? 1 : row.cells.back().column + 1;
        if (!ref.isEmpty() ? !parseReference(ref, &r, &c) : c > kMaxColumn)
            throw damagedPart(s.part);
        x.skipCurrentElement();
        --depth;
        TemplateFill::CellXml cell{c, before, x.characterOffset(), QString()};
        if (ref.isEmpty()) {  // a cell placed by its order alone gets its reference
            QString xml = s.slice(cell.from, cell.to).toString();
            xml.insert(xml.indexOf(QLatin1String("c")) + 1, QStringLiteral(" r=\"%1\"").arg(CellName(r, c)));
            cell = TemplateFill::CellXml{c, -1, -1, xml};
        }
        row.cells.push_back(std::move(cell));
    }

    void start(qint64 before)
    {
        ++depth;
        const QString name = localName(x.qualifiedName());
        if (depth == 2 && name == QLatin1String("sheetData") && s.dataStart < 0) {
            s.dataStart = before;
            s.prefix = prefixOf(x.qualifiedName());
            s.openTo = x.characterOffset();
            lastEnd = x.characterOffset();
        } else if (depth == 3 && inData() && name == QLatin1String("row")) {
            startRow(before);
        } else if (depth == 4 && inData() && name == QLatin1String("c")) {
            readCell(before);
        }
    }

    void end(qint64 before)
    {
        if (depth == 3 && inData()) {
            row.endFrom = before;
            row.to = x.characterOffset();
            lastEnd = x.characterOffset();
            previousRow = row.row;
            s.rows.push_back(std::move(row));
            row = TemplateFill::RowXml();
        } else if (depth == 2 && inData()) {
            s.tailFrom = lastEnd;
            s.closeFrom = before;
            s.dataEnd = x.characterOffset();
        }
        --depth;
    }

    void read()
    {
        while (!x.atEnd()) {
            const qint64 before = x.characterOffset();
            const QXmlStreamReader::TokenType token = x.readNext();
            if (token == QXmlStreamReader::StartElement)
                start(before);
            else if (token == QXmlStreamReader::EndElement)
                end(before);
        }
    }
};

}  // namespace

TemplateFill::SheetXml& TemplateFill::sheetAt(int sheet) const
{
    if (const auto it = sheets_.find(sheet); it != sheets_.end())
        return *it->second;
    if (sheet < 1 || sheet > sheetCount())
        throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    detail::ReadSource& src = *source_;
    const QString part = sheetParts_[static_cast<size_t>(sheet - 1)];
    const QString& sheetName = sheetNames_[static_cast<size_t>(sheet - 1)];
    auto s = std::make_unique<SheetXml>();
    s->part = part;
    QByteArray bytes = src.zip.read(part, src.budget);
    // The reader counts characters as the text holds them: both must read the bytes as UTF-8,
    // the one encoding a workbook's parts are written in.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        throw damagedPart(part, QStringLiteral("it is not written in UTF-8"));
    s->text = QString::fromUtf8(bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&buffer);
    x.setNamespaceProcessing(false);
    SheetScan(*s, src, sheetName, x).read();
    if (x.hasError())
        throw damagedPart(part, x.errorString());
    if (!x.documentEncoding().isEmpty() && x.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        throw damagedPart(part, QStringLiteral("it is not written in UTF-8"));
    if (s->dataStart < 0 || s->dataEnd < 0)
        throw damagedPart(part, QStringLiteral("it has no cells"));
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
    const QString ref = CellName(row, column);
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
