#include "base/worker_count.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace nerovix {
namespace {

TEST(WorkerCount, CpuMaxTextsOfACgroup) {
  const struct {
    const char* text;
    std::optional<unsigned> cpus;
  } cases[] = {
      {"max 100000\n", std::nullopt},
      {"max 100000", std::nullopt},
      {"200000 100000\n", 2u},
      {"150000 100000\n", 2u},  // one and a half CPUs of time: two threads can use it
      {"50000 100000\n", 1u},
      {"1000 100000\n", 1u},
      {"1600000 100000\n", 16u},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"200000\n", std::nullopt},
      {"200000 0\n", std::nullopt},
      {"-200000 100000\n", std::nullopt},
      {"2e5 100000\n", std::nullopt},
      {"200000 100000 7\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cpus_of_cpu_max(c.text), c.cpus) << '"' << c.text << '"';
}

// A cgroup tree as /sys/fs/cgroup shows it: the lowest quota from the
// process's group up to the root holds.
TEST(WorkerCount, TheLowestQuotaOnTheWayUpTheCgroupTree) {
  const testing::TempDir root;
  root.write("cpu.max", "max 100000\n");
  root.write("a/cpu.max", "300000 100000\n");
  root.write("a/b/cpu.max", "max 100000\n");
  root.write("a/e/cpu.max", "100000 100000\n");
  root.write("d/cpu.max", "50000 100000\n");
  const struct {
    const char* proc_self_cgroup;
    std::optional<unsigned> cpus;
  } cases[] = {
      {"0::/a/b\n", 3u},
      {"0::/a/b/c\n", 3u},  // a group without a cpu.max of its own
      {"0::/a/e\n", 1u},
      {"0::/d\n", 1u},
      {"0::/\n", std::nullopt},
      {"0::/x/y\n", std::nullopt},
      {"12:cpu,cpuacct:/a\n1:name=systemd:/a\n", std::nullopt},  // cgroup v1 only
      {"", std::nullopt},
      {"4:memory:/m\n0::/a/b\n", 3u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cgroup_cpu_quota(c.proc_self_cgroup, root.path()), c.cpus) << c.proc_self_cgroup;
  }
}

TEST(WorkerCount, FollowsTheAffinityMaskCappedAndNeverAboveTheItems) {
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&mask));
  EXPECT_GE(usable_cpus(), 1u);
  EXPECT_LE(usable_cpus(), allowed);
  const unsigned cpus = usable_cpus();
  const struct {
    std::size_t items;
    unsigned cap, expected;
  } cases[] = {
      {1000, 0, cpus}, {1000, 2, std::min(cpus, 2u)}, {1, 0, 1}, {0, 0, 1}, {0, 8, 1}, {3, 0, std::min(cpus, 3u)},
      {1000, 1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(worker_count(c.items, c.cap), c.expected) << c.items << " " << c.cap;
}

// What hardware_concurrency ignores: on one allowed core, one worker.
TEST(WorkerCount, ThreadsFollowTheCoresTasksetAllows) {
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  std::vector<std::string> allowed;  // the first two CPUs we may use
  for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu) {
    if (CPU_ISSET(cpu, &mask)) allowed.push_back(std::to_string(cpu));
  }
  const std::string two = std::to_string(std::min(2u, usable_cpus()));  // a CPU quota may allow less
  const std::string two_cores = two + " " + two + "\n";
  const struct {
    std::string cpus;
    std::string printed;  // usable CPUs, threads parallel_for used
  } cases[] = {{allowed[0], "1 1\n"}, {allowed.size() > 1 ? allowed[0] + "," + allowed[1] : "", two_cores}};
  for (const auto& c : cases) {
    if (c.cpus.empty()) continue;  // a machine of one core
    const auto probe = testing::run_program("/usr/bin/taskset", {"-c", c.cpus, WORKER_COUNT_PROBE});
    ASSERT_EQ(probe.exit_status, 0) << probe.err;
    EXPECT_EQ(probe.out, c.printed) << "taskset -c " << c.cpus;
  }
}

}  // namespace
}  // namespace nerovix
