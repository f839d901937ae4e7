// A folder that was given no floor.
#include "platform/base.h"
