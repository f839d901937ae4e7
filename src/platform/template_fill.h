#pragma once
// A workbook made by another program (a form's template), whose cells are filled in place: only
// the worksheets written to change, and within them only the rows that hold a written cell;
// every other part of the file (styles, shared strings, drawings, other sheets) is saved
// byte for byte as it was read, so that the layout of the official form survives the fill.
//
// A written text that is a plain number the spreadsheet shows in full ("1234.50", "2010") is
// stored as a number, so that the template's totals add it up; any other text (identity
// numbers, postcodes with their leading zero, names) as the text itself.

#include "platform/workbook_error.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace workbook {

namespace detail {
struct ReadSource;
}

class TemplateFill {
public:
    // Opens the workbook; a sheet is read when it is first read or written. A binary .xls
    // workbook is refused (WorkbookError with a message that asks for the workbook saved as
    // .xlsx), as is anything that is no .xlsx workbook.
    static TemplateFill open(const QString& path);

    const QString& path() const { return path_; }
    int sheetCount() const { return static_cast<int>(sheetParts_.size()); }

    // The cell's present text (a shared or inline string, or a number as its shortest text).
    QString read(int sheet, int row, int column) const;
    // Sets the cell to the text, or with append to its present text followed by the text. The
    // cell keeps its style; a row or cell the sheet does not have yet is added in its place.
    void write(int sheet, int row, int column, const QString& text, bool append = false);

    // Writes the filled workbook beside `path` and then moves it over `path`, so that a failed
    // save leaves any file of that name as it was. Throws WorkbookError.
    void saveAs(const QString& path) const;

    struct CellXml;
    struct RowXml;
    struct SheetXml;
    ~TemplateFill();
    TemplateFill(TemplateFill&&) noexcept;
    TemplateFill& operator=(TemplateFill&&) noexcept;

private:
    TemplateFill();
    SheetXml& sheetAt(int sheet) const;

    QString path_;
    std::shared_ptr<detail::ReadSource> source_;
    std::vector<QString> sheetParts_;  // zip member of each sheet, in the workbook's order
    std::vector<QString> sheetNames_;
    mutable std::map<int, std::unique_ptr<SheetXml>> sheets_;  // read when first used
};

}  // namespace workbook
