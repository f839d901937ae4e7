#pragma once
// Registers every window that the main menu opens, subsystem by subsystem (src/app/main.cpp).
// The window tests call it to walk every registered window.
void registerWindows();

// What the program registers at its start, before its first window: the functions the law adds to
// the report layouts (law::registerReportFunctions), then every window (registerWindows).
void registerAtStart();
