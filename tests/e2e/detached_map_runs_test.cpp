// `nerovix-viewer setup ... 2>&1 | cat`: the reader of the pipe sees its end
// once the set-up ends, while the map runs go on, writing their standard
// error into pl2d.err of their slices, which `status` shows for a failed one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/slice_numbers.h"
#include "setup/map_run_record.h"
#include "setup/process_identity.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

extern char** environ;

namespace {

struct PipedRun {
  int exit_status = -1;
  std::string both;  // standard output and error, as `2>&1 | cat` sees them
};

// Runs the program with standard output and error on one pipe, read to its
// end (every writer gone), then waits for the program.
PipedRun run_into_pipe(const std::string& program, const std::vector<std::string>& arguments) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (error != 0) throw std::runtime_error("cannot start " + program);
  PipedRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) run.both.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace

TEST(DetachedMapRuns, APipeOnTheSetUpsStandardErrorEndsWithTheSetUp) {
  TempDir dir;
  const std::string local = dir.path() + "/calc";
  fs::create_directories(local);
  fs::copy_file(NEROVIX_SOURCE_DIR "/examples/water/fort.9", local + "/fort.9");
  // The topology run is the stand-in's; each map run says a word on standard
  // error and then takes a minute.
  const std::string properties = dir.write("bin/properties",
                                           "#!/bin/sh\n"
                                           "case \"$(pwd -P)\" in\n"
                                           "  */trho) exec '" NEROVIX_BINARY_DIR "/tools/properties' ;;\n"
                                           "esac\n"
                                           "echo \"map run in $(basename \"$PWD\") has started\" >&2\n"
                                           "exec sleep 60\n");
  fs::permissions(properties, fs::perms::owner_all);

  const auto run = run_into_pipe(viewer_program(),
                                 {"setup", local, "--properties", dir.path() + "/bin", "--slices", "4", "--x", "-1", "1",
                                  "0.5", "--y", "-1", "1", "0.5", "--z", "-1", "1", "--maps", "SURFRHOO", "--name", "p"});
  const std::string project = local + "/pl2d_4_1_p";
  const auto record = read_map_run_record(project);
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->slices.size(), 5u);
  // The pipe ended while every map run still runs.
  std::size_t still_running = 0;
  for (const auto& launch : record->slices) still_running += is_process_running(launch.pid, launch.start_ticks);
  EXPECT_EQ(run.exit_status, 0) << run.both;
  EXPECT_EQ(run.both, "");
  EXPECT_EQ(still_running, 5u);

  for (const auto& launch : record->slices) {
    const std::string errors = project + "/" + launch.slice + "/pl2d.err";
    for (int i = 0; i < 1000 && (!fs::exists(errors) || read_file(errors).empty()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(read_file(errors), "map run in " + launch.slice + " has started\n");
  }
  // Stopped by their pids; `status` then shows what each wrote on standard error.
  for (const auto& launch : record->slices) {
    if (is_process_running(launch.pid, launch.start_ticks)) ::kill(static_cast<pid_t>(launch.pid), SIGKILL);
  }
  for (const auto& launch : record->slices) {
    while (is_process_running(launch.pid, launch.start_ticks)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto status = run_program(viewer_program(), {"status", project});
  EXPECT_EQ(status.exit_status, 1);
  EXPECT_NE(status.out.find("slice025 failed (pid " + std::to_string(record->slices[1].pid) +
                            "):\n  slice025/pl2d.out: holds no plot window"),
            std::string::npos)
      << status.out;
  EXPECT_NE(status.out.find("  last lines of slice025/pl2d.err:\n    | map run in slice025 has started\n"),
            std::string::npos)
      << status.out;
}
