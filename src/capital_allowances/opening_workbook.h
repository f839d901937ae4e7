#pragma once
// The exchange of balances brought forward with a workbook: the layout (a header row, one asset
// per row below it, the stored key in column 1 and the import's result in column 15), the export
// of a taxpayer's balances, and the import, which checks each row, stages the accepted ones for
// this workstation's session and posts them in one transaction: a row without a key becomes a
// new balance, a row with the key of a stored balance of the same taxpayer amends it, every pool
// named is refreshed and the taxpayers' computations are worked out again. Only after the
// posting is stored are the results and the new keys written into the workbook, so importing the
// same workbook again amends what the first import added.

#include "capital_allowances/opening_store.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace workbook {
class Workbook;
}

namespace capital_allowances {

constexpr int kOpeningResultColumn = 15;

// The captions of row 1, columns 1 to 15; the import compares columns 2 to 14.
const QStringList& OpeningWorkbookHeaders();

// The password of the workbook's first sheet: the setting CAOpeningSheetPassword.
QString OpeningSheetPassword();

// A new, empty opening-balance workbook: captions, column widths, the entry columns editable and
// the sheet protected with the sheet password.
workbook::Workbook NewOpeningWorkbook();

// The balances of a reference number (and of a purchase year when one is given) that still
// have a remaining qualifying cost, in the workbook's column order. `disposed`, when given,
// counts the balances left out because their assets have been disposed of.
std::vector<QStringList> OpeningRowsToExport(db::Connection& conn, const QString& refNo, const QString& ya,
                                             int* disposed = nullptr);

// Writes the rows from row 2 on, leaving the sheet protected; `progress` hears each row number.
void WriteOpeningRows(workbook::Workbook& wb, const std::vector<QStringList>& rows,
                      const std::function<void(int)>& progress = {});

struct OpeningImport {
    bool headerMatches = false;
    int rowsRead = 0;
    int imported = 0;  // rows posted (added or amended)
    int added = 0;
    int repeated = 0;          // rows stored already that the user chose not to post again
    QString problem;           // why nothing was imported: a wrong header, an empty sheet, no rows
    QString saveFailure;       // the balances are posted, but the workbook could not be written back
    QStringList formulaCells;  // cells read whose value a formula gave ("K2"), in order
};

// Imports the first sheet of a workbook: unprotects it with the sheet password, checks the
// captions (a wrong header or an empty sheet is named in `problem`) and every row, asks about
// hire-purchase costs and about rows that are stored already through `ask`, posts the accepted
// rows in one transaction, then writes each row's result and key into the workbook and protects
// it again (the caller saves it). Throws workbook::WorkbookError, db::DbError,
// computation::ComputationError or Refused; nothing is posted and the workbook holds no result
// then. `status` hears the texts of the run's progress.
OpeningImport ImportOpeningWorkbook(computation::ComputationContext& ctx, workbook::Workbook& wb, const Ask& ask,
                                    const taxpayer::RightCheck& allowed,
                                    const std::function<void(const QString&)>& status = {});

// The same on the workbook file at `path`, which is then saved with the results and keys. Once
// the balances are posted the run has not failed: a workbook that cannot be written back is
// reported in saveFailure. A workbook whose header is not the layout's is left as it was.
OpeningImport ImportOpeningWorkbookFile(computation::ComputationContext& ctx, const QString& path, const Ask& ask,
                                        const taxpayer::RightCheck& allowed,
                                        const std::function<void(const QString&)>& status = {});

// What the user is told after an import: why nothing was imported, or what was posted although
// the workbook could not be saved; empty when the run needs no word beyond the status bar.
QString OpeningImportMessage(const OpeningImport& r);

}  // namespace capital_allowances
