#include "income/instalments/NonResidentRecord.h"

#include "platform/amount.h"

namespace non_resident {

namespace {

// Section 109F covers income under paragraph 4(f) of the Act; every window names it so.
const char* const kCaptions[kSections] = {
    "107A ACP 1967 (Non-Resident Contractor)", "109 ACP 1967 (Royalty and Interest)",
    "109A ACP 1967 (Public Entertainment)",    "109B ACP 1967 (Income under Sec 4A)",
    "109D ACP 1967 (Income from Unit Trusts)", "109F ACP 1967 (Income under Para4 (f))",
};

}  // namespace

QString SectionCaption(const QString& code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kSections)
        return code;
    return QString::fromLatin1(kCaptions[n - 1]);
}

QString SectionCode(int index)
{
    return QString::number(index + 1);
}

QStringList PaymentLine::cells() const
{
    return {no, receiptNo, date, gross, withhold, withholdNote, withhold107A, withhold107ANote, net};
}

PaymentLine PaymentLine::fromCells(const QStringList& c)
{
    return {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4),
            c.value(5), c.value(6), c.value(7), c.value(8)};
}

PaymentTotals TotalsOf(const std::vector<PaymentLine>& lines)
{
    double gross = 0, withhold = 0, withhold107A = 0, net = 0;
    for (const PaymentLine& l : lines) {
        gross += amount::parse(l.gross);
        withhold += amount::parse(l.withhold);
        withhold107A += amount::parse(l.withhold107A);
        net += amount::parse(l.net);
    }
    return {amount::formatWhole(gross), amount::formatWhole(withhold), amount::formatWhole(withhold107A),
            amount::formatWhole(net)};
}

void Renumber(std::vector<PaymentLine>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].no = QString::number(i + 1);
}

}  // namespace non_resident
