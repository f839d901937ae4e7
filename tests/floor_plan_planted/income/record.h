#pragma once
#include "computation/figures.h"
