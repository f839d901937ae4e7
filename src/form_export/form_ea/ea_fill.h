#pragma once
// Form EA, the employer's statement of one employment for a year of assessment, as a filled
// workbook: the cells of the statement worked out from the employment, income, computation,
// other-source, instalment and preceding-year records, written into the first sheet of a
// template in the Malay or the English layout, and the workbook saved under the user's name.
//
// Nothing is saved unless every value was worked out and written: a statement filled halfway
// would go out with figures missing.

#include "platform/failure.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Connection;
}

namespace formea {

// The Malay and English templates place ten of the cells in other columns.
enum class Layout { Malay, English };

// What the window hands over: the texts of its selectors and declaration boxes, as they stand.
struct Request {
    QString refNo;  // without prefix
    QString ya;
    QString employerNo;  // EM_EMP_NO2 followed by EM_EMP_NO3
    QString prefix;      // "OG", "SG"
    QString name;
    QString officer;
    QString designation;
    Layout layout = Layout::Malay;
};

// One value of the statement: the text appended to the cell at (row, column) of sheet 1.
struct Cell {
    int row = 0;
    int column = 0;
    QString text;
};

// A value that cannot be worked out, or a template that cannot be filled or saved. The text is
// for the user and names what failed.
class FillError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

// The statement's cells in the order they are written. Throws FillError (a figure that is no
// amount) and db::DbError.
std::vector<Cell> StatementCells(db::Connection& main, const Request& r);

// Opens the template, appends the cells to sheet 1 and saves the workbook as `savePath`; any
// failure throws FillError and leaves `savePath` as it was.
void ExportStatement(db::Connection& main, const Request& r, const QString& templatePath, const QString& savePath);

// The employer's number (EM_EMP_NO2 followed by EM_EMP_NO3) of the taxpayer's first employment
// of the year whose number begins with the typed text, by EM_EMP_NO1; nothing when none does.
std::optional<QString> FirstEmployerNoStartingWith(db::Connection& main, const QString& refNo, const QString& ya,
                                                   const QString& text);

// The template proposed for a language ("MAL" or "ENG") and year: the program folder's
// Template/FormEA_2010_MAL.xlsx or _ENG.xlsx for the years from 2010, empty for an earlier year,
// another language or an empty year.
QString TemplatePath(const QString& language, const QString& ya);
// The file proposed by the Save As button: in the folder the user saves into
// (files::savingFolder), "FormEA", the prefix, the reference number, "_", the year and ".xlsx".
QString ProposedOutput(const QString& prefix, const QString& refNo, const QString& ya);

// The template shipped with the program for a layout: the statement's captions beside the
// cells that the fill writes. Throws workbook::WorkbookError.
void WriteTemplate(const QString& path, Layout layout);
// The template's captions as (row, column, text), for the tests that hold the shipped files to
// them.
std::vector<Cell> TemplateCaptions(Layout layout);

}  // namespace formea
