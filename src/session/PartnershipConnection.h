#pragma once
// The partnership side's connections: the partnership database (MOVREL_P) and its
// capital-allowance database (MOVREL_CA_P). The main side never depends on them: when they
// cannot be opened the program runs on, and each partnership menu item refuses. They sit at
// the bottom of the house because windows of every floor read the partnership's codes and
// years through them.

#include "platform/msgbox.h"

#include <QString>

#include <optional>

namespace db {
class Connection;
}

extern db::Connection& gConnP;
extern db::Connection& gConnCAP;

// Closes and reopens both connections. A failure stops at the failing one and comes back as the
// box its window shows: with the mode "LOGIN" (start-up) a notice only, with any other mode the
// failure's description; nothing when both are open.
[[nodiscard]] std::optional<msgbox::Box> OpenPartnershipConnections(const QString& mode);
// True when the partnership connection is open.
bool IsPartnershipConnected();
// Nothing when the partnership connection is open; otherwise the box that says so, which the
// window shows before it refuses (shell/forms/PartnershipCheck.h).
std::optional<msgbox::Box> PartnershipNotConnected();

// The structure mark a current partnership database carries.
inline constexpr const char* kPartnershipVersion = "2015.3";
