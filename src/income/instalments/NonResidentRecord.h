#pragma once
// Payments a taxpayer made to non-residents in the basis year with the tax withheld on them:
// one NON_RESIDENT record per taxpayer, year of assessment and section of the Act, with its
// payment lines (NON_RESIDENT_DETAIL). Amounts are whole ringgit with thousands separators, as
// the windows show them; payment dates are "dd MMM yyyy" texts.

#include "income/common/amount_text.h"
#include "income/common/record_identity.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace non_resident {

// The six sections under which tax is withheld, by their stored code "1" to "6".
inline constexpr int kSections = 6;
// The caption of a section code, the same in the list and in the payment window ("109F ACP
// 1967 (...)"); the code itself for a code outside "1" to "6".
QString SectionCaption(const QString& code);
// The code of the section at position 0 to 5.
QString SectionCode(int index);

// One payment: the nine cells of the payment list.
struct PaymentLine {
    QString no;
    QString receiptNo;
    QString date;  // "dd MMM yyyy"
    QString gross = QStringLiteral("0");
    QString withhold = QStringLiteral("0");
    QString withholdNote;
    QString withhold107A = QStringLiteral("0");
    QString withhold107ANote;
    QString net = QStringLiteral("0");

    QStringList cells() const;
    static PaymentLine fromCells(const QStringList& cells);
    bool operator==(const PaymentLine&) const = default;
};

struct PaymentTotals {
    QString gross = QStringLiteral("0");
    QString withhold = QStringLiteral("0");
    QString withhold107A = QStringLiteral("0");
    QString net = QStringLiteral("0");
    bool operator==(const PaymentTotals&) const = default;
};
// The four sums of the lines as whole ringgit ("0" for no line).
PaymentTotals TotalsOf(const std::vector<PaymentLine>& lines);

struct NonResidentRecord : income::RecordIdentity {
    qint64 key = 0;
    QString section;  // "1" to "6"
    PaymentTotals totals;
    std::vector<PaymentLine> lines;
    bool operator==(const NonResidentRecord&) const = default;
};

// Numbers the lines 1, 2, 3 ... in their order.
void Renumber(std::vector<PaymentLine>& lines);

using income::WholeRinggit;

}  // namespace non_resident
