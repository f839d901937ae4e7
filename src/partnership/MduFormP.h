#pragma once
// The partnership side's connections: the partnership database (MOVREL_P) and its
// capital-allowance database (MOVREL_CA_P). The main side never depends on them: when they
// cannot be opened the program runs on, and each partnership menu item refuses.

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
// Checks that the partnership database carries the structure mark "2015.3" (asking first, as
// the upgrade does). False when the program is to end: the user refused the update, or chose
// not to go on after a failure; the caller ends it. This program cannot yet bring an older
// partnership database up to date: it says so and closes the partnership connections, which
// the start-up then leaves closed (true, and IsPartnershipConnected() is false afterwards).
[[nodiscard]] bool UpgradePartnershipDatabase(const QString& path);

// The structure mark a current partnership database carries.
inline constexpr const char* kPartnershipVersion = "2015.3";
