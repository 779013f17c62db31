#pragma once
// The one rule for how many threads the program starts: the CPUs this
// process may use, not the machine's. `taskset`, a cpuset or a Slurm
// allocation narrow the affinity mask, and a cgroup v2 CPU quota (a
// container's or a systemd unit's cpu.max) can allow less CPU time still.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nerovix {

// The CPUs of the affinity mask, fewer when a CPU quota of this process's
// cgroup or of a cgroup above it allows less; at least one. Read once.
unsigned usable_cpus();

// How many CPUs a cgroup v2 cpu.max text allows: "QUOTA PERIOD" gives
// QUOTA / PERIOD rounded up ("150000 100000" is 2), at least one; "max ..."
// (no quota) and a text that is not one give none.
std::optional<unsigned> cpus_of_cpu_max(std::string_view text);

// The lowest CPU quota on the way from this process's cgroup v2 group (the
// "0::" line of `proc_self_cgroup`, the text of /proc/self/cgroup) up to
// `root` (/sys/fs/cgroup), as cpus_of_cpu_max reads each cpu.max; none
// when no group there sets one, or without cgroup v2.
std::optional<unsigned> cgroup_cpu_quota(std::string_view proc_self_cgroup, const std::string& root);

// The threads for `items` independent items: usable_cpus(), no more than
// `cap` when it is above 0, no more than the items, at least one.
unsigned worker_count(std::size_t items, unsigned cap = 0);

}  // namespace nerovix
