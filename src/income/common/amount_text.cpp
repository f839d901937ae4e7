#include "income/common/amount_text.h"

#include "platform/amount.h"

namespace income {

QString TwoDecimals(const QString& text)
{
    bool ok = false;
    const double v = amount::parse(text, &ok);
    return ok ? amount::formatTwo(v) : QStringLiteral("0.00");
}

QString WholeRinggit(const QString& text)
{
    bool ok = false;
    const double v = amount::parse(text, &ok);
    return ok ? amount::formatWhole(v) : QStringLiteral("0");
}

}  // namespace income
