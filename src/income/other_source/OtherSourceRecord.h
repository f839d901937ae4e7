#pragma once
// One other-source income record of a taxpayer and year: the header row of INCOME_OTHERSOURCE
// (identity and the totals of every section) with its dividend vouchers, rented properties and
// their expense lines, itemised other-income lines and section 110 vouchers.
//
// Everything is held as the texts the entry window shows: amounts in the format of the box or
// list cell that wrote them, dates as "dd MMM yyyy", line numbers as digits. The store turns
// them into rows; the windows show them unchanged.

#include "income/common/record_identity.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace other_source {

// One dividend voucher: the fourteen cells of the dividend list.
struct DividendLine {
    QString no;
    QString paymentDate;  // "dd MMM yyyy"
    QString serialNo;
    QString company;
    QString gross;
    QString tax;
    QString net;
    QString reGross;  // "Yes" / "No"
    QString reGrossRate;
    QString reGrossDividend;
    QString reGrossTax;
    QString reGrossNet;
    QString yearEnd;  // "dd MMM yyyy", may be empty
    QString rate;     // the voucher's own rate of tax, whole percent

    QStringList cells() const;
    static DividendLine fromCells(const QStringList& cells);
    bool operator==(const DividendLine&) const = default;
};

// One rented property or asset: the seven cells of the rental list and its section 4(a) tick.
struct RentalProperty {
    QString no;
    QString type;
    QString address;
    QString date;  // "dd MMM yyyy" or empty
    QString rent;
    QString directExpenses;
    QString total;  // rent less direct expenses
    bool sec4a = false;

    QStringList cells() const;
    static RentalProperty fromCells(const QStringList& cells, bool sec4a);
    bool operator==(const RentalProperty&) const = default;
};

// One direct-expense line of a property. A fixed kind has id "5" and its kind (1 to 6) as
// `no`, with the note typed for that kind as `item`; an itemised other expense has id "4" and
// its own line number.
struct RentalExpense {
    QString id;
    QString no;
    QString item;
    QString amount;
    QString rentId;  // the number of the property it belongs to

    QStringList cells() const;
    static RentalExpense fromCells(const QStringList& cells);
    bool operator==(const RentalExpense&) const = default;
};

inline const QString kFixedExpense = QStringLiteral("5");
inline const QString kOtherExpense = QStringLiteral("4");
inline constexpr int kFixedExpenseKinds = 6;
// RTE_TYPE of an expense kind (1 to 7); empty for any other kind.
QString expenseKindName(int kind);

// One itemised line of a pension (id "2"), an other gain (id "3") or older section 4A income
// (id "1"). Pension lines carry the employment they are reported under.
struct OtherIncomeLine {
    QString id;
    QString no;
    QString item;
    QString amount;
    QString rate;  // a non-resident's rate of tax on the line; empty or "0" otherwise
    bool withEmployment = false;
    QString empPrefix;
    QString empNo;
    QString postEA;  // "Not posted", "Pension" or "Annuties Or Other Periodic Payments"

    // The row of the itemised-amount exchange list: id, then 4 or 7 cells.
    QStringList cells() const;
    static OtherIncomeLine fromCells(const QStringList& cells);
    bool operator==(const OtherIncomeLine&) const = default;
};

// The stored code of an EA posting text and back ("0" not posted, "1" pension, "2" annuities).
QString postEACode(const QString& text);
QString postEAText(const QString& code);

// One voucher of income from which tax was deducted under section 110.
struct Sec110Line {
    QString code;  // "3" interest, "5" royalty, "6" section 4A, "7" trust body, "8" other gains
    QString no;
    QString payer;
    QString receiptNo;
    QString date;  // "dd MMM yyyy"
    QString gross;
    QString tax;

    QStringList cells() const;
    static Sec110Line fromCells(const QStringList& cells);
    bool operator==(const Sec110Line&) const = default;
};

// An amount of the header: its column, the entry window's box that shows it and the text the
// box holds when nothing is entered.
struct AmountField {
    const char* column;
    const char* box;
    const char* emptyText;
};
inline constexpr int kAmountFields = 27;
// In the order the edit save writes them.
const std::array<AmountField, kAmountFields>& amountFields();

struct Header : income::RecordIdentity {
    qint64 key = 0;
    // Amount texts by box name (txtTotalX, ...); a missing box reads as its empty text.
    QMap<QString, QString> amounts;

    QString amount(const QString& box) const;
    bool operator==(const Header&) const = default;
};

struct Record {
    Header header;
    std::vector<DividendLine> dividends;
    std::vector<RentalProperty> properties;
    std::vector<RentalExpense> expenses;
    std::vector<OtherIncomeLine> others;
    std::vector<Sec110Line> sec110;
    bool operator==(const Record&) const = default;
};

// A header whose every amount holds its empty text.
Header emptyHeader();

}  // namespace other_source
