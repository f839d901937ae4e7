#pragma once
// One profit and loss account as the windows edit it and the store saves it: the header, and
// the lines of each item kind with their sub-lines. A line is either plain (its own amount,
// flag and note) or made of sub-lines, each on the deductible (taxable) side or the other; such
// a line is stored as one or two split rows. Lines are numbered 1 to n within their item and
// sub-lines 1 to n within their line, by their own key; removing one renumbers those after it.

#include "income/common/record_identity.h"
#include "income/profit_loss/pl_account.h"

#include <QString>

#include <map>
#include <vector>

namespace pl {

inline const QString kYes = QStringLiteral("Yes");
inline const QString kNo = QStringLiteral("No");

struct SubLine {
    int key = 0;
    QString description;
    QString amount;   // whole ringgit with separators, never 0 when entered
    bool yes = true;  // on the deductible (or taxable) side
    QString note;
};

struct Line {
    int key = 0;
    QString source;  // business source identifier ("1-2")
    QString description;
    QString amount;  // a plain line's amount; a line of sub-lines carries the sum of its sub-lines
    QString flag;    // a plain line's flag, "Yes" or "No"
    QString note;    // a plain line's note
    std::vector<SubLine> details;

    bool hasDetails() const { return !details.empty(); }
    // The deductible (taxable) and the other part of a line of sub-lines.
    double yesPart() const;
    double noPart() const;
    // The line's value: its amount, or the sum of its sub-lines.
    double value() const;
    // The amount a line of sub-lines shows: its sum in whole ringgit.
    void takeSumOfDetails();
};

// One row of a line table as it is stored (a split line gives two).
struct StoredLine {
    int item = 0;
    int key = 0;
    QString source;
    QString description;
    QString amount;
    QString flag;
    QString note;
    QString detail;  // "Yes" for a split row of a line of sub-lines
};
// The rows of a line: one for a plain line; one or two split rows (deductible part first) for a
// line of sub-lines, marked "1" or "2" in the note column.
std::vector<StoredLine> storedRows(int item, const Line& line);

// An account keeps no identity-card number.
struct Account : income::RecordIdentity {
    qint64 key = 0;  // 0 until stored
    QString company;
    QString mainBusiness;
    bool declareInFormB = false;
    std::map<int, std::vector<Line>> lines;  // by item number, each item's lines in key order

    const std::vector<Line>& linesOf(int item) const;
    // Replaces an item's lines (as a breakdown hands them back), numbering them 1 to n.
    void setLines(int item, std::vector<Line> lines);
    int lineCount() const;

    // The item's total as its box shows it (whole ringgit), and every item's.
    double itemTotal(int item) const;
    ItemTotals itemTotals() const;
    // The disallowed expenses: the parts of the expense, loss, purchase and production lines
    // that are not deductible (other allowable production expenses, item 44, excepted).
    double disallowedExpenses() const;
};

// Numbers lines (or sub-lines) 1 to n in their order.
void renumber(std::vector<Line>& lines);
void renumber(std::vector<SubLine>& details);

// Whether the kind's lines are flagged as taxable (income) rather than deductible.
bool flagIsTaxable(int item);
// Whether the kind's lines carry a flag the user may see and choose (not 1, 2, 5, 47 to 51).
bool flagShown(int item);
// The flag a new line of the item starts with.
QString defaultFlag(int item);

}  // namespace pl
