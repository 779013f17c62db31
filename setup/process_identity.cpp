/*
 * Reads a process's state and start time from its /proc stat text and compares them with a
 * remembered pid and start time. Both queries about a process go through stat_of and
 * parse_process_stat, and a missing file or malformed text comes out as nothing, hence as not
 * running.
 */
#include "setup/process_identity.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace nerovix {

namespace {

std::optional<ProcessStat> stat_of(long long pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parse_process_stat(text);
}

}  // namespace

std::optional<ProcessStat> parse_process_stat(std::string_view text) {
  // "PID (COMMAND) STATE PPID ...": the command may hold blanks and
  // parentheses, so the fields are counted after the last ")".
  const auto close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(close + 1);
  ProcessStat stat;
  // Counting starts at 3, the first field after the command: for "7 (a) b) S 1 ..." the last ")"
  // leaves " S 1 ...", so field 3 is "S" and field 4 is "1".
  for (int field = 3; field <= 22; ++field) {
    const auto begin = rest.find_first_not_of(" \n");
    if (begin == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(begin);
    const auto end = std::min(rest.find_first_of(" \n"), rest.size());
    const std::string_view value = rest.substr(0, end);
    if (field == 3) {
      if (value.size() != 1) return std::nullopt;
      stat.state = value[0];
    }
    if (field == 22) {
      // The whole field must be a number that fits; an overflow or a trailing character refuses
      // the text.
      const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), stat.start_ticks);
      if (error != std::errc() || stop != value.data() + value.size()) return std::nullopt;
    }
    rest.remove_prefix(end);
  }
  return stat;
}

std::optional<unsigned long long> process_start_ticks(long long pid) {
  const auto stat = stat_of(pid);
  if (!stat) return std::nullopt;
  return stat->start_ticks;
}

bool is_process_running(long long pid, unsigned long long start_ticks) {
  if (start_ticks == 0) return false;
  const auto stat = stat_of(pid);
  return stat && stat->start_ticks == start_ticks && stat->state != 'Z' && stat->state != 'X' && stat->state != 'x';
}

std::string current_boot_id() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

}  // namespace nerovix
