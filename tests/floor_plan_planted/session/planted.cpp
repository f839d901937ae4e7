// The session asks a window helper of the floor above it.
#include "platform/base.h"
#include "shell/window.h"
