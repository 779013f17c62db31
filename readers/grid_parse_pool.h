#pragma once
// Parses grid file texts on worker threads, each into its layer of a volume,
// while the caller reads the next file. The first failure in layer order is
// the one rethrown by finish().

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nerovix {

class GridParsePool {
 public:
  GridParsePool(std::size_t values_per_layer, std::vector<double>& volume);
  ~GridParsePool();
  GridParsePool(const GridParsePool&) = delete;
  GridParsePool& operator=(const GridParsePool&) = delete;

  // Queues the text of one grid file; blocks while enough texts wait.
  void parse(std::size_t layer, std::string file, std::string text);
  // Records a failure met by the caller for `layer` (a file it could not read).
  void fail_at(std::size_t layer, std::exception_ptr failure);
  // True once any layer has failed.
  bool failed();
  // Waits for every queued text, then rethrows the first failure in layer order.
  void finish();

 private:
  struct Job {
    std::size_t layer;
    std::string file;
    std::string text;
  };

  void work();
  void stop_workers();

  const std::size_t values_per_layer_;
  std::vector<double>& volume_;
  std::mutex mutex_;
  std::condition_variable job_ready_;
  std::condition_variable room_ready_;
  std::deque<Job> jobs_;
  std::size_t queue_limit_ = 1;
  bool closing_ = false;
  std::vector<std::pair<std::size_t, std::exception_ptr>> failures_;
  std::vector<std::thread> workers_;
};

}  // namespace nerovix
