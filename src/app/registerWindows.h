#pragma once
// Registers every window that the main menu opens, subsystem by subsystem (src/app/main.cpp).
// The program calls it at start; the window tests call it to walk every registered window.
void registerWindows();
