#include "law/report_functions.h"

#include "law/law.h"
#include "law/reliefs.h"
#include "platform/report/report_formula.h"

namespace law {

void registerReportFunctions()
{
    using report::formula::defineFunction;
    using report::formula::Value;
    const auto yearOfArgs = [](const std::vector<Value>& args) { return args.empty() ? QString() : args.front().text; };

    defineFunction(QStringLiteral("lawnotice"),
                   [yearOfArgs](const std::vector<Value>& args) { return Value::ofText(notice(yearOfArgs(args))); });

    defineFunction(QStringLiteral("lawreliefnote"), [](const std::vector<Value>& args) {
        if (args.size() < 2)
            return Value::ofText({});
        const QString ya = args[0].text;
        const int row = static_cast<int>(args[1].asNumber());
        if (row < 1 || row > kReliefLines)
            return Value::ofText({});
        if (!hasReliefLine(ya, row - 1))
            return Value::ofText(QStringLiteral("Not a relief of YA %1: not counted").arg(ya.trimmed()));
        // With the profile's gender, status, type of assessment and the name a joint assessment is
        // raised in: a relief for a husband or wife the law does not give the taxpayer.
        if (args.size() < 6)
            return Value::ofText({});
        const SpouseBasis basis = spouseBasis(args[2].text, args[3].text, args[4].text, args[5].text);
        const QString why = reliefRefusal(ya, row - 1, basis);
        return Value::ofText(why.isEmpty() ? QString() : QStringLiteral("Not given: %1; not counted").arg(why));
    });

    defineFunction(QStringLiteral("dividendnotice"), [yearOfArgs](const std::vector<Value>& args) {
        return Value::ofText(exemptDividendsNotice(yearOfArgs(args)));
    });

    defineFunction(QStringLiteral("otherrate"), [](const std::vector<Value>& args) {
        if (args.size() < 2)
            return Value::ofText({});
        const int row = static_cast<int>(args[1].asNumber());
        if (row < 0 || row >= kOtherRateRows - 1)
            return Value::ofText({});
        return Value::ofNumber(otherRates(args[0].text)[static_cast<size_t>(row)]);
    });
}

}  // namespace law
