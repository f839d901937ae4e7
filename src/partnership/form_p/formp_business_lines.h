#pragma once
// The business-income lines of a Form P record (P_BUSINESS_INCOME): their cells as the list
// shows them, their load, the dialog's checks on a new line, and the pick of the lines that the
// partnership's Form P and its partners' CP30 carry.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace formp {

// A line of the business income list `lstView_P`: 22 cells, "No" first.
struct BusinessLine {
    QString no;
    QString type;     // "Yes" for the partnership's own business, empty for another partnership
    QString pioneer;  // "1" or "0"
    QString refNo;
    QString sourceNo;
    QString incomeLoss;
    QString benefitTotal;
    QString balancingCharge;
    QString balancingAllowance;
    QString allowance7A;
    QString exportAllowance;
    std::array<QString, 10> benefits;

    QStringList cells() const;
    static BusinessLine fromCells(const QStringList& cells);
    bool operator==(const BusinessLine&) const = default;
};

// The business-income lines of a record, in line order. Throws db::DbError.
std::vector<BusinessLine> LoadBusinessLines(db::Connection& p, qint64 key);

// The business-income lines that the partnership's Form P and its partners' CP30 carry, by the
// type of each line: the partnership's own business (the first "Yes" line under its own
// reference number, by line number) and one line of another partnership (the first by that
// partnership's reference number, then by source number). The forms have no room for any other
// line: those come back in `rest`, in line order.
struct BusinessLinePick {
    std::optional<size_t> own;
    std::optional<size_t> other;
    std::vector<size_t> rest;
};
BusinessLinePick PickBusinessLines(const std::vector<BusinessLine>& lines, const QString& refNo);
// The divisible income the lines give the partners, as a message names it: the income or loss
// of every line, whole ringgit ("0" without a line).
QString DivisibleIncome(const std::vector<BusinessLine>& lines);
// How a message names a line: "D3003 source 2".
QString DescribeBusinessLine(const BusinessLine& line);

// The business-income dialog's checks on a new line against the lines listed: a second main
// business line, or a second line of the same reference and source number (blanks around them
// ignored), is refused with its message; otherwise the line is appended, numbered after the
// others.
std::optional<QString> AddBusinessLine(std::vector<BusinessLine>& lines, BusinessLine line);

}  // namespace formp
