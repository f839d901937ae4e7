#pragma once
// Income of earlier years received in the basis year: the PRECEDING_YEAR header of a taxpayer
// and year of assessment with its lines (PRECEDING_YEAR_DETAIL). Lines of mode "P" are entered
// in the preceding-year window; lines of mode "E" come from the arrears of the taxpayer's
// employment records, which write and renumber them on each of their saves. The window shows
// and rewrites both kinds; a line keeps its mode, employer prefix and employer number.

#include <QString>
#include <QStringList>

#include <vector>

namespace preceding_year {

inline const QString kEnteredMode = QStringLiteral("P");
inline const QString kEmploymentMode = QStringLiteral("E");

// One line: the nine cells of the window's list.
struct IncomeLine {
    QString no;
    QString type;         // type of income, free text
    QString paymentYear;  // the earlier year it was paid for
    QString amount;       // gross amount, whole ringgit
    QString epf;          // provident-fund contribution (the partnership windows: tax deducted)
    QString mode = kEnteredMode;
    QString empPrefix = QStringLiteral("E");
    QString empNo;
    QString stdDeduction;
    // The employment record a line of mode "E" comes from (0: none); not shown, kept through
    // every change of the line so that the record's next save finds its own lines.
    qint64 employmentRecord = 0;

    QStringList cells() const;
    static IncomeLine fromCells(const QStringList& cells);
    bool operator==(const IncomeLine&) const = default;
};

struct PrecedingYearRecord {
    qint64 key = 0;
    QString prefix;
    QString refNo;
    QString fileNo;
    QString ya;
    std::vector<IncomeLine> lines;
    bool operator==(const PrecedingYearRecord&) const = default;
};

// Numbers the lines 1, 2, 3 ... in their order.
void Renumber(std::vector<IncomeLine>& lines);

// The contribution (or tax deducted) of a line may not exceed its gross amount: the refusal
// "Tax Deduction cannot greater than Gross Amount !" when it is not 0 and the amount (an empty
// one counts as 0) is smaller.
bool ContributionExceedsAmount(const QString& amount, const QString& contribution);

}  // namespace preceding_year
