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
// Brings the partnership database on gConnP to the structure mark "2015.3" at start-up. A
// current database passes without a word. An older one is upgraded once the user agrees (a
// refusal answers false): a file is first copied beside itself ("<file>.before-2015.3"), then
// the whole upgrade runs in one transaction, its marks last. A failure rolls it all back and
// asks "Resume ?": Yes tries again, No answers false. The caller ends the program on false. A
// failure before the user agreed (the database could not be read; nothing was changed) asks
// the same: Yes lets the start-up go on, No answers false.
[[nodiscard]] bool UpgradePartnershipDatabase(const QString& path);

// The structure mark a current partnership database carries.
inline constexpr const char* kPartnershipVersion = "2015.3";
