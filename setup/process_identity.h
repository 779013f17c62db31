#pragma once
// Telling whether a process we started is still running, from /proc: a pid
// alone may have been taken over by another program since, so the start
// time (field 22 of /proc/PID/stat, clock ticks since boot) and the boot it
// belongs to make the identity.

#include <optional>
#include <string>
#include <string_view>

namespace nerovix {

// The start time of process `pid`; nothing when there is no such process.
std::optional<unsigned long long> process_start_ticks(long long pid);

// Whether process `pid`, started at `start_ticks`, exists and has not ended
// (a zombie has ended). A start time of 0 (unknown) counts as ended.
bool is_process_running(long long pid, unsigned long long start_ticks);

// The identity of this boot of the machine (/proc/sys/kernel/random/boot_id);
// empty when it cannot be read.
std::string current_boot_id();

// For tests: the state letter and the start time of a /proc/PID/stat text;
// nothing when the text is not of that form.
struct ProcessStat {
  char state = '?';
  unsigned long long start_ticks = 0;
};
std::optional<ProcessStat> parse_process_stat(std::string_view text);

}  // namespace nerovix
