#pragma once
// The partnership database's upgrade at start-up; its connections are in
// session/PartnershipConnection.h.

#include "platform/msgbox.h"
#include "session/PartnershipConnection.h"

#include <QString>

// Brings the partnership database on gConnP to the structure mark "2015.3" at start-up. A
// current database passes without a word. An older one is upgraded once the user agrees (a
// refusal answers false): a file is first copied beside itself ("<file>.before-2015.3"), then
// the whole upgrade runs in one transaction, its marks last. A failure rolls it all back and
// asks "Resume ?": Yes tries again, No answers false. The caller ends the program on false. A
// failure before the user agreed (the database could not be read; nothing was changed) asks
// the same: Yes lets the start-up go on, No answers false. Every box on the way is put to `ask`
// (the window that runs it shows it and answers).
[[nodiscard]] bool UpgradePartnershipDatabase(const QString& path, const msgbox::Ask& ask);

// The partnership databases connected (`mode` as ConnectPartnershipDatabases takes it) and, when
// they are, brought up to date by UpgradePartnershipDatabase on `path`, then connected again (the
// upgrade leaves the connections closed when the database is not usable). Each box on the way is
// put to `ask`. False when the upgrade was refused: the caller ends the program.
[[nodiscard]] bool ConnectAndUpgradePartnershipDatabases(const QString& mode, const QString& path,
                                                         const msgbox::Ask& ask);
