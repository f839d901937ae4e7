#pragma once
// The inputs an office types or pastes into an amount box, and what every amount box must make of
// them, whatever its window: the amount as written (in the box's format once left), or a refusal
// that names the box, the text kept for the user to correct and nothing handed on.

#include "TypeKeys.h"

#include "platform/amount.h"
#include "platform/msgbox.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <optional>

namespace testing_support {

struct AmountInput {
    const char* given;
    std::optional<double> value;  // the amount it is, or nothing when it is none
};

inline constexpr AmountInput kAmountInputs[] = {
    {"5,000", 5000},         {"25,000.50", 25000.5},  // refused where the box keeps whole ringgit
    {"25,000.00", 25000},                             // whole ringgit, written with sen
    {"1234.56", 1234.56},    {"RM 5,000.00", 5000},  {"-0", 0},
    {"12,34", std::nullopt}, {"5,00", std::nullopt}, {"1,2", std::nullopt},
    {"1.2.3", std::nullopt}, {"1e9", std::nullopt},  {"12345678901234567890", std::nullopt},
};

// The same kinds of input for a box whose own rule cuts an amount above its limit (a relief of
// at most 5,000): the amounts stay within it.
inline constexpr AmountInput kSmallAmountInputs[] = {
    {"5,000", 5000},         {"2,500.50", 2500.5},  // refused where the box keeps whole ringgit
    {"2,500.00", 2500},                             // whole ringgit, written with sen
    {"1234.56", 1234.56},    {"RM 5,000.00", 5000},  {"-0", 0},
    {"12,34", std::nullopt}, {"5,00", std::nullopt}, {"1,2", std::nullopt},
    {"1.2.3", std::nullopt}, {"1e9", std::nullopt},  {"12345678901234567890", std::nullopt},
};

// Types (key by key) and pastes every input into `box` and leaves it. An amount is taken: the box
// then shows it (in its format: with `decimals` places where it shows a fixed format, -1 where it
// shows the amount as written) and gives no message. Anything else is refused by a message that
// begins with the box's caption, and the box keeps the text; so is an amount with more decimals
// than the box keeps ("25,000.50" in a box of whole ringgit), which is never taken rounded.
// `restore` puts the box back as it was before each input (a text of the program's).
template <size_t N = std::size(kAmountInputs)>
void checkAmountInputs(QLineEdit* box, const QString& caption, int decimals, msgbox::ScriptedProvider& boxes,
                       const std::function<void()>& restore, const AmountInput (&inputs)[N] = kAmountInputs)
{
    for (const AmountInput& in : inputs) {
        for (const bool pasted : {false, true}) {
            const QString given = QString::fromLatin1(in.given);
            SCOPED_TRACE(given.toStdString() + (pasted ? " pasted into " : " typed into ") + caption.toStdString());
            restore();
            boxes.shown.clear();
            if (pasted)
                pasteInto(box, given);
            else
                typeInto(box, given, [box](const QString& soFar) { EXPECT_EQ(box->text(), soFar); });
            EXPECT_EQ(box->text(), given);
            leaveBox(box);
            const bool kept = in.value && (decimals < 0 || amount::round(*in.value, decimals) == *in.value);
            if (kept) {
                bool ok = false;
                const double shown = amount::parse(box->text(), &ok);
                EXPECT_TRUE(ok) << box->text().toStdString();
                EXPECT_DOUBLE_EQ(shown, *in.value) << box->text().toStdString();
                EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
            } else {
                EXPECT_EQ(box->text(), given);
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_TRUE(boxes.shown[0].text.startsWith(caption)) << boxes.shown[0].text.toStdString();
                EXPECT_TRUE(boxes.shown[0].text.contains(QLatin1Char('"') + given + QLatin1Char('"')));
                if (in.value && decimals == 0) {
                    EXPECT_TRUE(boxes.shown[0].text.contains(QLatin1String("takes whole ringgit")))
                        << boxes.shown[0].text.toStdString();
                }
            }
        }
    }
    restore();
    boxes.shown.clear();
}

// The figures a window works out from its amount boxes follow only what the boxes took: after
// `taken` is typed into `box` and left, `refused` typed key by key and left is refused (by a message
// naming the box) and every box of `window` that only the program writes shows what it showed
// after `taken`.
inline void checkRefusedTextLeavesTheFigures(QWidget* window, QLineEdit* box, const QString& taken,
                                             const QString& refused, msgbox::ScriptedProvider& boxes)
{
    SCOPED_TRACE(refused.toStdString() + " after " + taken.toStdString());
    auto figures = [window] {
        QStringList out;
        for (const QLineEdit* b : window->findChildren<QLineEdit*>())
            if (b->isReadOnly() || !b->isEnabled())
                out << b->objectName() + QLatin1Char('=') + b->text();
        return out;
    };
    typeInto(box, taken);
    leaveBox(box);
    const QStringList before = figures();
    boxes.shown.clear();
    typeInto(box, refused);
    leaveBox(box);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(box->text(), refused);
    EXPECT_EQ(figures(), before);
    boxes.shown.clear();
}

}  // namespace testing_support
