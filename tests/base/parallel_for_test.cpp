#include "base/parallel_for.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace nerovix {
namespace {

TEST(ParallelFor, CallsEveryItemOnceWhateverTheThreadCount) {
  for (const unsigned threads : {1u, 3u, 16u, 0u}) {
    std::vector<std::atomic<int>> calls(1000);
    parallel_for(calls.size(), threads, [&](std::size_t n) { ++calls[n]; });
    for (std::size_t n = 0; n < calls.size(); ++n) ASSERT_EQ(calls[n], 1) << "item " << n << ", threads " << threads;
  }
}

TEST(ParallelFor, RunsOnSeveralThreadsWhenAsked) {
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> waiting{0};
  parallel_for(4, 4, [&](std::size_t) {
    // Every call waits for the others, which only threads of their own allow.
    ++waiting;
    while (waiting < 4) std::this_thread::yield();
    const std::lock_guard lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen.size(), 4u);
}

TEST(ParallelFor, NoItemsNoCalls) {
  int calls = 0;
  parallel_for(0, 4, [&](std::size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ParallelFor, AFailureReachesTheCallerAfterAllThreadsStop) {
  std::atomic<int> running{0};
  EXPECT_THROW(parallel_for(200, 4,
                            [&](std::size_t n) {
                              ++running;
                              if (n == 17) {
                                --running;
                                throw std::runtime_error("item 17");
                              }
                              --running;
                            }),
               std::runtime_error);
  EXPECT_EQ(running, 0);
}

TEST(ParallelFor, WorkerCount) {
  const struct {
    std::size_t items;
    unsigned threads, expected;
  } cases[] = {{10, 4, 4}, {3, 8, 3}, {0, 8, 1}, {1, 0, 1}, {5, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(worker_count(c.items, c.threads), c.expected) << c.items << " " << c.threads;
  EXPECT_EQ(worker_count(1000, 0), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace nerovix

TEST(UsableCpus, FollowsTheAffinityOfTheProcess) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(nerovix::usable_cpus(), static_cast<unsigned>(CPU_COUNT(&all)));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(nerovix::usable_cpus(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
