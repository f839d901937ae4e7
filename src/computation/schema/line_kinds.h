#pragma once
// Every table of lines whose columns are declared (line_columns.h), for the checks that go
// through them all.

#include "computation/schema/line_columns.h"

#include <span>

namespace source_columns {

std::span<const LineDeclaration* const> lineDeclarations();

}  // namespace source_columns
