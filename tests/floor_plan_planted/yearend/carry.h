#pragma once
#include "income/record.h"
