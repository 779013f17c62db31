#pragma once
// Runs independent pieces of work on several threads. Items are handed out one
// at a time, so uneven items (the layers of a volume, most of them empty)
// still keep every thread busy.

#include <cstddef>
#include <functional>

#include "base/worker_count.h"

namespace nerovix {

// Calls work(n) once for every n in [0, count) and returns when all calls
// have returned: on worker_count(count) threads when `threads` is 0, else on
// `threads` (never more than the items), for callers and tests that need a
// given count. When calls throw, the first exception is rethrown after every
// thread has stopped.
void parallel_for(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace nerovix
