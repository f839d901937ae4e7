#pragma once
// The adjusted-income windows as the rest of the program reaches them.

// Registers the adjusted-income list with the menu ("B.4   Adjusted Income"); called once at
// start-up.
void registerAdjustedIncomeWindows();
