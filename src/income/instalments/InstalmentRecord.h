#pragma once
// The tax a taxpayer has already settled for a year of assessment: the TAX_INSTALMENT row with
// its employer deduction lines (TAX_INSTALMENT_DETAIL). Each line carries, for each of the
// three kinds of deduction (STD, CP38, zakat), the amount with its remittance date, official
// receipt number and cheque number.
//
// Amounts are held as the windows show them: two decimals with thousands separators. Dates are
// "dd MMM yyyy" texts, empty for none.

#include "income/common/amount_text.h"
#include "income/common/record_identity.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace instalments {

enum DeductionKind { STD = 0, CP38 = 1, Zakat = 2 };
inline constexpr int kDeductionKinds = 3;

// One kind of deduction of a line.
struct Deduction {
    QString amount = QStringLiteral("0.00");
    QString date;  // "dd MMM yyyy", empty for none
    QString receipt;
    QString cheque;
    bool operator==(const Deduction&) const = default;
};

// One employer deduction line: the fifteen cells of the deduction list (line number, employer
// file number, year or period, then amount, date, receipt and cheque of each kind).
struct DeductionLine {
    QString no;
    QString empFileNo;
    QString period;  // year or period of the deduction, as typed
    std::array<Deduction, kDeductionKinds> kinds;

    QStringList cells() const;
    static DeductionLine fromCells(const QStringList& cells);
    bool operator==(const DeductionLine&) const = default;
};

struct InstalmentRecord : income::RecordIdentity {
    qint64 key = 0;
    QString totalStd = QStringLiteral("0.00");
    QString totalCp38 = QStringLiteral("0.00");
    QString totalZakat = QStringLiteral("0.00");
    QString payment = QStringLiteral("0.00");       // instalments under CP500 or CP503
    QString otherPayment = QStringLiteral("0.00");  // other payments for the year
    QString grandTotal = QStringLiteral("0.00");
    std::vector<DeductionLine> lines;
    bool operator==(const InstalmentRecord&) const = default;
};

// The three totals of the lines (every line, whatever its period), two decimals.
struct DeductionTotals {
    QString std;
    QString cp38;
    QString zakat;
};
DeductionTotals TotalsOf(const std::vector<DeductionLine>& lines);

// The tax settled for the year: the STD of the lines whose period is the year of assessment
// (blanks around either do not count), plus the CP500/CP503 instalments, plus the other
// payments. CP38 and zakat are not part of it. Two decimals.
QString GrandTotal(const std::vector<DeductionLine>& lines, const QString& ya, const QString& payment,
                   const QString& otherPayment);

// Works the record's totals and grand total out from its lines and payments.
void ApplyTotals(InstalmentRecord& r);

// Numbers the lines 1, 2, 3 ... in their order.
void Renumber(std::vector<DeductionLine>& lines);

using income::TwoDecimals;

}  // namespace instalments
