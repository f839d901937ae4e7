#pragma once
// The real message boxes and file dialogs, installed by the program at start.

namespace platform {
void installQtProviders();
}
