#pragma once
// Every kind of income source whose columns are declared (source_columns.h), for the checks that
// go through them all.

#include "computation/schema/source_columns.h"

#include <span>

namespace source_columns {

std::span<const SourceDeclaration* const> declarations();

}  // namespace source_columns
