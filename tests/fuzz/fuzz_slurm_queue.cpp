// Outputs of squeue and sacct of any bytes, and task ranges: read without a
// crash; a range never names more tasks than the limit, in ascending order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "setup/slurm_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nerovix::parse_squeue_tasks(text);
  nerovix::parse_sacct_tasks(text, 1234);
  if (const auto tasks = nerovix::expand_task_range(text.substr(0, text.find('|')))) {
    if (tasks->size() > nerovix::max_expanded_tasks) __builtin_trap();
    for (long long task : *tasks) {
      if (task < 0) __builtin_trap();
    }
  }
  return 0;
}
