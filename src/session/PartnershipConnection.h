#pragma once
// The partnership side's connections: the partnership database (MOVREL_P) and its
// capital-allowance database (MOVREL_CA_P). The main side never depends on them: when they
// cannot be opened the program runs on, and each partnership menu item refuses. They sit at
// the bottom of the house because windows of every floor read the partnership's codes and
// years through them.

#include <QString>

namespace db {
class Connection;
}

extern db::Connection& gConnP;
extern db::Connection& gConnCAP;

// Closes and reopens both connections. A failure stops at the failing one and is reported:
// with the mode "LOGIN" (start-up) as a notice only, with any other mode with its description.
void OpenPartnershipConnections(const QString& mode);
// True when the partnership connection is open.
bool IsPartnershipConnected();
// True when the partnership connection is open; otherwise says so and returns false.
bool CheckPartnershipConnection();

// The structure mark a current partnership database carries.
inline constexpr const char* kPartnershipVersion = "2015.3";
