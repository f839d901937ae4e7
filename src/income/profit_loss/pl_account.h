#pragma once
// The profit and loss account without its windows: the catalogue of the 53 item kinds (what
// each kind is stored as and how its lines may be flagged) and the section totals that add the
// item totals up to the net profit or loss. The entry window, the breakdown dialogs and the save
// all work from these, so a kind's column, table or class is written down once.

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace pl {

inline constexpr int kFirstItem = 1;
inline constexpr int kLastItem = 53;
// Item number 4 names no kind: it has no box, column, table or class.
inline constexpr int kNoItem = 4;

// How the breakdown of an item flags its lines: always "Yes", always "No", or chosen per line.
enum class ItemClass { Deductible, NonDeductible, Both };

// The shape of a line table: the four stock and sales tables use PL_ columns, the others EXA_.
enum class LineShape { PL, EXA };

struct ItemKind {
    int number = 0;
    const char* box = nullptr;            // the amount box of the entry window
    const char* button = nullptr;         // the button that opens the item's breakdown
    const char* accountColumn = nullptr;  // the PROFIT_LOSS_ACCOUNT column of the item's total
    ItemClass itemClass = ItemClass::Both;
    const char* lineTable = nullptr;
    const char* detailTable = nullptr;
    LineShape shape = LineShape::EXA;
    // The flag column of the line and detail tables; null for the sales and stock tables,
    // which store no flag.
    const char* lineFlagColumn = nullptr;
    const char* detailFlagColumn = nullptr;
    // Whether the flag means taxable (income kinds) rather than deductible.
    bool flagMeansTaxable = false;
};

// The kind of an item number, or nullopt for 4 and numbers outside 1 to 53.
std::optional<ItemKind> itemKind(int number);
// Every kind in item-number order (52 kinds).
const std::vector<ItemKind>& itemKinds();
// The distinct line tables in a fixed order (12 tables), each with its detail table.
struct LineTable {
    const char* lineTable;
    const char* detailTable;
    LineShape shape;
};
const std::vector<LineTable>& lineTables();

// The flag a new line of the kind gets when its class fixes it ("Yes" or "No"); an empty text
// for a kind whose lines are flagged one by one.
QString fixedFlag(ItemClass c);

// Item totals by item number (slot 0 and slot 4 unused).
using ItemTotals = std::array<double, kLastItem + 1>;

// The section totals of an account. Each is rounded to whole ringgit (halves away from zero)
// before it feeds the next, as the window's boxes pass on their shown text.
struct SectionTotals {
    double productionCost = 0;          // items 43 + 44 + 45
    double purchasesAndProduction = 0;  // item 3 + production cost
    double costOfGoodsSold = 0;         // item 2 + purchases and production - item 5
    double grossProfit = 0;             // item 1 - cost of goods sold
    double nonBusinessIncome = 0;       // items 47 to 51
    double nonTaxableIncome = 0;        // items 7 to 10
    double nonAllowableLoss = 0;        // items 21 to 24
    double nonAllowableExpenditure = 0; // items 25 to 42
    double totalExpenses = 0;           // allowable expenses + the two above
    double netProfitLoss = 0;           // gross profit + item 6 + non-business + non-taxable - expenses
};

SectionTotals computeTotals(const ItemTotals& items);

// The columns of the account row that hold figures, in the order the save writes them, with
// their texts: item totals and section totals in the whole-ringgit format, and "0" in the
// columns that are always zero. `disallowed` is the account's disallowed-expense figure.
std::vector<std::pair<QString, QString>> figureColumns(const ItemTotals& items, const SectionTotals& totals,
                                                       double disallowed);

}  // namespace pl
