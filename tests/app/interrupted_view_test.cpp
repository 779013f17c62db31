// `view` stopped by Ctrl-C or SIGTERM while it writes its files: nothing of
// its own making is left, and it ends by that signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "support/run_program.h"
#include "support/temp_dir.h"

// POSIX leaves it to the program to declare this variable; handing it to posix_spawn gives the
// viewer the same environment as the test.
extern char** environ;

using namespace nerovix::testing;

namespace {

// A blob on 120 x 120 x 120 points: its exports take long enough to be
// stopped half way.
std::string big_cube() {
  std::ostringstream text;
  // A cube file opens with two title lines, then the atom count and the origin. With no atoms, the
  // three axis lines are followed at once by the values.
  text << "blob\nfor a test\n    0   0.0 0.0 0.0\n";
  for (int axis = 0; axis < 3; ++axis) {
    text << "  120 " << (axis == 0 ? 0.1 : 0.0) << " " << (axis == 1 ? 0.1 : 0.0) << " " << (axis == 2 ? 0.1 : 0.0)
         << "\n";
  }
  for (int i = 0; i < 120; ++i) {
    for (int j = 0; j < 120; ++j) {
      for (int k = 0; k < 120; ++k) {
        // The step is 0.1, so squared index distances are scaled by 0.01. At the centre (60, 60,
        // 60) r2 is 0 and the value 1; at index (0, 0, 0) r2 is 108 and the value is about 2e-12.
        const double r2 = 0.01 * ((i - 60) * (i - 60) + (j - 60) * (j - 60) + (k - 60) * (k - 60));
        text << std::exp(-r2 / 4) << (k % 6 == 5 ? "\n" : " ");
      }
    }
  }
  return text.str();
}

bool is_temporary(const std::string& name) { return name.starts_with(".nerovix-"); }

}  // namespace

TEST(InterruptedView, RemovesItsTemporaryFilesAndEndsByTheSignal) {
  TempDir dir;
  const std::string cube = dir.write("blob.cube", big_cube());
  const std::string out = dir.path() + "/out";
  // The directory must exist before it can be watched, and this file is one the run is asked to
  // replace, so its text is compared again after the signal.
  dir.write("out/blob.xsf", "an earlier export");
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    // The watch is set up before the program starts, so a temporary file created early cannot slip
    // by unseen.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, out.c_str(), IN_CREATE), 0);

    const std::string program = viewer_program();
    std::vector<std::string> arguments = {program, "view", cube, "--isosurfaces", "5", "--opacity", "0.5",
                                          "--min", "0.1", "--max", "0.9", "--no-show", "--cube", out + "/blob.cube",
                                          "--xsf", out + "/blob.xsf", "--vti", out + "/blob.vti", "--glb",
                                          out + "/blob.glb"};
    // These pointers lead into the strings of `arguments`, which must stay unchanged until
    // posix_spawn has returned. The null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Stopped the moment its first temporary file appears; a run that ends
    // before one appears fails the test rather than hanging it.
    alignas(inotify_event) char events[4096];
    bool seen = false;
    int status = 0;
    bool ended = false;
    while (!seen && !ended) {
      pollfd ready{watch, POLLIN, 0};
      // The 100 ms limit lets the loop reach waitpid even when no file is created, so a run that
      // ends early is noticed.
      if (::poll(&ready, 1, 100) == 1) {
        const ssize_t length = ::read(watch, events, sizeof events);
        ASSERT_GT(length, 0);
        for (ssize_t at = 0; at < length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && is_temporary(event->name)) seen = true;
          // Records vary in length: `len` counts the bytes of the name that follows the fixed
          // part, padding included, and is 0 when there is no name.
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    ASSERT_FALSE(ended) << "the view ended before writing anything, with " << status;
    ::kill(pid, signal_number);
    ::waitpid(pid, &status, 0);
    ::close(watch);
    // A program that catches the signal and then exits with a status of its own fails here: it has
    // to die by the signal, as a shell or script waiting for it expects.
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by itself with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    const auto names = names_in(out);
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), is_temporary)) << names.size() << " files";
    EXPECT_EQ(read_file(out + "/blob.xsf"), "an earlier export") << "a file it was replacing stays as it was";
  }
}
