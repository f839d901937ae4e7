#include "income/other_source/OtherSourceRecord.h"

namespace other_source {

QStringList DividendLine::cells() const
{
    return {no,     paymentDate,     serialNo,   company,    gross,   tax,    net,
            reGross, reGrossRate, reGrossDividend, reGrossTax, reGrossNet, yearEnd, rate};
}

DividendLine DividendLine::fromCells(const QStringList& c)
{
    return {c.value(0), c.value(1), c.value(2),  c.value(3),  c.value(4),  c.value(5),  c.value(6),
            c.value(7), c.value(8), c.value(9), c.value(10), c.value(11), c.value(12), c.value(13)};
}

QStringList RentalProperty::cells() const
{
    return {no, type, address, date, rent, directExpenses, total};
}

RentalProperty RentalProperty::fromCells(const QStringList& c, bool ticked)
{
    return {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6), ticked};
}

QStringList RentalExpense::cells() const
{
    return {id, no, item, amount, rentId};
}

RentalExpense RentalExpense::fromCells(const QStringList& c)
{
    return {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4)};
}

QString expenseKindName(int kind)
{
    static const char* const names[] = {"Interest", "Assessment", "Quit Rent", "Insurance",
                                        "Upkeep",   "Renewal",    "Other Item"};
    return kind >= 1 && kind <= 7 ? QString::fromLatin1(names[kind - 1]) : QString();
}

QStringList OtherIncomeLine::cells() const
{
    QStringList c{id, no, item, amount, rate};
    if (withEmployment)
        c << empPrefix << empNo << postEA;
    return c;
}

OtherIncomeLine OtherIncomeLine::fromCells(const QStringList& c)
{
    OtherIncomeLine l{c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), false, {}, {}, {}};
    // A row with more than four cells after its id carries all three employment cells.
    if (c.size() > 5) {
        l.withEmployment = true;
        l.empPrefix = c.value(5);
        l.empNo = c.value(6);
        l.postEA = c.value(7);
    }
    return l;
}

QString postEACode(const QString& text)
{
    if (text == QLatin1String("Pension"))
        return QStringLiteral("1");
    if (text == QLatin1String("Annuties Or Other Periodic Payments"))
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString postEAText(const QString& code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("1"))
        return QStringLiteral("Pension");
    if (c == QLatin1String("2"))
        return QStringLiteral("Annuties Or Other Periodic Payments");
    // The system writes no other code; anything else is shown as not posted.
    return QStringLiteral("Not posted");
}

QStringList Sec110Line::cells() const
{
    return {code, no, payer, receiptNo, date, gross, tax};
}

Sec110Line Sec110Line::fromCells(const QStringList& c)
{
    return {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6)};
}

const std::array<AmountField, kAmountFields>& amountFields()
{
    static const std::array<AmountField, kAmountFields> fields{{
        {"OS_DV_NET_DIVIDEND", "txtTotalNet", "0.00"},
        {"OS_DV_REGROSS_X", "txtTotalX", "0.00"},
        {"OS_DV_REGROSS_Y", "txtTotalY", "0.00"},
        {"OS_DV_REGROSS_DIVIDEND", "txtReGrossDividend", "0.00"},
        {"OS_DV_TAX_DEDUCTION", "txtTaxDeduction", "0.00"},
        {"OS_DV_TOTAL_NET_DIVIDEND", "txtNetDividend", "0.00"},
        {"OS_DV_GROSS_DIVIDEND", "txtDividendGross", "0.00"},
        {"OS_DV_INTEREST", "txtDividendInterest", "0.00"},
        {"OS_DV_STAT_INCOME", "txtDividendIncome", "0.00"},
        {"OS_RT_GROSS_RENTAL", "txtRentReceived", "0"},
        {"OS_RT_DIRECT_EXP", "txtDirectExpenses", "0"},
        {"OS_RT_RENTAL_BF", "txtRentalIncome", "0"},
        {"OS_INT_LOAN", "txtInterestLoan", "0.00"},
        {"OS_INT_INTEREST_EXP", "txtInterestExpenses", "0.00"},
        {"OS_INT_GROSS_INTEREST", "txtInterestGross", "0.00"},
        {"OS_INT_GROSS_RECEIVED", "txtInterestGrossInterest100", "0.00"},
        {"OS_INT_NET_INTEREST", "txtInterestIncome", "0"},
        {"OS_RY_ROYALTY_INCOME", "txtRoyaltyGross", "0.00"},
        {"OS_RY_GROSS_ROYALTY110", "txtRoyalty110", "0.00"},
        {"OS_RY_GROSS_ROYALTY", "txtRoyaltyIncome", "0.00"},
        {"OS_SEC4A", "txtOtherSec4A", "0.00"},
        {"OS_PENSION_AND_ETC", "txtOtherPayment", "0"},
        {"OS_OTHER_GAINS", "txtOtherGainProfit", "0"},
        {"OS_RT_SEC4A_RENTAL", "txtSec4A", "0"},
        {"OS_OTHER_GAINS110", "txtOtherGainProfit110", "0.00"},
        {"OS_OTHER_GAINS_TRUSTBODY110", "txtIncomeTrust110", "0.00"},
        {"OS_OTHER_GAINS_TOTAL", "txtOtherGainsProfitTotal", "0"},
    }};
    return fields;
}

QString Header::amount(const QString& box) const
{
    const auto it = amounts.constFind(box);
    if (it != amounts.constEnd())
        return *it;
    for (const AmountField& f : amountFields())
        if (box == QLatin1String(f.box))
            return QString::fromLatin1(f.emptyText);
    return {};
}

Header emptyHeader()
{
    Header h;
    for (const AmountField& f : amountFields())
        h.amounts.insert(QString::fromLatin1(f.box), QString::fromLatin1(f.emptyText));
    return h;
}

}  // namespace other_source
