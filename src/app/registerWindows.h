#pragma once
// Registers every window that the main menu opens, subsystem by subsystem (src/app/main.cpp).
// The window tests call it to walk every registered window.
void registerWindows();

// What the program registers at its start, before its first window: the functions the law adds to
// the report layouts (law::registerReportFunctions), then every window (registerWindows).
void registerAtStart();

namespace signin {
class Prompt;
}
#include <memory>

// The program as `movrel` runs it, from its command line to the end of its event loop, its sign-in
// asked through `prompt` (the sign-in windows; a benchmark of the start-up stands in its own).
int runProgram(int argc, char* argv[], std::shared_ptr<signin::Prompt> prompt);
