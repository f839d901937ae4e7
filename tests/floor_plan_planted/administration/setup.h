#pragma once
#include "upgrade/kept.h"
