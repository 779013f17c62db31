#include "base/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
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

// Waits until `done` holds, for at most a few seconds; false when it never did.
bool within_deadline(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(ParallelFor, RunsOnSeveralThreadsWhenAsked) {
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> waiting{0};
  std::atomic<int> timed_out{0};
  parallel_for(4, 4, [&](std::size_t) {
    // Every call waits for the others, which only threads of their own allow.
    ++waiting;
    if (!within_deadline([&] { return waiting >= 4; })) ++timed_out;
    const std::lock_guard lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(timed_out, 0) << "the four calls never ran at once";
  EXPECT_EQ(seen.size(), 4u);
}

// Each call holds its item a moment, so calls on more threads than asked
// would overlap and be counted.
TEST(ParallelFor, NeverMoreCallsAtOnceThanThreadsAsked) {
  for (const unsigned threads : {1u, 3u}) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    parallel_for(24, threads, [&](std::size_t) {
      const int now = ++running;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      --running;
    });
    EXPECT_LE(most, static_cast<int>(threads));
  }
}

TEST(ParallelFor, NoItemsNoCalls) {
  int calls = 0;
  parallel_for(0, 4, [&](std::size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ParallelFor, AFailureReachesTheCallerAfterAllThreadsStop) {
  std::atomic<int> running{0};
  std::atomic<bool> thrown{false};
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_THROW(parallel_for(200, 4,
                            [&](std::size_t n) {
                              ++running;
                              if (n == 3) {
                                // Fails while the other threads are still inside their calls.
                                within_deadline([&] { return running >= 4; });
                                --running;
                                thrown = true;
                                throw std::runtime_error("item 3");
                              }
                              // The others go on a while after the failure, those on
                              // threads of their own longer than the caller's.
                              within_deadline([&] { return thrown.load(); });
                              const bool own_thread = std::this_thread::get_id() != caller;
                              std::this_thread::sleep_for(std::chrono::milliseconds(own_thread ? 100 : 5));
                              --running;
                            }),
               std::runtime_error);
  EXPECT_EQ(running, 0) << "calls still running when the failure reached the caller";
}

TEST(ParallelFor, WorkerCount) {
  const struct {
    std::size_t items;
    unsigned threads, expected;
  } cases[] = {{10, 4, std::min(4u, usable_cpus())}, {3, 8, std::min(3u, usable_cpus())}, {0, 8, 1}, {1, 0, 1},
               {5, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(worker_count(c.items, c.threads), c.expected) << c.items << " " << c.threads;
  EXPECT_EQ(worker_count(1000, 0), usable_cpus());
}

}  // namespace
}  // namespace nerovix
