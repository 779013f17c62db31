// Prints what the worker rule gives this process, so a test can run it under
// a narrower affinity mask: usable_cpus(), then how many threads
// parallel_for(0 threads) used for 64 items that each take a moment.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "base/parallel_for.h"
#include "base/worker_count.h"

int main() {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  nerovix::parallel_for(64, 0, [&](std::size_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
  });
  std::printf("%u %zu\n", nerovix::usable_cpus(), threads.size());
}
