// The lists while the statutory steps fill none: every list is empty.

#include "computation/worksheet_lists.h"

namespace computation {

SourceLists sourceListsOf(const Worksheet&)
{
    return {};
}

}  // namespace computation
