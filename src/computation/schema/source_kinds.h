#pragma once
// Every kind of income source whose columns are declared (source_columns.h), and every table of
// a record's lines (source_lines.h), for the checks that go through them all.

#include "computation/schema/source_columns.h"
#include "computation/schema/source_lines.h"

#include <span>

namespace source_columns {

std::span<const SourceDeclaration* const> declarations();
std::span<const LineDeclaration* const> lineDeclarations();

}  // namespace source_columns
