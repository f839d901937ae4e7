#pragma once
// Helpers shared by the steps of the business and partnership sources (not part of the
// engine's interface).

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/statutory_state.h"
#include "computation/schema/adjusted_columns.h"
#include "computation/schema/partnership_columns.h"
#include "platform/amount.h"

#include <QString>

#include <cstddef>
#include <map>
#include <vector>

namespace db {
class Recordset;
}

namespace computation::statutory {

// A list cell read as a number where the step has no guard: an empty cell or one that holds no
// number stops the step, naming the list and the column.
double num(const QString& cell, const char* list, int column);
// A cell read leniently: empty or no number counts as 0.
inline double lenient(const QString& text)
{
    return amount::parseOrZero(text);
}
inline bool isNum(const QString& text)
{
    return amount::isNumeric(text);
}

// Whole ringgit with thousands separators ("12,346"), and the value that text reads back as.
inline QString whole(double v)
{
    return amount::formatWhole(v);
}
inline double wholeValue(double v)
{
    return amount::round(v, 0);
}

// A stored amount for a list cell in whole ringgit. NULL or a text that holds no number stops
// the step (the source records always hold an amount).
QString storedWhole(const db::Recordset& rs, const char* column);
// A stored amount that may be missing: NULL or an empty text gives "0", a number is written in
// whole ringgit; a text that holds no number is kept and fails the step that reads it.
QString storedWholeOrZero(const db::Recordset& rs, const char* column);
// A stored amount as stored; NULL or an empty text gives "0".
QString storedOrZero(const db::Recordset& rs, const char* column);

// How a source's stored figures become list cells: storedWhole, storedWholeOrZero or
// storedOrZero.
using StoredCell = QString (*)(const db::Recordset&, const char*);
// A list cell and the stored column it is read from.
struct StoredColumn {
    int cell;
    const char* column;
};
// Reads each of `columns` into its cell of `row`, in the order given (so a figure that stops the
// step is always the first bad one of the list).
template <class Row, size_t N>
void readStoredColumns(Row& row, const db::Recordset& rs, StoredCell read, const StoredColumn (&columns)[N])
{
    for (const StoredColumn& c : columns)
        row[c.cell] = read(rs, c.column);
}

// A figure of a source's allowance rows of the year and the column it is stored in, for a
// business source (adjusted_columns.h) and for a partnership source (partnership_columns.h).
struct AllowanceColumn {
    int cell;
    const char* business;
    const char* partnership;
};
// The reinvestment allowance (Schedule 7A): a business source's of the year is its qualifying
// expenditure's.
inline constexpr AllowanceColumn kReinvestmentColumns[] = {
    {RARow::ForTheYear, source_columns::adjusted::kQCExpenditureAmount, source_columns::partnership::k7AForTheYear},
    {RARow::Total, source_columns::adjusted::k7ATotal, source_columns::partnership::k7ATotal},
    {RARow::Utilised, source_columns::adjusted::k7AUtilised, source_columns::partnership::k7AUtilised},
    {RARow::BalanceCF, source_columns::adjusted::k7ACarried, source_columns::partnership::k7ACarried},
    {RARow::Withdrawal, source_columns::adjusted::k7AWithdrawal, source_columns::partnership::kRAWithdrawal},
    {RARow::Adjustment, source_columns::adjusted::k7AAdjustment, source_columns::partnership::kRAAdjustment},
};
// The export allowance.
inline constexpr AllowanceColumn kExportsColumns[] = {
    {EARow::ForTheYear, source_columns::adjusted::kExportsForTheYear, source_columns::partnership::kExportsForTheYear},
    {EARow::Total, source_columns::adjusted::kExportsTotal, source_columns::partnership::kExportsTotal},
    {EARow::Utilised, source_columns::adjusted::kExportsUtilised, source_columns::partnership::kExportsUtilised},
    {EARow::BalanceCF, source_columns::adjusted::kExportsCarried, source_columns::partnership::kExportsCarried},
};

// A source's reinvestment-allowance (RARow, kReinvestmentColumns) or export-allowance (EARow,
// kExportsColumns) row as loaded: its item and description, nothing brought forward (the
// opening balances give that later), and the year's figures as stored in the source's columns
// (AllowanceColumn::business or ::partnership), in the order of the table.
template <class Row, size_t N>
Row allowanceRowOf(const db::Recordset& rs, StoredCell read, const AllowanceColumn (&columns)[N],
                   const char* AllowanceColumn::*kind, const QString& source, const QString& description)
{
    Row row;
    row[0] = source;
    row[Row::SourceDescription] = description;
    row[Row::BalanceBF] = QStringLiteral("0");
    for (const AllowanceColumn& c : columns)
        row[c.cell] = read(rs, c.*kind);
    return row;
}

// The trimmed reference number and year of the worksheet, as the statements select them.
inline QString refNo(const Worksheet& ws)
{
    return ws.text(Fig::txtRefNo).trimmed();
}
inline QString yearText(const Worksheet& ws)
{
    return ws.text(Fig::txtYA).trimmed();
}

// The position of the first row whose item text equals `item` (trimmed on both sides when
// `trim`); -1 when there is none.
template <class Row>
int findRow(const std::vector<Row>& list, const QString& item, bool trim = false)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (trim ? list[i].item().trimmed() == item.trimmed() : list[i].item() == item)
            return static_cast<int>(i);
    }
    return -1;
}

// The row of `list` that belongs to the same source as row `row` of `from`: the one with the
// same item text, and when several rows share it, the one of the same rank among them. Rows of
// one source are created together in every list, so the rank keeps two records of one source
// apart. -1 when there is none.
template <class FromRow, class Row>
int companionRow(const std::vector<FromRow>& from, size_t row, const std::vector<Row>& list, int fromColumn = 0)
{
    const QString& key = from[row][fromColumn];
    int rank = 0;
    for (size_t i = 0; i < row; ++i) {
        if (from[i][fromColumn] == key)
            ++rank;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].item() == key && rank-- == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The year's own adjusted losses of the sources, gathered while the sources are loaded from the
// same records: the adjusted losses of each company (the sum of its sources' negative adjusted
// incomes), the loss of each partnership source (of its first record) and of all of them.
struct SourceLosses {
    QString ref, ya;  // the taxpayer and year they were read for
    bool businessRead = false;
    bool partnershipRead = false;
    std::map<QString, double> companyLoss;
    std::map<qint64, QString> sourceLoss;
    double partnershipLoss = 0;
};
// The worksheet's record of them for its taxpayer and year, started afresh when it is for
// another.
SourceLosses& sourceLosses(Worksheet& ws);
// Adds up the adjusted losses of each company from the year's adjusted-income records (their
// key, company code and adjusted income or loss), read to their end, and marks the business
// losses read; an amount that cannot be read stops the computation (ComputationError).
void readCompanyLosses(SourceLosses& losses, db::Recordset& rs);
// Adds the year's loss of the partnership record at hand (PS_SOURCE, PS_ADJ_LOSS): to all of
// them, and as its source's loss when it is the source's first record.
void addPartnershipLoss(SourceLosses& losses, const db::Recordset& rs);

// Tells the observers of the worksheet that every list of the sources changed.
void listsChanged(Worksheet& ws);

// The balancing adjustments of one source's disposals of the year: the allowances and the
// charges, each added up as a positive amount.
struct BalancingAdjustment {
    double allowance = 0;
    double charge = 0;
};
// Those of the disposals that the main database's allowance tables record for the worksheet's
// taxpayer and year (the disposal windows work them out and store them), by business source. An
// asset not on hire purchase counts one disposal at a time, by the sign of its balance (0 or more
// a charge); the assets of one hire-purchase code give one net adjustment, by the sign of the net.
std::map<QString, BalancingAdjustment> MainDatabaseBalancingAdjustments(Worksheet& ws);

}  // namespace computation::statutory
