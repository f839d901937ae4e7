#pragma once
// The captions of the 53 profit-and-loss items, indexed by item number (slot 0 unused, slot 4
// empty: item 4 has no caption, button, box or table).

#include <QStringList>

extern QStringList gPLLineNames;

// Fills gPLLineNames (slots 0 to 53). Called once by the start-up.
void InitProfitLossItemNames();
