// `nerovix-viewer setup` when the topology run fails, with the stand-in
// `properties` or a wrapper of it: a wrong properties path, a fort.9 the
// program rejects, a hang-up while the set-up waits. Each fails the set-up
// (exit 1), leaves trho.out.failed and no trho.out, counter or project, and
// the next set-up, with the fault mended, runs the topology again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;
namespace fs = std::filesystem;

// Drives the viewer's set-up as a child process into a failing topology run, then checks three
// things in turn: the exit status and message, the exact files left behind, and that a second
// set-up in the same directory succeeds. The last step works on the leftovers of the first, so a
// remnant that blocked a fresh run would show there. The hang-up test spawns the viewer itself
// instead of using run_program, because it needs the pid to signal while the set-up still waits.
extern char** environ;

namespace {

// The directory, not the program: the set-up appends /properties itself, as the message for a
// wrong path shows.
const std::string stand_in_directory = NEROVIX_BINARY_DIR "/tools";

// The copy is named calc whatever the example, and a test below overwrites calc/fort.9 by that
// name. Copying onto an existing file throws, so call it once per TempDir.
std::string copy_example(const TempDir& dir, const std::string& example) {
  const std::string local = dir.path() + "/calc";
  fs::create_directories(local);
  fs::copy_file(NEROVIX_SOURCE_DIR "/examples/" + example + "/fort.9", local + "/fort.9");
  return local;
}

std::vector<std::string> set_up_arguments(const std::string& local, const std::string& properties) {
  // Four slices keep the map runs few: they stand at 0, 25, 50, 75 and 100 percent of the height,
  // so slice100 is the last.
  return {"setup", local, "--properties", properties, "--slices", "4", "--x", "-1", "1", "0.5",
          "--y", "-1", "1", "0.5", "--z", "-1", "1", "--maps", "SURFRHOO", "--name", "e2e"};
}

void expect_failed_topology_left(const std::string& local) {
  // Whole listings are compared, so a counter file, a project or a trho.out that should not be
  // there fails the test as surely as a missing name.
  EXPECT_EQ(names_in(local), (std::vector<std::string>{".nerovix.lock", "fort.9", "trho"}));
  EXPECT_EQ(names_in(local + "/trho"), (std::vector<std::string>{"fort.9", "trho.inp", "trho.out.failed"}));
}

// The mended set-up runs the topology again and makes the project.
void expect_a_mended_set_up_runs_again(const std::string& local) {
  // Runs in the directory the failure left, with its trho and trho.out.failed still in place.
  const auto again = run_program(viewer_program(), set_up_arguments(local, stand_in_directory));
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_NE(read_file(local + "/trho/trho.out").find("N. OF ATOMS PER CELL"), std::string::npos);
  // The 1 in the name shows that the failed attempt used up no project number.
  EXPECT_TRUE(fs::is_directory(local + "/pl2d_4_1_e2e/slice100"));
}

}  // namespace

TEST(FailedTopology, AWrongPropertiesPathFailsTheSetUp) {
  TempDir dir;
  const std::string local = copy_example(dir, "water");
  const auto result = run_program(viewer_program(), set_up_arguments(local, dir.path() + "/nowhere"));
  EXPECT_EQ(result.exit_status, 1);
  // Compared whole: the reason comes once from the start itself and once within the set-up's own
  // message. The kept output is empty because no program ever ran.
  EXPECT_EQ(result.err, "cannot start " + dir.path() + "/nowhere/properties: cannot run it (No such file or directory)\n"
                        "nerovix-viewer: the topology run in " + local + "/trho could not start: cannot start " +
                        dir.path() + "/nowhere/properties: cannot run it (No such file or directory); its output is "
                        "kept as " + local + "/trho/trho.out.failed and no project is made (it is empty)\n");
  expect_failed_topology_left(local);
  expect_a_mended_set_up_runs_again(local);
}

TEST(FailedTopology, AFort9TheProgramRejectsFailsTheSetUp) {
  TempDir dir;
  const std::string local = copy_example(dir, "water");
  dir.write("calc/fort.9", "not a wavefunction\n");
  const auto result = run_program(viewer_program(), set_up_arguments(local, stand_in_directory));
  EXPECT_EQ(result.exit_status, 1);
  // The message names trho.out, the file as it was read; the listing below finds it already
  // renamed to trho.out.failed.
  EXPECT_NE(result.err.find("nerovix-viewer: the topology run in " + local + "/trho ended with exit status 1 and "
                            "left an output that cannot be read: " + local + "/trho/trho.out: no line holds the atom "
                            "count"),
            std::string::npos)
      << result.err;
  expect_failed_topology_left(local);
  // The mended fort.9 is all it takes: the topology runs on a fresh copy.
  fs::copy_file(NEROVIX_SOURCE_DIR "/examples/water/fort.9", local + "/fort.9", fs::copy_options::overwrite_existing);
  expect_a_mended_set_up_runs_again(local);
}

// The terminal hangs up while the set-up waits for a topology run that
// writes a little and then takes long.
TEST(FailedTopology, AHangUpWhileWaitingEndsTheRunAndLeavesNoOutputToReuse) {
  TempDir dir;
  const std::string local = copy_example(dir, "water");
  const std::string started = dir.path() + "/started";
  // The pid is written to a .tmp file and renamed, so the test never reads a half-written one. The
  // exec keeps the shell's pid, so the number recorded is that of the sleeping process.
  const std::string properties = dir.write("bin/properties", "#!/bin/sh\necho partial output\necho $$ > '" + started +
                                                                 ".tmp'\nmv '" + started + ".tmp' '" + started +
                                                                 "'\nexec sleep 60\n");
  fs::permissions(properties, fs::perms::owner_all);

  const std::string program = viewer_program();
  const auto arguments = set_up_arguments(local, dir.path() + "/bin");
  // The array points into program and arguments, which must therefore outlive the spawn.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string errors = dir.path() + "/errors";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t viewer = 0;
  ASSERT_EQ(posix_spawn(&viewer, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Waits up to 2000 x 10 ms, or 20 s, for the script to have written its output and its pid.
  for (int i = 0; i < 2000 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Read once, to choose the signal. A run that never started gets SIGKILL, so that waitpid cannot
  // hang, and the test fails only after the child is reaped.
  const bool running = fs::exists(started);
  ::kill(viewer, running ? SIGHUP : SIGKILL);
  int status = 0;
  ::waitpid(viewer, &status, 0);
  ASSERT_TRUE(running) << "the topology run never started";

  // SIGHUP ends a process by default, so a normal exit shows that the viewer caught it and cleaned
  // up.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file(errors), "nerovix-viewer: the set-up was interrupted by SIGHUP (Hangup) while it waited for the "
                               "topology run in " + local + "/trho, which it ended; its output is kept as " + local +
                               "/trho/trho.out.failed and no project is made; its last lines:\n  | partial output\n");
  const long long run = std::stoll(read_file(started));
  // Signal 0 only probes for the process. A zombie would still answer, so the run must be reaped
  // as well as ended.
  EXPECT_NE(::kill(static_cast<pid_t>(run), 0), 0) << "the topology run " << run << " is still running";
  expect_failed_topology_left(local);
  EXPECT_EQ(read_file(local + "/trho/trho.out.failed"), "partial output\n");
  expect_a_mended_set_up_runs_again(local);
}
