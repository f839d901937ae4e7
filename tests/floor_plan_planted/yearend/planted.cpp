// The year end asks the administration, a floor above it.
#include "income/record.h"
#include "administration/setup.h"
