#pragma once
// How this process's memory allocator keeps what its threads free.

namespace platform {

// Holds the allocator to a few pools of memory for all the process's threads. By default each
// thread that allocates gets a pool of its own (up to eight a core), and what a thread frees stays
// in its pool: an office's backup and restore run each database in threads of their own, and each
// later backup in the same process found its own pools beside the ones the earlier left, so that
// a workstation that backed up several times held more each time. Call it before the process
// starts threads; later calls change nothing.
void keepFewMemoryPools();

}  // namespace platform
