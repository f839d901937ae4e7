#include "shell/lookups/ItemisedAmounts.h"

#include "platform/amount.h"
#include "platform/db/db.h"
#include "session/MainModule.h"

namespace itemised {

namespace {
QString cell(const CallerRow& row, int i)
{
    return i < row.size() ? row.at(i) : QString();
}
}  // namespace

std::vector<Line> LinesOfType(const std::vector<CallerRow>& rows, const QString& type, bool rateShown)
{
    std::vector<Line> lines;
    for (const CallerRow& row : rows) {
        if (cell(row, 0).trimmed() != type.trimmed())
            continue;
        Line l;
        l.number = cell(row, 1);
        l.cells << cell(row, 2) << cell(row, 3) << (rateShown ? cell(row, 4) : QStringLiteral("0"));
        for (int i = 5; i <= 7 && i < row.size(); ++i)
            l.cells << row.at(i);
        lines.push_back(l);
    }
    return lines;
}

std::vector<CallerRow> ReplaceLinesOfType(const std::vector<CallerRow>& rows, const QString& type,
                                          const std::vector<Line>& lines, bool rateShown)
{
    std::vector<CallerRow> out;
    for (const CallerRow& row : rows)
        if (cell(row, 0).trimmed() != type.trimmed())
            out.push_back(row);
    for (const Line& l : lines) {
        CallerRow row;
        row << type << l.number.trimmed() << l.cells.value(0).trimmed() << l.cells.value(1).trimmed()
            << (rateShown ? l.cells.value(2).trimmed() : QStringLiteral("0"));
        if (l.isPension())
            for (int i = 3; i < l.cells.size() && i < 6; ++i)
                row << l.cells.at(i).trimmed();
        out.push_back(row);
    }
    return out;
}

double Total(const std::vector<Line>& lines)
{
    double total = 0;
    for (const Line& l : lines)
        total = amount::round(total + amount::parse(l.cells.value(1)), 2);
    return total;
}

QString TotalText(const std::vector<Line>& lines)
{
    return amount::formatTwo(Total(lines));
}

int AmountDecimals(const QString& type)
{
    return type == QLatin1String("3") || type == QLatin1String("5") ? 2 : 0;
}

QString AmountOnLeave(const QString& text, const QString& type, const QString& fallback)
{
    const QString t = amount::isNumeric(text) ? text : fallback;
    if (!amount::isNumeric(t))
        return t;
    return amount::format(amount::parse(t), AmountDecimals(type));
}

bool RateTakesNegative(const QString& type)
{
    return type == QLatin1String("8");
}

bool IsNonResidentTaxpayer(const QString& refNo)
{
    const QVariant n = gConnMain.scalar(
        QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE WHERE %1 = ? AND TP_NONRESIDENT = 'Yes'").arg(RefNoSql()),
        {refNo.trimmed()});
    return n.toLongLong() > 0;
}

}  // namespace itemised
