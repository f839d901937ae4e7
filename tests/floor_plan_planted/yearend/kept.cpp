#include "yearend/carry.h"
#include "upgrade/kept.h"
#include "session/kept.h"
