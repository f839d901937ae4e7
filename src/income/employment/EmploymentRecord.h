#pragma once
// One employment record: the statutory employment income of a taxpayer for one year of
// assessment and one employment source (a row of INCOME_EMPLOYMENT), with its detail record and
// its living-accommodation lines.

#include "computation/schema/employment_columns.h"
#include "income/common/record_identity.h"
#include "income/employment/EmploymentDetails.h"
#include "income/employment/accommodation.h"

#include <QString>

#include <array>
#include <vector>

namespace employment {

// The amount boxes of the record, in the order of the working sheet (A1 to M), their columns
// and boxes as the declaration of the record's columns gives them.
using Amount = source_columns::EmploymentAmount;
inline constexpr int kAmounts = source_columns::kEmploymentAmounts;

struct AmountField {
    Amount amount;
    const char* box;     // the entry window's box
    const char* column;  // the column of INCOME_EMPLOYMENT
};
// The 21 amounts with their boxes and columns, in the order above.
const std::array<AmountField, kAmounts>& amountFields();
const AmountField& field(Amount a);

// The texts of the 21 amount boxes.
struct Amounts {
    std::array<QString, kAmounts> text;
    Amounts() { text.fill(QStringLiteral("0")); }
    QString& operator[](Amount a) { return text[static_cast<size_t>(a)]; }
    const QString& operator[](Amount a) const { return text[static_cast<size_t>(a)]; }
    bool operator==(const Amounts&) const = default;
};

// Its identity and employment source are copied from the taxpayer and the source when the
// record is added.
struct EmploymentRecord : income::RecordIdentity {
    qint64 key = 0;  // EI_KEY; 0 before the record is first stored

    QString sourceNo;  // as typed; stored as a whole number
    QString source;    // the employer's name

    Amounts amounts;

    QString taxExempt = QStringLiteral("0");  // kept for the employer's statement only
    QString taxExemptNote;
    bool schedule1Apply = false;
    QString commencedDay = QStringLiteral("0");
    QString schedule1 = QStringLiteral("0");
    QString yearEnd;  // four digits

    EmploymentDetails details = EmploymentDetails::reset();
    std::vector<AccommodationLine> accommodation;

    bool operator==(const EmploymentRecord&) const = default;
};

}  // namespace employment
