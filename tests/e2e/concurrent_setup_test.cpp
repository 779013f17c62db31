// Several `nerovix-viewer setup` commands at once in one calculation
// directory, with the stand-in `properties` behind a wrapper that counts the
// topology runs and makes each last a second, so every other set-up arrives
// while one runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "base/slice_numbers.h"
#include "setup/file_lock.h"
#include "setup/set_up_lock.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the environment of the test.
extern char** environ;

namespace {

std::string copy_example(const TempDir& dir, const std::string& example, const std::string& name) {
  const std::string local = dir.path() + "/" + name;
  fs::create_directories(local);
  fs::copy_file(NEROVIX_SOURCE_DIR "/examples/" + example + "/fort.9", local + "/fort.9");
  return local;
}

// The log lies beside the calculation directory, not in it, because expect_complete_projects
// compares the exact list of names there. Its name holds a blank, hence the quotes in the wrapper
// script.
std::string topology_log(const TempDir& dir) { return dir.path() + "/topology runs"; }

// A `properties` that notes each topology run (the one started in trho/) in
// the log, waits a second, and then is the stand-in.
std::string counting_properties(const TempDir& dir) {
  const std::string path = dir.write("bin/properties",
                                     "#!/bin/sh\n"
                                     "case \"$(pwd -P)\" in\n"
                                     "  */trho) echo run >> '" + topology_log(dir) + "'; sleep 1 ;;\n"
                                     "esac\n"
                                     "exec '" NEROVIX_BINARY_DIR "/tools/properties' \"$@\"\n");
  fs::permissions(path, fs::perms::owner_all);
  return dir.path() + "/bin";
}

// No log yet means no run yet, which lets a test poll this while the first set-up is still
// starting.
std::size_t topology_runs(const TempDir& dir) {
  if (!fs::exists(topology_log(dir))) return 0;
  const std::string log = read_file(topology_log(dir));
  return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
}

// The 20 slices and the name return in project_of, and the 20 also in the step of wait_for_slices:
// change them together.
std::vector<std::string> set_up_arguments(const std::string& local, const std::string& properties) {
  return {"setup", local, "--properties", properties, "--slices", "20", "--x", "-1", "1", "0.5",
          "--y", "-1", "1", "0.5", "--z", "-1", "1", "--maps", "SURFRHOO", "--name", "e2e"};
}

// The results get their full size before the first thread starts, so the references stay valid,
// and each thread writes its own element without a lock.
std::vector<ProgramResult> at_once(std::size_t count, const std::vector<std::string>& arguments) {
  std::vector<ProgramResult> results(count);
  std::vector<std::thread> set_ups;
  for (auto& result : results) {
    set_ups.emplace_back([&result, &arguments] { result = run_program(viewer_program(), arguments); });
  }
  for (auto& set_up : set_ups) set_up.join();
  return results;
}

// Polls for the grid files, as the end of a set-up does not tell that its map runs are done. With
// 20 intervals the slices are 0, 5, ... 100, so 21 files must exist; a pass stops at the first one
// missing, and one deadline covers them all.
bool wait_for_slices(const std::string& project) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (std::chrono::steady_clock::now() < deadline) {
    bool all = true;
    for (long long s = 0; s <= 100 && all; s += 5) {
      all = fs::exists(project + "/" + slice_directory_name(s) + "/SURFRHOO.DAT");
    }
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string project_of(const std::string& local, int number) {
  return local + "/pl2d_20_" + std::to_string(number) + "_e2e";
}

// Projects `first` to `last` and nothing else, each with a whole copy of the
// topology output, each taken by the viewer up to its atoms and bonds.
void expect_complete_projects(const std::string& local, int first, int last) {
  // The list is exact, so a leftover temporary file or an extra project fails the test as much as
  // a missing one.
  std::vector<std::string> expected = {".cont.txt", ".nerovix.lock", "fort.9", "trho"};
  for (int n = first; n <= last; ++n) expected.push_back(fs::path(project_of(local, n)).filename().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(local), expected);
  EXPECT_EQ(read_file(local + "/.cont.txt"), std::to_string(last));
  const std::string topology = read_file(local + "/trho/trho.out");
  EXPECT_NE(topology.find("MORSE SUM (NUCLEI - BONDS + RINGS - CAGES) : 1\n"), std::string::npos);
  for (int n = first; n <= last; ++n) {
    const std::string project = project_of(local, n);
    SCOPED_TRACE(project);
    const std::string copy = read_file(project + "/trho/trho.out");
    // Compared as a bool so that a failure prints the two sizes instead of two whole outputs. A
    // copy taken while the topology still ran would differ here.
    EXPECT_TRUE(copy == topology) << "trho.out holds " << copy.size() << " bytes, not the " << topology.size()
                                  << " of the calculation directory's";
    // A failure leaves only this helper: the remaining projects go unchecked, but the calling test
    // goes on.
    ASSERT_TRUE(wait_for_slices(project));
    const auto view = run_program(viewer_program(), {"view", project, "--field", "SURFRHOO", "--slices", "20",
                                                     "--isosurfaces", "2", "--opacity", "0.5", "--min", "0.01",
                                                     "--max", "0.3", "--atoms", "--bcps", "--no-show"});
    EXPECT_EQ(view.exit_status, 0) << view.err;
  }
}

// The program with its standard error on a terminal that the test reads.
class TerminalRun {
 public:
  TerminalRun(const std::string& program, const std::vector<std::string>& arguments) {
    int terminal = -1;
    if (::openpty(&screen_fd_, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    ::fcntl(screen_fd_, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Both ends of the terminal are close-on-exec, and the duplicate made here is not: the child
    // holds the terminal as its standard error alone. The parent closes its own copy after the
    // spawn, so that the reader can see the last writer go.
    posix_spawn_file_actions_adddup2(&actions, terminal, 2);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(terminal);
    if (error != 0) throw std::runtime_error("cannot start " + program);
    reader_ = std::thread([this] { read_screen(); });
  }

  ~TerminalRun() {
    // After exit_status the pid is -1, and kill with -1 would signal every process the user may
    // signal. Otherwise a test that ended early still has a child to stop and reap.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    // The order matters: the reader uses the descriptor until it is joined, so it is closed only
    // after that.
    stop_ = true;
    reader_.join();
    ::close(screen_fd_);
  }

  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Searches everything shown since the start, so a text that came before the call counts, and so
  // does one that arrived in two pieces. Gives up after 60 seconds.
  bool wait_for(const std::string& part) {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, std::chrono::seconds(60), [&] { return screen_.find(part) != std::string::npos; });
  }

  // Reaps the program, so it is called once per run. A death by signal is reported as shells do:
  // signal 9 gives 137.
  int exit_status() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string screen() {
    std::lock_guard guard(mutex_);
    return screen_;
  }

 private:
  // Until the last writer closes the terminal or
  // the test is done.
  void read_screen() {
    char buffer[4096];
    while (!stop_) {
      pollfd ready{screen_fd_, POLLIN, 0};
      // The timeout lets the loop look at stop_ every 100 ms, even when a process still holds the
      // terminal open and writes nothing.
      if (::poll(&ready, 1, 100) <= 0) continue;
      const ssize_t n = ::read(screen_fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      // Locked only after the read, so that screen() and wait_for() are not held up by a terminal
      // with nothing to read.
      std::lock_guard guard(mutex_);
      screen_.append(buffer, static_cast<std::size_t>(n));
      changed_.notify_all();
    }
  }

  pid_t pid_ = -1;
  int screen_fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string screen_;
  std::thread reader_;
};

}  // namespace

TEST(ConcurrentSetUp, SixAtOnceInAFreshDirectoryRunTheTopologyOnceAndNumberTheProjectsOneToSix) {
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", "benzene copy");
  const std::string properties = counting_properties(dir);
  for (const auto& result : at_once(6, set_up_arguments(local, properties))) {
    EXPECT_EQ(result.exit_status, 0) << result.err;
    // Waiting is not told when standard error is no terminal.
    EXPECT_EQ(result.err, "");
  }
  // One run for six set-ups: the five that waited found the topology output in place and used it.
  EXPECT_EQ(topology_runs(dir), 1u);
  expect_complete_projects(local, 1, 6);
}

TEST(ConcurrentSetUp, SixAtOnceWhereTheTopologyExistsAllReuseIt) {
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", "benzene copy");
  const std::string properties = counting_properties(dir);
  const auto first = run_program(viewer_program(), set_up_arguments(local, properties));
  ASSERT_EQ(first.exit_status, 0) << first.err;
  for (const auto& result : at_once(6, set_up_arguments(local, properties))) {
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(topology_runs(dir), 1u);
  // The set-up that ran alone took number 1, so the six together take 2 to 7.
  expect_complete_projects(local, 1, 7);
}

TEST(ConcurrentSetUp, ASetUpThatFailsWhileHoldingTheDirectoryLetsTheNextOneGoOn) {
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", "benzene copy");
  const std::string properties = counting_properties(dir);
  // The first set-up runs the topology, takes number 1 and finds its project
  // directory taken.
  fs::create_directory(project_of(local, 1));
  ProgramResult failing;
  std::thread first([&] { failing = run_program(viewer_program(), set_up_arguments(local, properties)); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Once the log has a line, the first set-up is inside its topology run, which the wrapper
  // stretches to a second; the next one then arrives while the directory is held. The deadline
  // keeps the test from hanging if no run ever starts.
  while (topology_runs(dir) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto next = run_program(viewer_program(), set_up_arguments(local, properties));
  // The thread writes `failing`, so it may be read only after this join.
  first.join();

  EXPECT_EQ(failing.exit_status, 1);
  EXPECT_NE(failing.err.find("cannot create the directory " + project_of(local, 1)), std::string::npos) << failing.err;
  EXPECT_EQ(next.exit_status, 0) << next.err;
  EXPECT_EQ(topology_runs(dir), 1u);
  // The failed set-up left the directory it found untouched. It is removed next because the list
  // of names must hold project 2 alone.
  EXPECT_TRUE(fs::is_empty(project_of(local, 1)));
  fs::remove(project_of(local, 1));
  // Number 1 stays used up although its set-up failed, so the next project is number 2.
  expect_complete_projects(local, 2, 2);
}

TEST(ConcurrentSetUp, OnATerminalAWaitingSetUpSaysForWhomAndHowLong) {
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", "benzene copy");
  const std::string properties = counting_properties(dir);
  // The test itself plays the other set-up by holding the lock file, so the wait lasts exactly
  // until the release.
  FileLock other(set_up_lock_file(local));
  TerminalRun waiting(viewer_program(), set_up_arguments(local, properties));
  const std::string note = "waiting for another set-up in " + local;
  ASSERT_TRUE(waiting.wait_for(note + ": 0:01")) << waiting.screen();
  EXPECT_FALSE(fs::exists(local + "/trho"));
  other.release();
  EXPECT_EQ(waiting.exit_status(), 0) << waiting.screen();
  // The program may be gone before the reader has taken its last output, so this waits for the
  // final line before the screen is copied.
  EXPECT_TRUE(waiting.wait_for("/trho\r\n"));

  const std::string screen = waiting.screen();
  // Each count returns to the start of the line and erases it before writing, so the raw bytes
  // hold both counts in a row. A search from position 0 that finds 0 means "starts with".
  EXPECT_EQ(screen.rfind("\r\x1b[K" + note + ": 0:00\r\x1b[K" + note + ": 0:01", 0), 0u) << screen;
  // One line, ended when the wait is over (the terminal turns "\n" into "\r\n"),
  // then the line of the wait for the topology run, ended when it is done.
  const std::size_t first_end = screen.find('\n');
  ASSERT_NE(first_end, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(0, first_end + 1).rfind(" for another set-up in " + local + "\r\n"),
            first_end + 1 - (" for another set-up in " + local + "\r\n").size())
      << screen;
  // The second newline is the last character, so the screen holds exactly two lines.
  EXPECT_EQ(screen.find('\n', first_end + 1), screen.size() - 1) << screen;
  EXPECT_TRUE(screen.ends_with(" for the topology run in " + local + "/trho\r\n")) << screen;
  EXPECT_EQ(topology_runs(dir), 1u);
  expect_complete_projects(local, 1, 1);
}
