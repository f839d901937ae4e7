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
        if (row < 1 || row > kReliefLines || hasReliefLine(ya, row - 1))
            return Value::ofText({});
        return Value::ofText(QStringLiteral("Not a relief of YA %1: not counted").arg(ya.trimmed()));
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
