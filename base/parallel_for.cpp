/*
 * Runs work for each index below count, on the calling thread alone or shared with a pool whose
 * threads draw indices from one atomic counter. After a failure no new index is started, and the
 * first exception is rethrown to the caller.
 */
#include "base/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace nerovix {

void parallel_for(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
  const unsigned workers =
      threads > 0 ? static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threads, count)))
                  : worker_count(count);
  if (workers == 1) {
    for (std::size_t n = 0; n < count; ++n) work(n);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first_failure;
  std::mutex failure_mutex;
  auto run = [&] {
    for (std::size_t n = next++; n < count && !failed; n = next++) {
      try {
        work(n);
      } catch (...) {
        const std::lock_guard lock(failure_mutex);
        if (!first_failure) first_failure = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::jthread> pool;
  pool.reserve(workers - 1);
  // Starts at 1 because the calling thread is itself a worker.
  for (unsigned t = 1; t < workers; ++t) pool.emplace_back(run);
  run();
  // Destroying the jthreads joins them, so first_failure can then be read without the lock.
  pool.clear();
  if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace nerovix
