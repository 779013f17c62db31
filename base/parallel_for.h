#pragma once
// Runs independent pieces of work on several threads. Items are handed out one
// at a time, so uneven items (the layers of a volume, most of them empty)
// still keep every thread busy.

#include <cstddef>
#include <functional>

namespace nerovix {

// The CPUs this process may run on (its affinity), at least one.
unsigned usable_cpus();

// The threads to use for `items` items when `threads` are asked: 0 asks for
// one per hardware thread; never more than the items, never fewer than one.
unsigned worker_count(std::size_t items, unsigned threads);

// Calls work(n) once for every n in [0, count), on worker_count(count,
// threads) threads, and returns when all calls have returned. When calls
// throw, the first exception is rethrown after every thread has stopped.
void parallel_for(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace nerovix
