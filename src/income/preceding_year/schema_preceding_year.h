#pragma once
// The tables of income of preceding years received in the basis year, with its lines, and of
// the disposal declarations, and the columns that say which record a row is and whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kPrecedingYear{"PRECEDING_YEAR", "PY_KEY",    "PY_YA",
                                                      "PY_REF_NO",      "PY_PREFIX", "PY_FILENO"};
inline constexpr schema::RecordColumns kDisposal{"DISPOSAL", "DP_KEY", "DP_YA", "DP_REF_NO", "DP_PREFIX", "DP_FILENO"};

}  // namespace income_schema
