#pragma once
// The partnership side names its tables, columns, boxes and captions in plain texts written in
// the source; S turns one into a QString where it is used: rs.text(partnership_text::S("PS_KEY")).
// A file that uses it throughout takes it in with `using partnership_text::S;`.

#include <QString>

namespace partnership_text {

inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace partnership_text
