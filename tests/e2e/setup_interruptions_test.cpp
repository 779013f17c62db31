// `nerovix-viewer setup` cut off on the way, with the stand-in `properties`
// or wrappers of it: a topology run that writes part of its output and ends
// badly, one orphaned by a set-up killed outright while it still writes,
// SIGTERM in the middle of the launches, and `status` while the set-up is
// still making the slices. Slow file systems are played by strace, which
// delays fsync or mkdir of the set-up (skipped, saying so, without strace).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "base/slice_numbers.h"
#include "readers/topology_output_check.h"
#include "setup/map_run_record.h"
#include "setup/process_identity.h"
#include "support/failure_of.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

extern char** environ;

namespace {

const std::string stand_in = NEROVIX_BINARY_DIR "/tools/properties";
const std::string strace = "/usr/bin/strace";

std::string copy_benzene(const TempDir& dir) {
  const std::string local = dir.path() + "/calc";
  fs::create_directories(local);
  fs::copy_file(NEROVIX_SOURCE_DIR "/examples/benzene/fort.9", local + "/fort.9");
  return local;
}

std::vector<std::string> set_up_arguments(const std::string& local, const std::string& properties,
                                          const std::string& slices = "4") {
  return {"setup", local, "--properties", properties, "--slices", slices, "--x", "-1", "1", "0.5",
          "--y", "-1", "1", "0.5", "--z", "-1", "1", "--maps", "SURFRHOO", "--name", "e2e"};
}

// A properties program in DIR/bin: `topology` is the shell code of the
// topology run, map runs run `maps` (the stand-in by default).
std::string wrapper(const TempDir& dir, const std::string& topology, const std::string& maps = "") {
  const std::string map_code = maps.empty() ? "exec '" + stand_in + "'" : maps;
  const std::string program = dir.write("bin/properties", "#!/bin/bash\nif [ -e pl2d.inp ]; then " + map_code +
                                                              "; fi\n" + topology + "\n");
  fs::permissions(program, fs::perms::owner_all);
  return dir.path() + "/bin";
}

// A program started in the background, its standard error in a file;
// ended by its pid.
class Background {
 public:
  Background(const std::vector<std::string>& command, const std::string& errors) {
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Background() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  pid_t pid() const { return pid_; }
  int wait() {
    if (!status_) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = status;
    }
    return *status_;
  }

 private:
  pid_t pid_ = 0;
  std::optional<int> status_;
};

bool wait_until(const std::function<bool()>& done, milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

// The set-up under strace, the given system call of the set-up itself
// (not of its runs) delayed by `microseconds`. A sanitized build's leak
// check cannot run under ptrace.
std::vector<std::string> slowed(const std::string& call, int microseconds, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {strace, "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
                                      "inject=" + call + ":delay_exit=" + std::to_string(microseconds), "--",
                                      viewer_program()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// Ends the map runs a record names that still run, by their pids.
void end_recorded_runs(const std::string& project) {
  std::optional<MapRunRecord> record;
  try {
    record = read_map_run_record(project);
  } catch (const std::exception&) {
    return;
  }
  if (!record) return;
  for (const auto& launch : record->slices) {
    if (launch.kind == SliceLaunch::Kind::local && is_process_running(launch.pid, launch.start_ticks)) {
      ::kill(static_cast<pid_t>(launch.pid), SIGKILL);
    }
  }
}

}  // namespace

// The stand-in's output cut after its atoms, and exit 3: the viewer could
// never read its critical points, so the set-up fails and keeps nothing to
// reuse; the next one runs the topology again.
TEST(SetUpInterruptions, ATopologyOutputCutShortFailsTheSetUp) {
  TempDir dir;
  const std::string local = copy_benzene(dir);
  const std::string bin = wrapper(dir, "'" + stand_in + "' | head -100; exit 3");
  const auto result = run_program(viewer_program(), set_up_arguments(local, bin));
  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_NE(result.err.find("the topology run in " + local + "/trho ended with exit status 3 and left an output that "
                            "cannot be read: " + local + "/trho/trho.out"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(names_in(local), (std::vector<std::string>{".nerovix.lock", "fort.9", "trho"}));
  EXPECT_EQ(names_in(local + "/trho"), (std::vector<std::string>{"fort.9", "trho.inp", "trho.out.failed"}));

  const auto again = run_program(viewer_program(), set_up_arguments(local, fs::path(stand_in).parent_path()));
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(failure_of([&] { check_topology_output(read_file(local + "/pl2d_4_1_e2e/trho/trho.out"), "trho.out"); }),
            "no failure");
}

// A set-up killed outright (kill -9) leaves its topology run going, writing
// its output in two parts. The next set-up never takes that output, whole
// or in part: it runs its own, and the orphan's output never becomes trho.out.
TEST(SetUpInterruptions, AnOrphanedTopologyRunIsNeverCopiedHalfWay) {
  TempDir dir;
  const std::string local = copy_benzene(dir);
  const std::string whole = dir.path() + "/whole.out";
  const std::string half = dir.path() + "/half";
  const std::string bin = wrapper(dir, "echo $$ > '" + dir.path() + "/orphan'; '" + stand_in + "' > '" + whole +
                                           "'; head -100 '" + whole + "'; touch '" + half + "'; sleep 3; tail -n +101 '" +
                                           whole + "'");
  std::vector<std::string> command = {viewer_program()};
  const auto arguments = set_up_arguments(local, bin);
  command.insert(command.end(), arguments.begin(), arguments.end());
  Background first(command, dir.path() + "/first.err");
  ASSERT_TRUE(wait_until([&] { return fs::exists(half); }, milliseconds(20000))) << read_file(dir.path() + "/first.err");
  ::kill(first.pid(), SIGKILL);
  first.wait();
  const pid_t orphan = static_cast<pid_t>(std::stoll(read_file(dir.path() + "/orphan")));
  ASSERT_EQ(::kill(orphan, 0), 0) << "the orphaned topology run should still be going";

  const auto second = run_program(viewer_program(), set_up_arguments(local, fs::path(stand_in).parent_path()));
  EXPECT_EQ(second.exit_status, 0) << second.err;
  const std::string expected = read_file(whole);
  EXPECT_EQ(read_file(local + "/pl2d_4_1_e2e/trho/trho.out"), expected);

  // Once the orphan has written the rest, trho.out is still the second
  // set-up's, and no copy of trho/ holds anything of the orphan.
  ASSERT_TRUE(wait_until([&] { return ::kill(orphan, 0) != 0; }, milliseconds(20000)));
  EXPECT_EQ(read_file(local + "/trho/trho.out"), expected);
  EXPECT_EQ(names_in(local + "/trho"), (std::vector<std::string>{"fort.9", "trho.inp", "trho.out"}));
  EXPECT_EQ(names_in(local + "/pl2d_4_1_e2e/trho"), (std::vector<std::string>{"fort.9", "trho.inp", "trho.out"}));
}

// SIGTERM while the runs start, on a file system whose fsync takes 30 ms:
// the set-up ends by the signal, its record names every run it started,
// and `status` counts those as running and only the others as failed.
TEST(SetUpInterruptions, SigtermDuringTheLaunchesLeavesARecordOfEveryStartedRun) {
  if (!fs::exists(strace)) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  const std::string local = copy_benzene(dir);
  const std::string bin = wrapper(dir, "exec '" + stand_in + "'", "exec sleep 60");
  const std::string project = local + "/pl2d_100_1_e2e";
  Background set_up(slowed("fsync", 30000, set_up_arguments(local, bin, "100")), dir.path() + "/setup.err");
  struct Ender {
    std::string project;
    ~Ender() { end_recorded_runs(project); }
  } ender{project};

  ASSERT_TRUE(wait_until([&] { return fs::exists(project + "/slice000/pl2d.out"); }, milliseconds(60000)))
      << read_file(dir.path() + "/setup.err");
  const long long setup_pid = read_map_run_record(project)->setup_pid;
  ::kill(static_cast<pid_t>(setup_pid), SIGTERM);
  const int status = set_up.wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << ": " << read_file(dir.path() + "/setup.err");
  EXPECT_EQ(WTERMSIG(status), SIGTERM);

  const auto record = read_map_run_record(project);
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->slices.size(), 101u);
  std::size_t started = 0;
  for (const auto& launch : record->slices) {
    // A run's output is created just before it starts.
    const bool output = fs::exists(project + "/" + launch.slice + "/pl2d.out");
    EXPECT_EQ(launch.kind, output ? SliceLaunch::Kind::local : SliceLaunch::Kind::not_started) << launch.slice;
    started += launch.kind == SliceLaunch::Kind::local;
  }
  ASSERT_GT(started, 0u);
  ASSERT_LT(started, 101u) << "the signal came after the last start";

  const auto state = run_program(viewer_program(), {"status", project});
  EXPECT_EQ(state.exit_status, 1) << state.out << state.err;
  EXPECT_NE(state.out.find("101 slices: 0 done, " + std::to_string(101 - started) + " failed, " +
                           std::to_string(started) + " running, 0 waiting\n"),
            std::string::npos)
      << state.out;
}

// While the set-up makes a hundred slice directories on a file system whose
// mkdir takes 20 ms, the project is there with its record: `status` says
// the runs are waiting for the set-up, and `--wait` waits until they are done.
TEST(SetUpInterruptions, StatusWaitsWhileTheSetUpStillMakesTheSlices) {
  if (!fs::exists(strace)) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  const std::string local = copy_benzene(dir);
  const std::string project = local + "/pl2d_100_1_e2e";
  Background set_up(slowed("mkdir", 20000, set_up_arguments(local, fs::path(stand_in).parent_path(), "100")),
                    dir.path() + "/setup.err");
  struct Ender {
    std::string project;
    ~Ender() { end_recorded_runs(project); }
  } ender{project};

  ASSERT_TRUE(wait_until([&] { return fs::exists(project); }, milliseconds(60000)))
      << read_file(dir.path() + "/setup.err");
  const auto early = run_program(viewer_program(), {"status", project});
  EXPECT_FALSE(fs::exists(project + "/slice100")) << "the set-up made its slices too fast for this test";
  EXPECT_EQ(early.exit_status, 3) << early.out << early.err;
  EXPECT_NE(early.out.find("slice000 waiting (not started yet: the set-up (pid "), std::string::npos) << early.out;

  const auto waited = run_program(viewer_program(), {"status", project, "--wait"});
  EXPECT_EQ(waited.exit_status, 0) << waited.out << waited.err;
  EXPECT_EQ(waited.out, "101 slices: 101 done, 0 failed, 0 running, 0 waiting\n");
  EXPECT_EQ(set_up.wait(), 0) << read_file(dir.path() + "/setup.err");
}
