#include "income/profit_loss/pl_record.h"

#include "platform/amount.h"

namespace pl {

double Line::yesPart() const
{
    double s = 0;
    for (const SubLine& d : details)
        if (d.yes)
            s += amount::parse(d.amount);
    return s;
}

double Line::noPart() const
{
    double s = 0;
    for (const SubLine& d : details)
        if (!d.yes)
            s += amount::parse(d.amount);
    return s;
}

double Line::value() const
{
    return hasDetails() ? yesPart() + noPart() : amount::parse(amount);
}

void Line::takeSumOfDetails()
{
    if (hasDetails())
        amount = amount::formatWhole(value());
}

std::vector<StoredLine> storedRows(int item, const Line& line)
{
    if (!line.hasDetails())
        return {{item, line.key, line.source, line.description, line.amount, line.flag, line.note, kNo}};
    const double yes = line.yesPart();
    const double no = line.noPart();
    std::vector<StoredLine> rows;
    const bool split = yes != 0 && no != 0;
    const QString parts = split ? QStringLiteral("2") : QStringLiteral("1");
    if (yes != 0 || no == 0)
        rows.push_back({item, line.key, line.source, line.description, amount::formatWhole(yes), kYes, parts, kYes});
    if (no != 0)
        rows.push_back({item, line.key, line.source, line.description, amount::formatWhole(no), kNo, parts, kYes});
    return rows;
}

const std::vector<Line>& Account::linesOf(int item) const
{
    static const std::vector<Line> none;
    const auto it = lines.find(item);
    return it == lines.end() ? none : it->second;
}

void Account::setLines(int item, std::vector<Line> itemLines)
{
    renumber(itemLines);
    for (Line& l : itemLines)
        renumber(l.details);
    if (itemLines.empty())
        lines.erase(item);
    else
        lines[item] = std::move(itemLines);
}

int Account::lineCount() const
{
    int n = 0;
    for (const auto& [item, ls] : lines)
        n += static_cast<int>(ls.size());
    return n;
}

double Account::itemTotal(int item) const
{
    double s = 0;
    for (const Line& l : linesOf(item))
        s += l.value();
    return amount::round(s);
}

ItemTotals Account::itemTotals() const
{
    ItemTotals t{};
    for (const ItemKind& k : itemKinds())
        t[static_cast<size_t>(k.number)] = itemTotal(k.number);
    return t;
}

double Account::disallowedExpenses() const
{
    double s = 0;
    for (const auto& [item, ls] : lines) {
        if (flagIsTaxable(item) || item == 1 || item == 2 || item == 5 || item == 44)
            continue;
        for (const Line& l : ls)
            s += l.hasDetails() ? l.noPart() : (l.flag.trimmed() == kNo ? amount::parse(l.amount) : 0.0);
    }
    return amount::round(s);
}

void renumber(std::vector<Line>& lines)
{
    int k = 0;
    for (Line& l : lines)
        l.key = ++k;
}

void renumber(std::vector<SubLine>& details)
{
    int k = 0;
    for (SubLine& d : details)
        d.key = ++k;
}

bool flagIsTaxable(int item)
{
    const auto k = itemKind(item);
    return k && k->flagMeansTaxable;
}

bool flagShown(int item)
{
    return !(item == 1 || item == 2 || item == 5 || (item >= 47 && item <= 51));
}

QString defaultFlag(int item)
{
    const auto k = itemKind(item);
    if (!k)
        return kNo;
    const QString fixed = fixedFlag(k->itemClass);
    if (!fixed.isEmpty())
        return fixed;
    const bool yes = item == 3 || (item >= 11 && item <= 20) || (item >= 25 && item <= 42) || item == 52 || item == 53;
    return yes ? kYes : kNo;
}

}  // namespace pl
