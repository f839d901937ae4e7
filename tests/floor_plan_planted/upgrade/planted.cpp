// The upgrade asks the year end, a floor above it.
#include "computation/figures.h"
#include "yearend/carry.h"
