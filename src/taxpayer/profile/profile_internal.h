#pragma once
// What the profile's checks, saves and load share and nothing else includes: a refusal that names
// its box, whether a reference number is registered, and an address's columns.

#include "taxpayer/profile/profile.h"

#include <QString>

#include <array>
#include <utility>

namespace taxpayer::internal {

// A refusal of the profile: its message, the box the focus goes to, and the tab and sub-tab that
// hold the box (-1: the tab stays).
Refusal refusal(const QString& message, const QString& control, int tab = -1, int subTab = -1);

// Whether a profile of the joined reference number is stored.
bool profileExists(db::Connection& main, const QString& refNo);

// An address's six columns, by how their names end, each with its line (Address or const Address).
template <class A>
auto addressColumns(A& a)
{
    return std::array{std::pair{"ADD_LINE1", &a.line1}, std::pair{"ADD_LINE2", &a.line2},
                      std::pair{"ADD_LINE3", &a.line3}, std::pair{"POSTCODE", &a.postcode},
                      std::pair{"CITY", &a.city},       std::pair{"STATE", &a.state}};
}

}  // namespace taxpayer::internal
