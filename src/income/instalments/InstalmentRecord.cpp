#include "income/instalments/InstalmentRecord.h"

#include "platform/amount.h"

namespace instalments {

QStringList DeductionLine::cells() const
{
    QStringList c{no, empFileNo, period};
    for (const Deduction& d : kinds)
        c << d.amount << d.date << d.receipt << d.cheque;
    return c;
}

DeductionLine DeductionLine::fromCells(const QStringList& c)
{
    DeductionLine l;
    l.no = c.value(0);
    l.empFileNo = c.value(1);
    l.period = c.value(2);
    for (int k = 0; k < kDeductionKinds; ++k) {
        // The amount of kind k sits at 4k + 3, its date, receipt and cheque right after it.
        const int at = 4 * k + 3;
        l.kinds[static_cast<size_t>(k)] = {c.value(at), c.value(at + 1), c.value(at + 2), c.value(at + 3)};
    }
    return l;
}

DeductionTotals TotalsOf(const std::vector<DeductionLine>& lines)
{
    std::array<double, kDeductionKinds> sums{};
    for (const DeductionLine& l : lines)
        for (int k = 0; k < kDeductionKinds; ++k)
            sums[static_cast<size_t>(k)] += amount::parse(l.kinds[static_cast<size_t>(k)].amount);
    return {amount::formatTwo(sums[STD]), amount::formatTwo(sums[CP38]), amount::formatTwo(sums[Zakat])};
}

QString GrandTotal(const std::vector<DeductionLine>& lines, const QString& ya, const QString& payment,
                   const QString& otherPayment)
{
    double settled = 0;
    const QString year = ya.trimmed();
    for (const DeductionLine& l : lines)
        if (!year.isEmpty() && l.period.trimmed() == year)
            settled += amount::parse(l.kinds[STD].amount);
    settled += amount::parse(payment) + amount::parse(otherPayment);
    return amount::formatTwo(settled);
}

void ApplyTotals(InstalmentRecord& r)
{
    const DeductionTotals t = TotalsOf(r.lines);
    r.totalStd = t.std;
    r.totalCp38 = t.cp38;
    r.totalZakat = t.zakat;
    r.payment = TwoDecimals(r.payment);
    r.otherPayment = TwoDecimals(r.otherPayment);
    r.grandTotal = GrandTotal(r.lines, r.ya, r.payment, r.otherPayment);
}

void Renumber(std::vector<DeductionLine>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].no = QString::number(i + 1);
}

}  // namespace instalments
