/*
 * Starts real shell scripts through PosixProcessLauncher, both waited for and detached, and checks
 * them from outside. Scripts leave their pid, descriptors or progress in files of a temporary
 * directory, and the tests read those files and /proc to see what the program was given. Detached
 * scripts are mostly held back by a "go" file, so that a test can inspect them while they surely
 * run and then let them finish. Launch failures must appear both in the returned value and on the
 * error stream handed to the launcher.
 */
#include "setup/posix_process_launcher.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "setup/process_identity.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// A name a shell would split, expand or run parts of.
const std::string awkward = "a b'c\"$(touch pwned);d `touch pwned2` \xC3\xA9t\xC3\xA9";

std::string write_program(const TempDir& dir, const std::string& relative, const std::string& body) {
  const std::string path = dir.write(relative, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// Reports its working directory, its input, its arguments and the targets of
// its open descriptors (in fds.txt of its working directory).
const std::string recorder =
    "pwd\n"
    "cat\n"
    "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n"
    "for f in /proc/$$/fd/*; do readlink \"$f\"; done > fds.txt\n"
    "echo 'recorder on stderr' >&2\n"
    "sleep 0.2\n"
    "echo end\n";

// Polls up to 400 times, 25 ms apart, so about 10 s in all, and then gives up with false. An empty
// file does not count, because the shell creates the target of "echo $$ > pid" before it writes to
// it, and a caller would otherwise read no number.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 400; ++i) {
    if (fs::exists(path) && !read_file(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// The state stays '?' when /proc has no entry for the process, which is how a test tells that it
// is gone.
struct ProcessState {
  char state = '?';
  pid_t parent = 0;
  pid_t session = 0;
};

ProcessState state_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ProcessState result;
  // The second field is the program name in parentheses, and it may itself hold spaces and
  // parentheses, so the fields are counted from the last ')'. From "12 (a b) S 1 12 12" the text
  // "S 1 12 12" is left: state, parent, group and session.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return result;
  std::istringstream rest(text.substr(close + 2));
  pid_t group = 0;
  rest >> result.state >> result.parent >> group >> result.session;
  return result;
}

// Our standard error, captured into a file while alive.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const std::string& file) {
    // Keeps a second descriptor on the real standard error, from which the destructor puts it
    // back. The file's own descriptor is closed once it has been copied onto number 2, and that
    // copy does not carry close-on-exec, so started programs inherit it.
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CapturedStandardError() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

}  // namespace

TEST(PosixProcessLauncher, RunsTheProgramDirectlyInItsDirectoryWithItsFilesAndWaits) {
  TempDir dir;
  // The name holds no slash, so it can serve as a single directory name, as the program's name
  // and, further down, as an argument.
  const std::string work = dir.path() + "/" + awkward;
  const std::string program = write_program(dir, awkward + "/bin/" + awkward, recorder);
  const std::string input = dir.write(awkward + "/in put.txt", "line one\n$(touch pwned3)\n");
  // Far longer than what the recorder prints, so an output file that is not cut to zero first
  // would show leftover x's at its end.
  const std::string output = dir.write(awkward + "/out.txt", std::string(5000, 'x'));
  // A descriptor of ours without close-on-exec must not reach the program.
  const std::string marker = dir.write("leak-marker", "");
  const int leaking = ::open(marker.c_str(), O_RDONLY);
  ASSERT_GE(leaking, 0);

  std::ostringstream errors;
  PosixProcessLauncher launcher(errors);
  ProcessStart start{program, {"one two", "$HOME", ";", awkward}, work, input, output, ""};
  {
    CapturedStandardError captured(dir.path() + "/stderr.txt");
    launcher.run_and_wait(start);
  }
  ::close(leaking);

  // The lines follow the recorder's steps: directory, input, arguments. "end" comes after its 0.2
  // s sleep, so it can be there only if run_and_wait really waited.
  EXPECT_EQ(read_file(output), work + "\nline one\n$(touch pwned3)\n<one two>\n<$HOME>\n<;>\n<" + awkward + ">\nend\n");
  EXPECT_EQ(errors.str(), "");
  // With an empty name for the error file, the program writes to the standard error we have at
  // that moment, here the capture file.
  EXPECT_EQ(read_file(dir.path() + "/stderr.txt"), "recorder on stderr\n");
  const std::string fds = read_file(work + "/fds.txt");
  EXPECT_EQ(fds.find("leak-marker"), std::string::npos) << fds;
  EXPECT_NE(fds.find(input + "\n"), std::string::npos) << fds;
  EXPECT_NE(fds.find(output + "\n"), std::string::npos) << fds;
  // Looks for a file that any of the embedded commands would have created. Only a name that begins
  // with "pwned" matches, so the awkward names, which contain the word further on, do not.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind("pwned", 0), std::string::npos) << entry.path();
  }
}

// The program ignores SIGPIPE and SIGXFSZ for itself; a map run gets them
// back at their defaults, as it would from a shell.
TEST(PosixProcessLauncher, TheProgramGetsTheSignalsWeIgnoreAtTheirDefaults) {
  TempDir dir;
  const std::string program = write_program(dir, "prog", "grep '^SigIgn:' /proc/$$/status\n");
  const std::string output = dir.path() + "/status.txt";
  std::ostringstream errors;
  PosixProcessLauncher launcher(errors);
  {
    // An ignored signal stays ignored across exec, unlike a handled one, so the launcher has to
    // reset it in the child. The former handlers are kept and put back for the tests that follow.
    const auto saved_pipe = std::signal(SIGPIPE, SIG_IGN);
    const auto saved_size = std::signal(SIGXFSZ, SIG_IGN);
    launcher.run_and_wait({program, {}, dir.path(), "", output, ""});
    std::signal(SIGPIPE, saved_pipe);
    std::signal(SIGXFSZ, saved_size);
  }
  EXPECT_EQ(errors.str(), "");
  const std::string line = read_file(output);
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // The mask is hexadecimal and follows the seven characters of "SigIgn:"; stoull skips the tab
  // before it.
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  for (const int signal : {SIGPIPE, SIGXFSZ}) {
    // Signal n is bit n - 1 of the mask. Where SIGPIPE is 13, that is bit 12, and a mask of 1000
    // would mean it is still ignored.
    EXPECT_EQ(ignored >> (signal - 1) & 1, 0u) << "signal " << signal << " is ignored: " << line;
  }
}

TEST(PosixProcessLauncher, EmptyFileNamesMeanTheNullDevice) {
  TempDir dir;
  const std::string program = write_program(dir, "prog", "cat > copied.txt\necho written\n");
  std::ostringstream errors;
  PosixProcessLauncher launcher(errors);
  launcher.run_and_wait({program, {}, dir.path(), "", "", ""});
  // cat ends at once on the null device and leaves an empty copy.
  EXPECT_EQ(read_file(dir.path() + "/copied.txt"), "");
  EXPECT_EQ(errors.str(), "");
  // Just the program and copied.txt: the output went to the null device and no file was made for
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(PosixProcessLauncher, AStartThatFailsIsReportedAndLeavesAnEmptyOutput) {
  TempDir dir;
  const std::string not_executable = dir.write("plain", "#!/bin/sh\necho no\n");
  const std::string input = dir.write("in", "x\n");
  struct Case {
    const char* name;
    ProcessStart start;
    std::string message;
  };
  // The last two cases also use the file that cannot be executed, yet must complain about the
  // directory or the input. So those steps have to come before the attempt to run the program.
  const Case cases[] = {
      {"missing", {dir.path() + "/missing", {}, dir.path(), input, dir.path() + "/out1", ""},
       "cannot start " + dir.path() + "/missing: cannot run it (No such file or directory)"},
      {"not executable", {not_executable, {}, dir.path(), input, dir.path() + "/out2", ""},
       "cannot start " + not_executable + ": cannot run it (Permission denied)"},
      {"no working directory", {not_executable, {}, dir.path() + "/nowhere", input, dir.path() + "/out3", ""},
       "cannot change into its working directory " + dir.path() + "/nowhere"},
      {"no input", {not_executable, {}, dir.path(), dir.path() + "/no-input", dir.path() + "/out4", ""},
       "cannot open its input " + dir.path() + "/no-input"},
  };
  for (const auto& c : cases) {
    for (bool detached : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (detached ? ", detached" : ", waited"));
      // Written anew for each round, because the round before has emptied it. All four failures
      // must still clear old content, so that it cannot be taken for the output of this start.
      dir.write(fs::path(c.start.output_file).filename().string(), "old content");
      std::ostringstream errors;
      PosixProcessLauncher launcher(errors);
      if (detached) {
        EXPECT_FALSE(launcher.start_detached(c.start).has_value());
      } else {
        // A waited start hands the reason back in its result and also prints it as one line; a
        // detached one returns an empty optional, and the stream alone holds the reason.
        const ProcessEnd end = launcher.run_and_wait(c.start);
        EXPECT_EQ(end.kind, ProcessEnd::Kind::not_started);
        EXPECT_NE(end.start_failure.find(c.message), std::string::npos) << end.start_failure;
        EXPECT_EQ(errors.str(), end.start_failure + "\n");
      }
      EXPECT_NE(errors.str().find(c.message), std::string::npos) << errors.str();
      EXPECT_TRUE(fs::exists(c.start.output_file));
      EXPECT_EQ(read_file(c.start.output_file), "");
    }
  }
}

// Started from a scheduler or a desktop launcher, we may have no standard
// input or output: the launcher's own descriptors then take the lowest
// numbers, 0 and 1, which the child's streams must not land on.
TEST(PosixProcessLauncher, WithOurStandardStreamsClosedAFailedStartIsStillReported) {
  TempDir dir;
  const std::string input = dir.write("in", "x\n");
  const std::string good = write_program(dir, "good", "cat\necho ran\n");
  struct Case {
    const char* name;
    std::string executable;
    std::string output;  // what the output file holds afterwards
    bool reported;
  };
  const Case cases[] = {
      {"missing", dir.path() + "/missing", "", true},
      {"runs", good, "x\nran\n", false},
  };
  for (const auto& c : cases) {
    for (bool detached : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (detached ? ", detached" : ", waited"));
      const std::string output = dir.path() + "/out-" + c.name + (detached ? "-detached" : "-waited");
      std::ostringstream errors;
      PosixProcessLauncher launcher(errors);
      // The copies are taken and checked while both streams are still open, since a failed
      // assertion leaves the test at once and must not leave them closed.
      const int saved_in = ::dup(STDIN_FILENO);
      const int saved_out = ::dup(STDOUT_FILENO);
      ASSERT_GE(saved_in, 0);
      ASSERT_GE(saved_out, 0);
      ::close(STDIN_FILENO);
      ::close(STDOUT_FILENO);
      const ProcessStart start{c.executable, {}, dir.path(), input, output, ""};
      // Nothing is asserted until the streams are back, because the test framework prints to
      // standard output.
      bool started = true;
      if (detached) {
        started = launcher.start_detached(start).has_value();
      } else {
        launcher.run_and_wait(start);
      }
      ::dup2(saved_in, STDIN_FILENO);
      ::dup2(saved_out, STDOUT_FILENO);
      ::close(saved_in);
      ::close(saved_out);

      // A detached program may still be writing.
      for (int i = 0; detached && i < 400 && read_file(output) != c.output; ++i) {
        // For the missing program the expected output is empty, so the loop ends without waiting
        // once the file is empty.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      EXPECT_EQ(read_file(output), c.output);
      EXPECT_EQ(errors.str().find("cannot start " + c.executable + ": cannot run it") != std::string::npos, c.reported)
          << errors.str();
      // A waited run leaves started at true whatever happens, so false is expected in one of the
      // four combinations: the missing program, detached.
      EXPECT_EQ(started, !(detached && c.reported));
    }
  }
}

TEST(PosixProcessLauncher, ADetachedProgramIsNotOurChildAndRunsInItsOwnSession) {
  TempDir dir;
  const std::string program = write_program(
      dir, "prog", "echo $$ > pid\nwhile [ ! -e go ]; do sleep 0.02; done\n"
      "ls -l /proc/$$/fd > fds.txt\necho done > done\n");
  const std::string marker = dir.write("leak-marker", "");
  const int leaking = ::open(marker.c_str(), O_RDONLY);
  std::ostringstream errors;
  PosixProcessLauncher launcher(errors);
  // Returns while the script still loops, as it cannot finish before "go" is written below.
  EXPECT_TRUE(launcher.start_detached({program, {}, dir.path(), "", dir.path() + "/out", ""}));
  ::close(leaking);
  EXPECT_EQ(errors.str(), "");

  ASSERT_TRUE(wait_for_file(dir.path() + "/pid"));
  const pid_t pid = std::stoi(read_file(dir.path() + "/pid"));
  // Still waiting for "go": start_detached did not wait for it.
  EXPECT_FALSE(fs::exists(dir.path() + "/done"));
  const ProcessState running = state_of(pid);
  // A zombie would still have a /proc entry, so its state is checked as well as its presence.
  EXPECT_NE(running.state, 'Z');
  EXPECT_NE(running.parent, ::getpid());
  EXPECT_NE(running.session, ::getsid(0));
  int status = 0;
  // waitpid refuses a process that is not our child, so -1 here shows that the program was handed
  // over to another parent.
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);
  // The middle process was reaped: we have no child left at all.
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  // Belongs to the waitpid just above; a call in between could overwrite errno.
  EXPECT_EQ(errno, ECHILD);

  dir.write("go", "");
  ASSERT_TRUE(wait_for_file(dir.path() + "/done"));
  // The pipe that reports failed starts and the marker stayed with us.
  const std::string fds = read_file(dir.path() + "/fds.txt");
  EXPECT_EQ(fds.find("leak-marker"), std::string::npos) << fds;
  // Lines of `ls -l`: "... <descriptor> -> <target>".
  std::istringstream lines(fds);
  for (std::string line; std::getline(lines, line);) {
    const auto arrow = line.find(" -> ");
    // The leading "total" line of the listing has no arrow.
    if (arrow == std::string::npos) continue;
    // The number stands between the arrow and the space before it. In "00:00 3 -> pipe:[9]" the
    // arrow is found at 7 and that space at 5, so one character is taken from position 6: "3". The
    // target begins four characters after the arrow's position.
    const std::string fd = line.substr(line.rfind(' ', arrow - 1) + 1, arrow - line.rfind(' ', arrow - 1) - 1);
    const bool pipe = line.compare(arrow + 4, 5, "pipe:") == 0;
    // Descriptor 2 is exempt because no error file was given: it is our own standard error, which
    // may well be a pipe when the tests run under another program.
    EXPECT_FALSE(pipe && fd != "2") << "descriptor " << fd << " is a pipe of ours";
  }
}

TEST(PosixProcessLauncher, ADetachedProgramOutlivesTheProgramThatStartedIt) {
  TempDir dir;
  const std::string program = write_program(
      dir, "prog", "echo $$ > pid\nwhile [ ! -e go ]; do sleep 0.02; done\necho survived > survived\n");
  const pid_t starter = ::fork();
  ASSERT_GE(starter, 0);
  // The child plays the program that starts a run and then ends. It leaves through _exit so that
  // it neither runs the test framework's clean-up nor flushes buffers copied from the parent, and
  // its exit status tells whether the launcher reported anything.
  if (starter == 0) {
    std::ostringstream errors;
    PosixProcessLauncher launcher(errors);
    launcher.start_detached({program, {}, dir.path(), "", dir.path() + "/out", ""});
    ::_exit(errors.str().empty() ? 0 : 1);
  }
  int status = 0;
  // Once this returns the starter is gone, so whatever is found running afterwards has outlived
  // it.
  ASSERT_EQ(::waitpid(starter, &status, 0), starter);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  ASSERT_TRUE(wait_for_file(dir.path() + "/pid"));
  const pid_t pid = std::stoi(read_file(dir.path() + "/pid"));
  // The script still waits for "go", so it must be present in /proc, under a parent that is
  // neither the starter nor this test.
  const ProcessState orphan = state_of(pid);
  EXPECT_NE(orphan.state, '?') << "the program ended with the one that started it";
  EXPECT_NE(orphan.state, 'Z');
  EXPECT_NE(orphan.parent, starter);
  EXPECT_NE(orphan.parent, ::getpid());
  dir.write("go", "");
  ASSERT_TRUE(wait_for_file(dir.path() + "/survived"));
}

TEST(PosixProcessLauncher, ADetachedStartTellsWhichProcessItStarted) {
  TempDir dir;
  const std::string program =
      write_program(dir, "prog", "echo $$ > pid\nwhile [ ! -e go ]; do sleep 0.02; done\necho done > done\n");
  std::ostringstream errors;
  PosixProcessLauncher launcher(errors);
  const auto started = launcher.start_detached({program, {}, dir.path(), "", dir.path() + "/out", ""});
  ASSERT_TRUE(started.has_value()) << errors.str();
  // The script holds on until "go", so its /proc entry can still be read below.
  ASSERT_TRUE(wait_for_file(dir.path() + "/pid"));
  // The program itself (the shell that runs it), not the middle process.
  EXPECT_EQ(started->pid, std::stoll(read_file(dir.path() + "/pid")));
  std::ifstream in("/proc/" + std::to_string(started->pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  // Start time is field 22 of the stat line. The text after the last ')' begins with field 3, the
  // state, so 20 reads leave field 22 in the variable. Pid and start time together name one
  // process even after the pid is used again.
  for (int n = 3; n <= 22; ++n) fields >> field;
  EXPECT_EQ(std::to_string(started->start_ticks), field);
  dir.write("go", "");
  ASSERT_TRUE(wait_for_file(dir.path() + "/done"));
}

TEST(PosixProcessLauncher, AWaitedRunTellsHowItEnded) {
  TempDir dir;
  struct Case {
    const char* body;
    ProcessEnd::Kind kind;
    int code;
  };
  const Case cases[] = {
      {"exit 0\n", ProcessEnd::Kind::exited, 0},
      {"exit 3\n", ProcessEnd::Kind::exited, 3},
      {"kill -KILL $$\n", ProcessEnd::Kind::signalled, SIGKILL},
      {"kill -SEGV $$\n", ProcessEnd::Kind::signalled, SIGSEGV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string program = write_program(dir, "prog", c.body);
    std::ostringstream errors;
    PosixProcessLauncher launcher(errors);
    // The meaning of code depends on kind: the exit status for exited, the signal number for
    // signalled. Neither a non-zero status nor a death by signal counts as a launch failure, so
    // the error stream stays empty.
    const ProcessEnd end = launcher.run_and_wait({program, {}, dir.path(), "", "", ""});
    EXPECT_EQ(end.kind, c.kind);
    EXPECT_EQ(end.code, c.code);
    // Stays 0 here because the signals in these cases hit the program and not us.
    EXPECT_EQ(end.interrupted_by, 0);
    EXPECT_EQ(errors.str(), "");
  }
}

// A hang-up or interrupt that reaches us while we wait ends the program too,
// and the wait then returns telling so; afterwards the signal is ours again.
TEST(PosixProcessLauncher, ASignalReceivedWhileWaitingIsPassedOnToTheProgram) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    // exec: the program itself is the one that sleeps, as `properties` would run.
    const std::string program = write_program(dir, "prog", "echo started > started\nexec sleep 30\n");
    std::ostringstream errors;
    PosixProcessLauncher launcher(errors);
    std::thread sender([&] {
      // The file appears only once the program runs, so the signal cannot arrive before the
      // launch. It goes to this whole process, whose default action would be to die if the
      // launcher did not catch it.
      if (wait_for_file(dir.path() + "/started")) ::kill(::getpid(), signal);
    });
    // Not passed on, the program would sleep its 30 s and exit 0.
    const ProcessEnd end = launcher.run_and_wait({program, {}, dir.path(), "", "", ""});
    // The thread uses dir and signal by reference, so it has to end before this round of the loop
    // does.
    sender.join();
    EXPECT_EQ(end.kind, ProcessEnd::Kind::signalled);
    EXPECT_EQ(end.code, signal);
    // Tells a run we were asked to stop from one that died of the same signal by itself, where
    // this would be 0.
    EXPECT_EQ(end.interrupted_by, signal);
    // With no new action given, sigaction just reports the current one. The default must be back,
    // or a later signal would no longer end this process.
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

// Given a file for standard error, a program writes there and never holds
// ours, which a reader at the other end of a pipe would wait on.
TEST(PosixProcessLauncher, AnErrorFileTakesTheProgramsStandardError) {
  for (bool detached : {false, true}) {
    SCOPED_TRACE(detached ? "detached" : "waited");
    TempDir dir;
    const std::string program =
        write_program(dir, "prog", "echo on stderr >&2\nreadlink /proc/$$/fd/2 > fd2\necho done > done\n");
    dir.write("err", "old content");
    std::ostringstream errors;
    PosixProcessLauncher launcher(errors);
    const ProcessStart start{program, {}, dir.path(), "", dir.path() + "/out", dir.path() + "/err"};
    {
      CapturedStandardError captured(dir.path() + "/our-stderr.txt");
      if (detached) {
        EXPECT_TRUE(launcher.start_detached(start).has_value());
        // Waits inside the capture, so that anything the detached program wrongly sent to our
        // standard error would still land in the file checked below.
        ASSERT_TRUE(wait_for_file(dir.path() + "/done"));
      } else {
        launcher.run_and_wait(start);
      }
    }
    // The old content is gone, so the error file is emptied on start like the output file.
    EXPECT_EQ(read_file(dir.path() + "/err"), "on stderr\n");
    EXPECT_EQ(read_file(dir.path() + "/fd2"), dir.path() + "/err\n");
    EXPECT_EQ(read_file(dir.path() + "/our-stderr.txt"), "");
    EXPECT_EQ(errors.str(), "");
  }
  TempDir dir;
  std::ostringstream errors;
  PosixProcessLauncher launcher(errors);
  const std::string program = write_program(dir, "prog", "exit 0\n");
  // The directory of the error file does not exist, and an error output that cannot be created
  // stops the start; the program is not run without it.
  EXPECT_FALSE(launcher.start_detached({program, {}, dir.path(), "", "", dir.path() + "/no/such/err"}).has_value());
  EXPECT_EQ(errors.str(), "cannot start " + program + ": cannot create its error output " + dir.path() +
                              "/no/such/err (No such file or directory)\n");
}

// The real wait: an opener that hands its page over and ends releases the
// next one at once; one that stays is waited for up to the limit only.
TEST(PosixProcessLauncher, WaitingForADetachedProgramEndsWhenItEndsOrAtTheLimit) {
  TempDir dir;
  std::ostringstream errors;
  PosixProcessLauncher launcher(errors);
  const std::string quick = dir.write("quick", "#!/bin/sh\nexit 0\n");
  const std::string staying = dir.write("staying", "#!/bin/sh\nexec sleep 30\n");
  std::filesystem::permissions(quick, std::filesystem::perms::owner_all);
  std::filesystem::permissions(staying, std::filesystem::perms::owner_all);
  const auto ended = launcher.start_detached({quick, {}, dir.path(), "", "", ""});
  ASSERT_TRUE(ended.has_value());
  // The 30 s are just a ceiling; the wait should return true as soon as the script is gone.
  EXPECT_TRUE(launcher.wait_for_end(*ended, std::chrono::seconds(30)));
  const auto stays = launcher.start_detached({staying, {}, dir.path(), "", "", ""});
  ASSERT_TRUE(stays.has_value());
  // The script sleeps for 30 s, so the limit of 100 ms passes first and the answer is false.
  EXPECT_FALSE(launcher.wait_for_end(*stays, std::chrono::milliseconds(100)));
  // Reaching the limit must leave the program alone. The start ticks go along with the pid so that
  // another process with a reused pid is not taken for it.
  EXPECT_TRUE(is_process_running(stays->pid, stays->start_ticks));
  ::kill(static_cast<pid_t>(stays->pid), SIGKILL);
  // The script replaced itself with sleep through exec, so the kill hit the very process being
  // waited for, and the same handle now yields true.
  EXPECT_TRUE(launcher.wait_for_end(*stays, std::chrono::seconds(30)));
  EXPECT_EQ(errors.str(), "");
}
