#pragma once
// The sums and checks of the item dialogs that itemise cash receipts, tax allowance, benefits
// in kind and the provident-fund refund.

#include "income/employment/EmploymentDetails.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace employment {

// --- cash receipts and perquisites ------------------------------------------------------------------

// The perquisite part: J (perquisites), ESOS (share-option perquisites) and the awards J1 to J4,
// as the boxes show them (perquisite lines 1, 6 and 2 to 5).
struct PerquisiteFigures {
    QString awards;      // J5 = J1 + J2 + J3 + J4, whole ringgit
    QString perquisite;  // receipt line 9 = J + ESOS - J5, whole ringgit
};
PerquisiteFigures perquisiteFigures(const std::array<QString, kPerquisiteLines>& lines);
// The grand total of the 14 receipt lines: whole ringgit, with the sen of a line stored with sen.
QString receiptTotal(const std::array<QString, kReceiptTypes>& receipts);
// An amount with the decimals it holds (none for whole ringgit, two at least for sen), with or
// without separators.
QString shownWithItsDecimals(double value, bool separators);

// A failed award limit: the message and the perquisite box that gets the focus (0 for J, 2 for
// J2).
struct AwardRefusal {
    QString message;
    int box = 0;
};
// The awards may not exceed the year's limit, nor the perquisites J themselves (ESOS not counted).
std::optional<AwardRefusal> checkAwardLimits(const QString& ya, const QString& perquisiteJ, const QString& awardsJ5);

// --- benefits in kind -------------------------------------------------------------------------------

struct BenefitTotals {
    QString total;   // all 15 items, whole ringgit
    QString mobile;  // items 12 and 13, whole ringgit
};
BenefitTotals benefitTotals(const std::array<QString, kBenefitTypes>& amounts);

// --- provident-fund refund ----------------------------------------------------------------------

// Only the employer's contribution is income under item D. A part that is no number, or is
// negative, is refused with the message; otherwise the text to show.
std::optional<QString> refundRefusal(const QString& text);
// The employer's part, whole ringgit: what item D receives.
QString refundIncome(const QString& employer);
// Employer and employee together, whole ringgit.
QString refundTotal(const QString& employer, const QString& employee);

// --- tax allowance ---------------------------------------------------------------------------

// Numbers the lines 1..n in their order and returns their total, whole ringgit.
QString renumberTaxAllowance(std::vector<TaxAllowanceLine>& lines);
// Whether a line already stands for that year (compared trimmed).
bool taxAllowanceYearListed(const std::vector<TaxAllowanceLine>& lines, const QString& ya);
// The checks of a line's amount at Save: a number, and not zero.
std::optional<QString> taxAllowanceAmountRefusal(const QString& text);

}  // namespace employment
