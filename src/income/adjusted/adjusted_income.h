#pragma once
// The adjusted income or loss of one business source of a taxpayer in one year: a statement in
// sections A to H that starts from the balance of the source's profit and loss account, with
// the item lines behind its adjustments and the account lines it took up.
//
// Every figure of the statement is held as the text its box shows (whole ringgit with thousands
// separators; an adjustment total written by the itemised-amount dialog keeps two decimals).
// Three kinds of figure:
//   - taken from the account (the balance, the non-business income, the income of the other
//     sources, the losses, non-taxable income and non-allowable expenditure taken up): written
//     by ApplyDerivation; the balance and the five classes of non-business income may be
//     overtyped;
//   - adjustment totals (categories "1" to "8"): the total of their item lines, written by
//     SetAdjustments / SetFurtherDeductions;
//   - totals (B, C, D4, D6, E, F5, F6, G/H): worked out by WorkOutTotals from the others and
//     never typed, so that a stored statement always agrees with its parts.
//
// Signed results are shown as a pair of boxes: the magnitude in the "+" box (profit, addition)
// or in the "-" box (loss, deduction), "0" in the other, and "0" in both for zero.

#include "income/common/record_identity.h"
#include "platform/failure.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace adjusted {

// A record whose figures cannot be derived from its account; the description is what a message
// box shows.
class AdjustedIncomeError : public platform::Failure {
public:
    using platform::Failure::Failure;
};

// The boxes of the statement, in screen order.
enum class Box {
    BalProfit,   // A  "+"
    BalLoss,     // A  "-"
    NBDividend,  // segregation of non-business income by class
    NBRental,
    NBRoyalty,
    NBInterest,
    NBOther,
    TotNonBs,                // B  = the five classes
    OtherSourceIncome,       // less: the other sources' share of the balance (main business only)
    OtherBusinessIncome,     // less: the other sources' other business income (main business only)
    TotBsIncome,             // C  "+"
    TotBsLoss,               // C  "-"
    NALoss,                  // D1 non-allowable loss taken up in the account
    NALossOther,             // D1 others (category 1)
    SurplusMiningAllowance,  // D2 (category 2)
    TaxableIncomeNotInPL,    // D3 (category 3)
    TotalNonAllowable,       // D4 = D1 + D1 others + D2 + D3
    NTaxIn,                  // D5 non-taxable income taken up in the account
    NTaxInOther,             // D5 others (category 4)
    TotBIProfit,             // D6 "+"
    TotBILoss,               // D6 "-"
    BusinessIncomeProfit,    // E  "+"
    BusinessIncomeLoss,      // E  "-"
    NonAllowExpCharges,      // F1 non-allowable expenditure taken up in the account
    OtherAdj,                // F1.1 other adjustment, added or deducted (category 8)
    MiningAllowing,          // F2 (category 5)
    AddMiningExp,            // F3 (category 6)
    FurtherDeduct,           // F4 (category 7)
    TotBSExp,                // F5 = F2 + F3 + F4
    TotalAdjustExpAdd,       // F6 "+"
    TotalAdjustExpLess,      // F6 "-"
    AdIn,                    // G  adjusted income
    AdLoss,                  // H  adjusted loss
};
inline constexpr int kBoxCount = static_cast<int>(Box::AdLoss) + 1;

// The box's control name ("txtBalProfit").
QString BoxName(Box b);
// Whether WorkOutTotals writes the box.
bool IsTotal(Box b);
// Whether the user may type the figure (the balance and the classes of non-business income).
bool IsTypeable(Box b);

class Statement {
public:
    Statement();  // every box "0"
    QString& operator[](Box b) { return boxes_[static_cast<size_t>(b)]; }
    const QString& operator[](Box b) const { return boxes_[static_cast<size_t>(b)]; }
    // A signed figure shown as a pair of boxes; its net as stored.
    void setPair(Box plus, Box minus, double value);
    double net(Box plus, Box minus) const;

private:
    std::array<QString, kBoxCount> boxes_;
};

// Works out B, C, D4, D6, E, F5, F6 and G/H from the other boxes. Each stage reads the rounded
// figures the stage before wrote, and a pair takes its side from the rounded net, so a net that
// rounds to zero shows "0" in both boxes. A box that holds no number counts as zero.
void WorkOutTotals(Statement& s);

// The adjustment categories: the item type code every item line carries, the title of its item
// dialog, the category name stored with a line of INCOME_ADJ_DETAILS, and the box of its total.
struct Category {
    QString code;
    QString title;
    QString storedType;  // empty for "1", "4" and "7", which are stored in tables of their own
    Box box;
};
const std::vector<Category>& Categories();
// The category of a code (compared trimmed), or nullptr.
const Category* CategoryOf(const QString& code);

// An item line of categories "1" to "6" and "8".
struct AdjustmentLine {
    QString category;
    QString number;
    QString item;
    QString amount;
};

// A further deduction (category "7") under a claim code.
struct FurtherDeduction {
    QString number;
    QString claimCode;
    QString claim;      // the claim code's description, copied when the line was added
    QString deduction;  // the line's own description
    QString amount;     // "#,##0.00"
};

// The total of further deductions: the plain sum of the amounts, rounded once by whoever shows
// it (100.40 and 200.40 give 300.80, shown 301 in whole ringgit).
double FurtherDeductionTotal(const std::vector<FurtherDeduction>& lines);
// That total in whole ringgit ("0" for no line), as the adjusted income shows it.
QString FurtherDeductionTotalText(const std::vector<FurtherDeduction>& lines);
// The total of the lines of one category other than "7", as the itemised-amount dialog writes
// it: two decimals with thousands separators.
QString AdjustmentTotalText(const std::vector<AdjustmentLine>& lines, const QString& category);

// A line of the profit and loss account taken up into the statement, as the view of the
// account lines shows it. The item type tells the kinds apart: 7 to 10 non-taxable income,
// 21 to 24 non-allowable losses, any other non-allowable expenditure.
struct TakenUpLine {
    QString type;
    QString name;
    QString key;
    QString source;
    QString description;
    QString amount;
    QString deductible;
    QStringList cells() const { return {type, name, key, source, description, amount, deductible}; }
};

// What the profit and loss account gives a business source (see derivation.h).
struct ProfitLossFigures {
    QString company;       // company code of the source; empty when the source is not registered
    QString mainBusiness;  // main business of the company's account; empty without an account
    bool accountFound = false;
    bool isMainBusiness = false;
    double balance = 0;  // A
    double dividend = 0;
    double rental = 0;
    double royalty = 0;
    double interest = 0;
    double otherNonBusiness = 0;
    double otherSourceIncome = 0;
    double otherBusinessIncome = 0;
    double nonAllowableLoss = 0;
    double nonTaxableIncome = 0;
    double nonAllowableExpenditure = 0;
    std::vector<TakenUpLine> takenUp;
};

// Writes the figures taken from the account into the statement, each in whole ringgit. The
// balance is written only when there is an account: a record whose account has gone keeps the
// balance it was stored with.
void ApplyDerivation(Statement& s, const ProfitLossFigures& f);

// One adjusted-income record.
struct AdjustedIncomeRecord : income::RecordIdentity {
    qint64 key = 0;    // 0 until it is stored
    QString business;  // business source identifier ("1-1")

    Statement statement;
    std::vector<AdjustmentLine> adjustments;
    std::vector<FurtherDeduction> furtherDeductions;
    std::vector<TakenUpLine> takenUp;

    // Replaces the item lines of one category ("1" to "6", "8") and writes its total.
    void setAdjustments(const QString& category, const std::vector<AdjustmentLine>& lines);
    // Replaces the further deductions and writes their total.
    void setFurtherDeductions(const std::vector<FurtherDeduction>& lines);
    // Takes the account's figures and lines.
    void applyDerivation(const ProfitLossFigures& f);
    void workOut() { WorkOutTotals(statement); }
};

}  // namespace adjusted
