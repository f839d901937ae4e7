#pragma once
// The lists and state of the business and partnership sources of a loaded computation.

namespace computation {

struct StatutoryState {};

}  // namespace computation
