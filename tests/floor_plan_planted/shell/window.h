#pragma once
// A window helper: it stands on the session.
#include "session/kept.h"
