#include "platform/workbook.h"

#include "platform/files.h"
#include "platform/text_chars.h"
#include "platform/workbook_package.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace workbook {

namespace {

using detail::cellStyles;
using detail::CellStyle;
using detail::checkXml;
using detail::kMaxColumn;
using detail::kMaxRow;
using detail::ListedSheet;
using detail::numberText;
using detail::parseReference;
using detail::PartDevice;
using detail::rowOf;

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

bool IsBinaryWorkbook(const QString& path)
{
    return detail::isBinaryWorkbook(path);
}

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
    std::vector<ListedSheet> listed;
    std::shared_ptr<detail::ReadSource> source = detail::openSource(path, QStringLiteral("read"), listed);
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

// A sheet's part read element by element: its rows, its columns' widths and formats, its
// protection and its cells.
struct Workbook::SheetReader {
    Sheet& sheet;
    detail::ReadSource& src;
    QXmlStreamReader& xml;
    int row = 0;
    int column = 0;

    SheetReader(Sheet& s, detail::ReadSource& source, QXmlStreamReader& reader) : sheet(s), src(source), xml(reader) {}

    CellStyle styleAt(const QXmlStreamAttributes& at, const char* attribute) const
    {
        const QStringView v = at.value(QLatin1String(attribute));
        bool ok = false;
        const int index = v.toInt(&ok);
        return ok && index >= 0 && static_cast<size_t>(index) < src.styles.size()
                   ? src.styles[static_cast<size_t>(index)]
                   : CellStyle{};
    }

    WorkbookError damaged() const
    {
        return WorkbookError(QStringLiteral("The workbook's sheet '%1' is damaged.").arg(sheet.name));
    }

    void readRow(const QXmlStreamAttributes& at)
    {
        src.budget.takeCell(sheet.name);
        const std::optional<int> r = rowOf(at, row);
        if (!r)
            throw damaged();
        row = *r;
        column = 0;
    }

    // A range's first 65 columns, within the sheet: the widths of the columns read.
    void readColumns(const QXmlStreamAttributes& at)
    {
        bool ok = false;
        const int first = at.value(QLatin1String("min")).toInt(&ok);
        if (!ok || first < 1 || first > kMaxColumn)
            return;
        const int last = std::min({at.value(QLatin1String("max")).toInt(), kMaxColumn, first + 64});
        const CellStyle style = styleAt(at, "style");
        for (int c = first; c <= last; ++c) {
            Column& col = sheet.columns[c];
            col.width = at.value(QLatin1String("width")).toDouble();
            col.unlocked = style.unlocked;
            col.numberFormat = style.numberFormat;
        }
    }

    void readProtection(const QXmlStreamAttributes& at)
    {
        sheet.isProtected = at.value(QLatin1String("sheet")) == QLatin1String("1") ||
                            at.value(QLatin1String("sheet")) == QLatin1String("true");
        sheet.legacyHash = at.value(QLatin1String("password")).toString();
        sheet.algorithm = at.value(QLatin1String("algorithmName")).toString();
        sheet.hashValue = at.value(QLatin1String("hashValue")).toString();
        sheet.saltValue = at.value(QLatin1String("saltValue")).toString();
        sheet.spinCount = at.value(QLatin1String("spinCount")).toInt();
    }

    // The cell's value: <v>, or the text runs of an inline string; <f> holds a formula, whose
    // value is the one the spreadsheet program last worked out. Whether it has a value.
    bool readValue(QString& value, bool& formula)
    {
        bool haveValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (xml.isStartElement() && xml.name() == QLatin1String("f")) {
                formula = true;
                xml.skipCurrentElement();
            } else if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
                value += xml.readElementText();
                haveValue = true;
            }
        }
        return haveValue;
    }

    // A cell's text as its type `type` (a shared string, a truth value, a number, a text) gives it.
    void setText(Cell& cell, const QString& type, const QString& value) const
    {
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
    }

    void readCell(const QXmlStreamAttributes& at)
    {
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
        bool formula = false;
        const bool haveValue = readValue(value, formula);
        if (!haveValue && !formula)
            return;
        Cell cell;
        cell.formula = formula;
        if (!haveValue) {
            sheet.cells[{r, c}] = cell;  // a formula never worked out: no value
            return;
        }
        setText(cell, type, value);
        cell.styled = true;
        cell.unlocked = style.unlocked;
        cell.numberFormat = style.numberFormat;
        if (!cell.text.isEmpty() || cell.formula)
            sheet.cells[{r, c}] = cell;
    }

    void read()
    {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const QStringView name = xml.name();
            const QXmlStreamAttributes at = xml.attributes();
            if (name == QLatin1String("row"))
                readRow(at);
            else if (name == QLatin1String("col"))
                readColumns(at);
            else if (name == QLatin1String("sheetProtection"))
                readProtection(at);
            else if (name == QLatin1String("c"))
                readCell(at);
        }
    }
};

void Workbook::load(Sheet& sheet)
{
    if (sheet.loaded)
        return;
    detail::ReadSource& src = *source_;
    const std::unique_ptr<PartDevice> device = src.zip.open(sheet.part, src.budget);
    QXmlStreamReader xml(device.get());
    SheetReader(sheet, src, xml).read();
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

void Workbook::save()
{
    if (path_.isEmpty())
        throw WorkbookError(QStringLiteral("The workbook has no file name yet."));
    saveAs(path_);
}

// The sheets written into a new workbook of the writer's, with one format per pair of locking
// and number format that a column or a cell uses.
struct Workbook::SheetWriter {
    lxw_workbook* wb;
    lxw_format* bold = nullptr;
    std::map<std::pair<bool, QString>, lxw_format*> formats;

    explicit SheetWriter(lxw_workbook* w) : wb(w), bold(workbook_add_format(w)) { format_set_bold(bold); }

    lxw_format* formatFor(bool open, const QString& numberFormat)
    {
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
    }

    lxw_error writeCells(lxw_worksheet* ws, const Sheet& s)
    {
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
            const lxw_error error =
                cell.number
                    ? worksheet_write_number(ws, r, c, cell.text.toDouble(), f)
                    : worksheet_write_string(ws, r, c, text::withoutUnwanted(cell.text, true).toUtf8().constData(), f);
            if (error != LXW_NO_ERROR)
                return error;
        }
        return LXW_NO_ERROR;
    }

    lxw_error write(const Sheet& s)
    {
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        if (!ws)
            return LXW_ERROR_SHEETNAME_ALREADY_USED;
        for (const auto& [c, col] : s.columns)
            worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1),
                                 col.width > 0 ? col.width : LXW_DEF_COL_WIDTH,
                                 formatFor(col.unlocked, col.numberFormat));
        const lxw_error error = writeCells(ws, s);
        if (s.isProtected) {
            // A sheet read protected and never unprotected keeps its protection, though the
            // password it had cannot be written back without being known.
            worksheet_protect(ws, s.password.isEmpty() ? nullptr : s.password.toUtf8().constData(), nullptr);
        }
        return error;
    }
};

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
    SheetWriter writer(wb);
    lxw_error error = LXW_NO_ERROR;
    for (const Sheet& s : sheets_) {
        error = writer.write(s);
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
