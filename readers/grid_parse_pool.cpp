/*
 * Runs a bounded queue between a calling thread and its parsers. mutex_ guards the jobs, the
 * closing flag and the failures, while the volume is written without it, because each job writes
 * only the range of its layer. Callers must therefore queue distinct layers, size the volume
 * beforehand and leave it in place until the workers are joined.
 */
#include "readers/grid_parse_pool.h"

#include <algorithm>
#include <limits>

#include "base/worker_count.h"

#include "readers/slice_volume.h"

namespace nerovix {

namespace {

// The machine is shared: at most 8 parsers beside the reading thread.
constexpr unsigned max_parsers = 8;

}  // namespace

GridParsePool::GridParsePool(std::size_t values_per_layer, std::vector<double>& volume)
    : values_per_layer_(values_per_layer), volume_(volume) {
  const std::size_t workers = worker_count(std::numeric_limits<std::size_t>::max(), max_parsers);
  // At most one text waits per worker, which bounds the memory held by unread texts.
  queue_limit_ = workers;
  for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

GridParsePool::~GridParsePool() { stop_workers(); }

void GridParsePool::parse(std::size_t layer, std::string file, std::string text) {
  std::unique_lock lock(mutex_);
  room_ready_.wait(lock, [this] { return jobs_.size() < queue_limit_; });
  jobs_.push_back({layer, std::move(file), std::move(text)});
  job_ready_.notify_one();
}

void GridParsePool::fail_at(std::size_t layer, std::exception_ptr failure) {
  std::lock_guard lock(mutex_);
  failures_.emplace_back(layer, std::move(failure));
}

bool GridParsePool::failed() {
  std::lock_guard lock(mutex_);
  return !failures_.empty();
}

void GridParsePool::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      job_ready_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
      // Closing alone does not end a worker; it leaves only when the queue is empty, so queued
      // texts are still parsed.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      room_ready_.notify_one();
    }
    try {
      read_grid_values(job.text, job.file,
                       std::span<double>(volume_).subspan(job.layer * values_per_layer_, values_per_layer_));
    } catch (...) {
      // An exception leaving a thread would end the program, so it is stored for finish().
      std::lock_guard lock(mutex_);
      failures_.emplace_back(job.layer, std::current_exception());
    }
  }
}

void GridParsePool::stop_workers() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  job_ready_.notify_all();
  for (auto& worker : workers_) {
    // After finish() the destructor comes here again; joined threads are skipped.
    if (worker.joinable()) worker.join();
  }
}

void GridParsePool::finish() {
  stop_workers();
  if (failures_.empty()) return;
  // Failures are stored in the order they happen: with layer 7 recorded before layer 3, layer 3 is
  // rethrown.
  const auto first = std::min_element(failures_.begin(), failures_.end(),
                                      [](const auto& a, const auto& b) { return a.first < b.first; });
  std::rethrow_exception(first->second);
}

}  // namespace nerovix
