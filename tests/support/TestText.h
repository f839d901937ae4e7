#pragma once
// A text of a test's source as the program's text: S("Tax Payer Information"). The sources are
// UTF-8, so a name in its own script reads as the clerk typed it. One definition for every test
// file: files compiled together in one batch never define it twice.

#include <QString>

inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}
