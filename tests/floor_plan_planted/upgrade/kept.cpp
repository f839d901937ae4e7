#include "computation/figures.h"
#include "platform/base.h"
