#pragma once
// The years a test names by what the law floor holds, never as literals: the last year whose law
// the program holds and the first it does not. A new year of law moves them on by itself, and
// a test of what a year not held follows keeps testing that.

#include "law/year.h"

#include <QString>

namespace testing_support {

inline QString lastHeldYa()
{
    return QString::number(law::lastHeldYear());
}

// `later` years after the last held one: the first year not held by default.
inline QString yaNotHeld(int later = 1)
{
    return QString::number(law::lastHeldYear() + later);
}

// What the worksheet and the prints say of a computation of a year not held.
inline QString noticeOfYaNotHeld(const QString& ya)
{
    return QStringLiteral("The law of YA %1 is not in this program: figures follow YA %2; check them.")
        .arg(ya, lastHeldYa());
}

}  // namespace testing_support
