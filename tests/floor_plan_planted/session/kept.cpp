#include "session/kept.h"
