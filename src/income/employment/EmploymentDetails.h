#pragma once
// The detail record of one employment record: the lines behind the item totals of the entry
// window (cash receipts and perquisites, gratuity with its apportionment, tax allowance by year,
// benefits in kind with their lines, the provident-fund refund, the compensation for loss of
// employment). The entry window owns one; each item dialog is handed a copy, edits it and hands
// it back when the user saves, and the record's save stores it.
//
// Amounts are texts as the dialogs show them (whole ringgit with thousands separators unless a
// member says otherwise); GratuityAmount alone is a number.

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace employment {

inline constexpr int kReceiptTypes = 14;
inline constexpr int kPerquisiteLines = 6;
inline constexpr int kGratuityLines = 6;
inline constexpr int kBenefitTypes = 15;
// The receipt type whose amount is worked out from the perquisite lines.
inline constexpr int kPerquisiteReceipt = 9;
// The perquisite line of the share-option scheme (ESOS).
inline constexpr int kEsosLine = 6;

struct ReceiptItem {
    QString name;
    QString amount = QStringLiteral("0");
    QString note;
    bool operator==(const ReceiptItem&) const = default;
};

struct PerquisiteItem {
    QString name;
    QString amount = QStringLiteral("0");
    bool operator==(const PerquisiteItem&) const = default;
};

// One line of the gratuity's apportionment; every cell empty on a line without a year.
struct GratuityLine {
    QString number;       // the line number as the list shows it
    QString year;         // the year the share stands for (stored as EIG_APPOINMENT)
    QString period;       // days (or "1" for an equal share)
    QString computation;  // "184 / 1826  * 100000"
    QString amount;       // whole ringgit
    QString ya;           // the year-of-assessment column
    bool empty() const { return year.trimmed().isEmpty() && amount.trimmed().isEmpty(); }
    bool operator==(const GratuityLine&) const = default;
};

struct TaxAllowanceLine {
    QString number;
    QString ya;
    QString date;  // "dd MMM yyyy"
    QString amount;
    bool operator==(const TaxAllowanceLine&) const = default;
};

struct BenefitItem {
    QString name;
    QString number;  // the type number as text
    QString amount = QStringLiteral("0");
    bool operator==(const BenefitItem&) const = default;
};

// A line of a benefit in kind as the itemised-amount dialog keeps it: the benefit type, the
// line number, description and amount; rate, employer prefix and number and the EA posting are
// carried while the record is open but not stored.
struct BenefitDetailLine {
    QString item;
    QString number;
    QString desc;
    QString amount;
    QString rate;
    QString empPrefix;
    QString empNo;
    QString postEA;
    bool operator==(const BenefitDetailLine&) const = default;
};

struct EmploymentDetails {
    std::array<ReceiptItem, kReceiptTypes> ReceiptItems;  // [r - 1]: receipt type r
    std::array<PerquisiteItem, kPerquisiteLines> PerquisiteItems;

    double GratuityAmount = 0;
    QDate GratuityPaymentDate;
    QDate ServiceFrom;
    QDate ServiceTo;
    int ServiceYears = 0;
    int ServiceMonths = 0;
    int GratuityMethod = 0;  // 1 by period, 2 equal shares, 0 none
    qint32 CompletedDays = 0;
    std::array<GratuityLine, kGratuityLines> GratuityLines;

    QString TaxAllowancePreYA;
    std::vector<TaxAllowanceLine> TaxAllowanceLines;

    std::array<BenefitItem, kBenefitTypes> BenefitItems;  // [b - 1]: benefit type b
    std::vector<BenefitDetailLine> BenefitDetailLines;

    QString EsosPerquisite = QStringLiteral("0");

    QString RefundEmployer = QStringLiteral("0");
    QString RefundEmployee = QStringLiteral("0");

    QDate CompensationCommenced;
    QDate CompensationCeased;
    QString CompensationYears = QStringLiteral("0");
    QString CompensationAmount = QStringLiteral("0");
    QString CompensationTaxable = QStringLiteral("0");  // shown by the dialog, not stored
    QString CompensationExemption = QStringLiteral("0");
    QString CompensationExemptionFlag = QStringLiteral("0");

    // The record of a new entry: the item names in place, every amount "0", no lines, and the
    // gratuity and compensation dates on `today`.
    static EmploymentDetails reset(const QDate& today = QDate::currentDate());

    // Back to no gratuity (the gratuity's Clear button, a gratuity saved as zero).
    void clearGratuity(const QDate& today = QDate::currentDate());
    // Back to no compensation (its Clear button).
    void clearCompensation(const QDate& today = QDate::currentDate());

    bool operator==(const EmploymentDetails&) const = default;
};

// The fixed names of the receipt types, perquisite lines and benefit types (1-based).
QString receiptTypeName(int r);
QString perquisiteName(int p);
QString benefitTypeName(int b);

}  // namespace employment
