#pragma once
// Workbooks the user edits in the spreadsheet program of their choice: Office Open XML (.xlsx)
// files, read with libzip and Qt's XML reader and written with libxlsxwriter.
//
// A Workbook is the whole file in memory: its sheets (by 1-based index, as the callers count
// them), their cells by 1-based row and column, each column's width and locking, and each
// sheet's protection. Cell values cross the layer as text: a number cell reads as its shortest
// text ("20", "1234.5"), an empty cell as the empty text. What the layer does not model
// (formulas, fonts and colours beyond a bold cell, merged cells, charts) is not written back
// when the workbook is saved: the callers' sheets are plain tables.
//
// A workbook read from disk reads a sheet's cells when the sheet is first used, so that a reader
// reads only the sheets it needs (saving it reads the others). Reading keeps within limits of
// the unpacked bytes and of the cells, texts and formats of one workbook, and refuses a part
// that two sheets name: a file beyond them is refused with a message that says what was too
// large, before it can take the memory.
//
// Nothing here shows a window: handing a saved file to the user goes through shell::OpenDocument.

#include "platform/workbook_error.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace workbook {

namespace detail {
struct ReadSource;
}

class Workbook {
public:
    // A new workbook with the named sheets (one "Sheet1" when none is named), not yet on disk.
    explicit Workbook(const QStringList& sheetNames = {});

    // Opens a workbook on disk: its sheets' names, shared texts and formats (each sheet's cells
    // are read when the sheet is first used, and any of these calls may throw then). Throws
    // WorkbookError; a binary .xls workbook is refused with a message that asks for it saved as
    // .xlsx.
    static Workbook open(const QString& path);

    // The file it was opened from or last saved to; empty for a new workbook.
    const QString& path() const { return path_; }
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    QString sheetName(int sheet) const;

    QString read(int sheet, int row, int column) const;
    // Sets the cell to the text (or, with append, to its present text followed by the text).
    void write(int sheet, int row, int column, const QString& text, bool append = false);
    // A number cell: kept as a number for the spreadsheet program.
    void writeNumber(int sheet, int row, int column, double value);
    // The cell's text compared exactly (an empty cell equals the empty text).
    bool cellEquals(int sheet, int row, int column, const QString& text) const;
    // Whether the cell keeps a number (rather than a text).
    bool isNumber(int sheet, int row, int column) const;
    // Whether the cell is locked while the sheet is protected (its own format, else its
    // column's), and the number format a number in it is shown with.
    bool isLocked(int sheet, int row, int column) const;
    QString numberFormat(int sheet, int row, int column) const;
    // The last row that holds a value in columns 1 to columnCount; 1 for none.
    int lastUsedRow(int sheet, int columnCount) const;
    // The rows that hold a value in columns 1 to columnCount, in order: a sheet whose only
    // other cell lies in its last row gives two rows, not a million.
    std::vector<int> rowsWithData(int sheet, int columnCount) const;
    // Whether the cell holds a formula: its text is then the value the spreadsheet program last
    // worked out (empty when it never did), not one the user typed.
    bool fromFormula(int sheet, int row, int column) const;

    void setBold(int sheet, int row, int column, bool bold = true);
    // Width in characters (0: the program's default), whether the column's cells below the bold
    // ones may be edited while the sheet is protected, and the number format its number cells are
    // shown with ("#,##0.00"; empty: the program's general format).
    void setColumn(int sheet, int column, double width, bool unlocked, const QString& numberFormat = {});
    // The same but the width, which stays as it is (as read, or as set before). Both give the
    // column's cells that were read with a format of their own the column's instead.
    void setColumnStyle(int sheet, int column, bool unlocked, const QString& numberFormat = {});

    // Protection with a password. Unprotecting checks the password the sheet was protected with
    // (by this layer or by another spreadsheet program) and throws WorkbookError when it differs;
    // an unprotected sheet unprotects with any password.
    void protect(int sheet, const QString& password);
    void unprotect(int sheet, const QString& password);
    bool isProtected(int sheet) const;

    // Saves under its own path, or under another one (which becomes its path). The file is
    // written beside its destination and then moved over it, so a failed save leaves the old
    // file whole. Throws WorkbookError.
    void save();
    void saveAs(const QString& path);

private:
    struct Cell {
        QString text;
        bool number = false;
        bool bold = false;
        bool styled = false;    // read with a format of its own, which then decides
        bool unlocked = false;  // as read: editable on a protected sheet
        QString numberFormat;   // as read
        bool formula = false;
    };
    struct Column {
        double width = 0;
        bool unlocked = false;
        QString numberFormat;
    };
    struct Sheet {
        QString name;
        std::map<std::pair<int, int>, Cell> cells;  // (row, column)
        std::map<int, Column> columns;
        bool isProtected = false;
        // How the protecting program recorded the password: the short legacy hash, or a
        // salted and repeated hash of a named algorithm.
        QString legacyHash;
        QString algorithm;
        QString hashValue;
        QString saltValue;
        int spinCount = 0;
        QString password;    // set when protected through this layer
        QString part;        // the zip member it is read from
        bool loaded = true;  // false until its cells are read
    };

    // The sheet, its cells read first when they are not yet.
    Sheet& sheetAt(int sheet);
    const Sheet& sheetAt(int sheet) const;
    void load(Sheet& sheet);
    // The reading of a sheet's part (load) and the writing of the sheets into a file (saveAs).
    struct SheetReader;
    struct SheetWriter;

    QString path_;
    std::vector<Sheet> sheets_;
    std::shared_ptr<detail::ReadSource> source_;  // while a sheet is not read yet
};

// A cell's name as the spreadsheet program shows it: row 2, column 11 is "K2".
QString CellName(int row, int column);

// Whether a file is a binary (.xls) workbook, by its first bytes.
bool IsBinaryWorkbook(const QString& path);

// The short password hash that spreadsheet programs keep for a protected sheet, as four
// hexadecimal digits.
QString LegacyPasswordHash(const QString& password);

}  // namespace workbook
