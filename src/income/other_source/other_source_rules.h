#pragma once
// The arithmetic of an other-source record, without windows: dividend vouchers with their
// re-gross figures and the rate file, the rental computation by property type, the interest,
// royalty and other-gains figures, the section 110 totals, line numbers, and the checks a
// record must pass before it is stored.
//
// Amounts arrive and leave as the texts the windows show; a text that is not a number counts
// as zero where a sum is formed.

#include "income/other_source/OtherSourceRecord.h"
#include "taxpayer/common.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace other_source {

// --- line numbers ----------------------------------------------------------------------------

// The number of a new line: one more than the highest number in use ("1" for none), so that a
// gap left by a deleted line never makes two lines share a number.
QString NextNumber(const QStringList& numbersInUse);
template <class Line>
QString NextNumber(const std::vector<Line>& lines)
{
    QStringList numbers;
    for (const Line& l : lines)
        numbers << l.no;
    return NextNumber(numbers);
}

// --- dividends ---------------------------------------------------------------------------------

// The voucher's own rate of tax: tax as a whole percentage of the gross dividend ("0" for a
// zero gross dividend).
QString VoucherRate(const QString& gross, const QString& tax);

// The re-gross column of a voucher. Ticked: the dividend re-grossed from the net at the rate
// (the rate text is kept); not ticked: the rate becomes "0" and the voucher's own figures are
// taken. Each figure is worked out from the two-decimal figure before it.
struct ReGrossFigures {
    QString rate;
    QString dividend;
    QString tax;
    QString net;
};
ReGrossFigures ReGross(bool ticked, const QString& rate, const QString& gross, const QString& tax,
                       const QString& net);

// The six totals of the dividend list, two decimals each.
struct DividendTotals {
    QString gross;
    QString tax;
    QString net;
    QString reGrossDividend;
    QString reGrossTax;
    QString reGrossNet;
};
DividendTotals TotalsOf(const std::vector<DividendLine>& lines);
// Gross dividend less the interest on the money borrowed to earn it, two decimals; a text that
// is not a number counts as zero.
QString StatutoryDividend(const QString& gross, const QString& interest);
// Writes the list's totals into the header: the six totals, the gross dividend of the
// computation (the re-gross total) and the statutory dividend income.
void ApplyDividendTotals(Header& header, const std::vector<DividendLine>& lines);

// The rate file: one line per year of assessment, newest first, "year,rate%": a year of four
// digits and a whole percentage followed by "%". The reading stops at the first line that is not
// so (an empty line included), with the rows before it and what is wrong, its line named.
struct TaxRateRow {
    QString year;
    QString rate;  // as written, "25%"
};
struct TaxRateList {
    std::vector<TaxRateRow> rows;
    QString error;  // why reading stopped early, empty when the whole file was read
};
TaxRateList ReadTaxRateFile(const QString& path);

// The company's year of assessment that the dividend belongs to, from the payment date and the
// end of the company's financial year; empty when the rate list has no line of the payment year
// or the year end is too far from it.
QString BasisYear(const std::vector<TaxRateRow>& rows, const QDate& payment, const QDate& yearEnd);
// The rate text ("25%") expected for a voucher, or empty when the list gives none.
QString ExpectedRate(const std::vector<TaxRateRow>& rows, const QDate& payment, const QDate& yearEnd);
// The rate that ticking "Re-Gross" proposes: the expected rate without its sign, else the rate
// of tax of a resident company for the basis year (the payment year when there is none).
QString ProposedReGrossRate(const std::vector<TaxRateRow>& rows, const QDate& payment, const QDate& yearEnd);

// The checks of a voucher before it goes into the list.
enum class VoucherCheck {
    Ok,
    CompanyMissing,   // "Company expected !"
    NegativeAmount,   // "Not a valid number !" (a pasted negative that was never left)
    NoDividend,       // "No dividend value entered !"
    TaxAboveGross,    // "Tax Deduction cannot be greater than Gross Dividend !"
    SuggestReGross,   // the rate differs from the expected one: ask
};
// A dividend of a single-tier year (`taxCredit` false: from YA 2014) is never suggested a
// re-gross: it carries no tax credit.
VoucherCheck CheckVoucher(const DividendLine& line, const QString& expectedRate, bool taxCredit = true);
// The question that suggests re-grossing at the expected rate.
QString ReGrossQuestion(const QString& expectedRate);

// --- rentals -----------------------------------------------------------------------------------

// The four figures of the rental tab. Properties ticked as section 4(a) rental income count
// only in `sec4a`. The statutory rental income adds up the properties type by type (types
// compared without surrounding blanks, an empty type taking no part); before YA 2011 a type
// with a loss counts as nothing, from YA 2011 its loss reduces the other types; the whole is
// never below zero.
struct RentalFigures {
    double rentReceived = 0;
    double directExpenses = 0;
    double statutory = 0;
    double sec4a = 0;
};
RentalFigures RentalTotals(const std::vector<RentalProperty>& properties, const QString& ya);
void ApplyRentalTotals(Header& header, const std::vector<RentalProperty>& properties, const QString& ya);

// The breakdown by type: one row per type in order of first appearance, with the total income
// of the type's properties and what the type adds to the statutory rental income, by the same
// rules as RentalTotals.
struct BreakdownRow {
    QString no;
    QString type;
    QString total;
    QString statutory;
};
std::vector<BreakdownRow> RentalBreakdown(const std::vector<RentalProperty>& properties, const QString& ya);

// Removes a property with its expense lines and numbers the rest 1 to n in list order, each
// expense line following its own property.
void DeleteProperty(std::vector<RentalProperty>& properties, std::vector<RentalExpense>& expenses, int index);
// Puts a property entered in the property dialog into the lists: its expense lines replace the
// ones it had; a property whose number is listed takes that row's place, any other is appended.
void PutProperty(std::vector<RentalProperty>& properties, std::vector<RentalExpense>& expenses,
                 const RentalProperty& property, const std::vector<RentalExpense>& propertyExpenses);
std::vector<RentalExpense> ExpensesOf(const std::vector<RentalExpense>& expenses, const QString& propertyNo);

// The property dialog's figures in whole ringgit: the total of the six fixed expenses and the
// itemised others, and the rent less that total.
struct PropertyFigures {
    QString totalExpenses;
    QString net;
};
PropertyFigures PropertyTotals(const QString& rent, const QStringList& fixedExpenses, const QString& others);

// --- interest, royalty, other gains ---------------------------------------------------------

// Gross interest (loan interest less interest expenses) and the statutory interest income
// (gross interest plus the section 110 interest), two decimals, negative kept.
void ApplyInterest(Header& header);
// Statutory royalty income: royalty plus the section 110 royalty.
void ApplyRoyalty(Header& header);
// The other-gains total: other gains, their section 110 part and income from a trust body.
void ApplyOtherGains(Header& header);

// --- section 110 ---------------------------------------------------------------------------

// The box that shows the gross total of a kind, and the heading of the kind's dialog.
QString Sec110Box(const QString& code);
QString Sec110Heading(const QString& code);
inline const QStringList kSec110Codes{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6"),
                                      QStringLiteral("7"), QStringLiteral("8")};

std::vector<Sec110Line> LinesOfCode(const std::vector<Sec110Line>& lines, const QString& code);
// The lines with those of `code` replaced by `replacement`, which follow the other kinds.
std::vector<Sec110Line> ReplaceLinesOfCode(const std::vector<Sec110Line>& lines, const QString& code,
                                           const std::vector<Sec110Line>& replacement);
struct Sec110Totals {
    QString gross;
    QString tax;
};
Sec110Totals TotalsOf(const std::vector<Sec110Line>& lines);

// --- the header as a whole -----------------------------------------------------------------

// A stored header made ready for editing: the five section 110 totals shown with two decimals,
// the statutory dividend income worked out from the gross dividend and the interest, and the
// other-gains total made to agree with its three parts. A record without dividend vouchers
// (`hasVouchers` false: one brought from elsewhere may hold its statutory dividend income alone)
// keeps the statutory dividend income it stores: there is nothing to work it out from.
void PrepareForEdit(Header& header, bool hasVouchers);

// Whether nothing has been entered: no line and every amount zero.
bool IsEntryEmpty(const Record& record);

// The checks before a record is stored. A new record needs a taxpayer (with its prefix) and a
// year; every record needs typed amounts that are not negative, and a statutory dividend
// income, a statutory rental income, a gross and a statutory interest income that are not
// below zero. The refusal names the tab and control.
std::optional<taxpayer::Refusal> CheckAmounts(const Header& header);
std::optional<taxpayer::Refusal> CheckNewRecord(const Header& header);

}  // namespace other_source
