/*
 * Works out how many threads to start from the CPU affinity mask and the cgroup v2 quotas.
 * usable_cpus combines the two limits once, and worker_count then narrows that figure by the
 * caller's cap and the number of items. A limit that cannot be read counts as absent, so none of
 * these steps reports an error.
 */
#include "base/worker_count.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace nerovix {

namespace {

unsigned affinity_cpus() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return static_cast<unsigned>(count);
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  // A file that cannot be opened gives an empty text, which cpus_of_cpu_max reads as no quota.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<unsigned> cgroup_cpu_quota(std::string_view proc_self_cgroup, const std::string& root) {
  std::string group;
  std::istringstream lines{std::string(proc_self_cgroup)};
  for (std::string line; std::getline(lines, line);) {
    // Dropping three characters keeps the leading slash: "0::/a/b" gives "/a/b".
    if (line.starts_with("0::/")) group = line.substr(3);
  }
  if (group.empty()) return std::nullopt;
  while (group.size() > 1 && group.back() == '/') group.pop_back();
  std::optional<unsigned> lowest;
  while (true) {
    const auto cpus = cpus_of_cpu_max(file_text(root + (group == "/" ? "" : group) + "/cpu.max"));
    if (cpus && (!lowest || *cpus < *lowest)) lowest = cpus;
    if (group == "/") return lowest;
    const std::size_t slash = group.find_last_of('/');
    // Climbs one level, "/a/b" to "/a" to "/". The leading slash guarantees that the walk reaches
    // "/" and ends there.
    group = slash == 0 ? "/" : group.substr(0, slash);
  }
}

std::optional<unsigned> cpus_of_cpu_max(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota_text = text.substr(0, space);
  const std::string_view period_text = text.substr(space + 1);
  unsigned long long quota = 0;
  unsigned long long period = 0;
  const auto whole = [](std::string_view digits, unsigned long long& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
  };
  if (quota_text == "max" || !whole(quota_text, quota) || !whole(period_text, period) || period == 0) {
    return std::nullopt;
  }
  const unsigned long long cpus = std::max<unsigned long long>(1, (quota + period - 1) / period);
  // The bound is applied before the cast, so a huge quota cannot wrap to a small thread count.
  return static_cast<unsigned>(std::min<unsigned long long>(cpus, 1u << 20));
}

unsigned usable_cpus() {
  // Initialised once, even with several threads calling; a quota or mask changed later is not
  // noticed.
  static const unsigned cpus = [] {
    const unsigned mask = affinity_cpus();
    const auto quota = cgroup_cpu_quota(file_text("/proc/self/cgroup"), "/sys/fs/cgroup");
    return quota ? std::min(mask, *quota) : mask;
  }();
  return cpus;
}

unsigned worker_count(std::size_t items, unsigned cap) {
  std::size_t count = usable_cpus();
  if (cap > 0) count = std::min<std::size_t>(count, cap);
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min(count, items)));
}

}  // namespace nerovix
