#include "platform/process_memory.h"

#include <malloc.h>

#include <mutex>

namespace platform {

void keepFewMemoryPools()
{
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef M_ARENA_MAX
        // Four: the backup's threads then share pools (at 2,000 taxpayers a later backup held 51
        // to 58 MB where it held 73 to 97 MB), at little cost in time beside a single one.
        mallopt(M_ARENA_MAX, 4);
#endif
    });
}

}  // namespace platform
