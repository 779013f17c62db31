/*
 * Starts programs by fork and exec, and either waits for their end or leaves them detached. Both
 * ways share one path: PreparedStart builds the argument array and opens the stream files before
 * the fork, the child rewires itself and calls execv, and a ReportPipe tells the launcher whether
 * that worked. The pipe closes on exec, so end of file without a report means success, while a
 * ChildReport names the failed step and its errno. Waiting also forwards signals through file-wide
 * variables shared with the handler.
 */
#include "setup/posix_process_launcher.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "setup/process_identity.h"
#include "setup/standard_streams.h"

namespace nerovix {

namespace {

// Where a child failed, sent back to the launcher through a pipe.
// `started` is no failure: the middle process of a detached start sends it
// with the program's pid in place of the error.
enum class ChildStep : int { none, fork, session, input, output, errors, directory, exec, started };

// Travels through the pipe as raw bytes in one write. It is far smaller than PIPE_BUF, so two
// processes writing to the same pipe cannot mix their reports.
struct ChildReport {
  ChildStep step = ChildStep::none;
  int error = 0;
};

// Everything the child needs, prepared before the fork: after it only
// async-signal-safe calls are allowed, since the program may have threads.
class PreparedStart {
 public:
  // The argument array only points into `start`, which must therefore outlive this object. The
  // executable doubles as argv[0], and the null pointer ends the array for execv.
  explicit PreparedStart(const ProcessStart& start) : start_(start) {
    argv_.push_back(const_cast<char*>(start_.executable.c_str()));
    for (const auto& argument : start_.arguments) argv_.push_back(const_cast<char*>(argument.c_str()));
    argv_.push_back(nullptr);
    rlimit limit{};
    descriptor_limit_ = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? static_cast<int>(limit.rlim_cur)
                            : 65536;
  }

  ~PreparedStart() {
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
    if (errors_ >= 0) ::close(errors_);
  }

  // Opens the standard streams here, so the output exists (empty) even when
  // the start fails later on.
  ChildReport open_streams() {
    const std::string& out = start_.output_file.empty() ? null_device : start_.output_file;
    // The output is opened before the input, so a missing input file still leaves an empty output.
    // dup2 later overwrites descriptors 0 to 2, which is why no file may stay on one of them.
    output_ = above_standard_streams(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (output_ < 0) return {ChildStep::output, errno};
    const std::string& in = start_.input_file.empty() ? null_device : start_.input_file;
    input_ = above_standard_streams(::open(in.c_str(), O_RDONLY | O_CLOEXEC));
    if (input_ < 0) return {ChildStep::input, errno};
    if (!start_.error_file.empty()) {
      errors_ = above_standard_streams(::open(start_.error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
      if (errors_ < 0) return {ChildStep::errors, errno};
    }
    return {};
  }

  // In the child: streams, directory, descriptors, signals, then the program.
  [[noreturn]] void exec(int report_fd) const {
    // dup2 clears close-on-exec on the copy, so descriptors 0 to 2 survive execv while the
    // originals close.
    if (::dup2(input_, STDIN_FILENO) < 0) report(report_fd, ChildStep::input);
    if (::dup2(output_, STDOUT_FILENO) < 0) report(report_fd, ChildStep::output);
    if (errors_ >= 0 && ::dup2(errors_, STDERR_FILENO) < 0) report(report_fd, ChildStep::errors);
    if (!start_.working_directory.empty() && ::chdir(start_.working_directory.c_str()) != 0) {
      report(report_fd, ChildStep::directory);
    }
    // Marks rather than closes, because the report pipe must stay writable until execv succeeds.
    close_on_exec_from(3);
    // The signal mask and ignored signals survive execv; without this reset the program would
    // inherit what our process blocks or ignores.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);
    ::sigaction(SIGCHLD, &default_action, nullptr);
    ::sigaction(SIGXFSZ, &default_action, nullptr);
    for (int passed_on : {SIGINT, SIGHUP, SIGTERM}) ::sigaction(passed_on, &default_action, nullptr);
    ::execv(argv_[0], argv_.data());
    report(report_fd, ChildStep::exec);
  }

  // The default argument is evaluated at the call, so it picks up the errno of the step that just
  // failed. _exit skips exit handlers and the flushing of buffers copied from the parent.
  [[noreturn]] static void report(int report_fd, ChildStep step, int error = errno) {
    const ChildReport message{step, error};
    [[maybe_unused]] const ssize_t ignored = ::write(report_fd, &message, sizeof message);
    ::_exit(127);
  }

 private:
  // Every descriptor of ours from `first` on closes when the program starts.
  void close_on_exec_from(int first) const {
    // Where the kernel refuses the single call, the loop tries each number; F_GETFD fails for
    // those not open.
    if (::syscall(SYS_close_range, first, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    for (int fd = first; fd < descriptor_limit_; ++fd) {
      const int flags = ::fcntl(fd, F_GETFD);
      if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
  }

  static inline const std::string null_device = "/dev/null";
  const ProcessStart& start_;
  std::vector<char*> argv_;
  int descriptor_limit_ = 0;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
};

std::string step_text(ChildStep step, const ProcessStart& start) {
  switch (step) {
    case ChildStep::fork: return "cannot create a process";
    case ChildStep::session: return "cannot give it a session of its own";
    case ChildStep::input: return "cannot open its input " + (start.input_file.empty() ? "/dev/null" : start.input_file);
    case ChildStep::output:
      return "cannot create its output " + (start.output_file.empty() ? "/dev/null" : start.output_file);
    case ChildStep::errors: return "cannot create its error output " + start.error_file;
    case ChildStep::directory: return "cannot change into its working directory " + start.working_directory;
    case ChildStep::exec: return "cannot run it";
    case ChildStep::none:
    case ChildStep::started: break;
  }
  return "";
}

std::string failure_text(const ProcessStart& start, const ChildReport& failure) {
  return "cannot start " + start.executable + ": " + step_text(failure.step, start) + " (" +
         std::strerror(failure.error) + ")";
}

void report_failure(std::ostream& errors, const ProcessStart& start, const ChildReport& failure) {
  errors << failure_text(start, failure) << "\n";
  errors.flush();
}

ProcessEnd not_started(std::ostream& errors, const ProcessStart& start, const ChildReport& failure) {
  report_failure(errors, start, failure);
  ProcessEnd end;
  end.kind = ProcessEnd::Kind::not_started;
  end.start_failure = failure_text(start, failure);
  return end;
}

// The report a child sent before exec, or none when the pipe closed on exec.
ChildReport read_report(int fd) {
  // Reads on until a whole report is there, since read may return fewer bytes or be interrupted.
  // End of file before that gives step none.
  ChildReport report;
  char* into = reinterpret_cast<char*>(&report);
  std::size_t got = 0;
  while (got < sizeof report) {
    const ssize_t n = ::read(fd, into + got, sizeof report - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got == sizeof report ? report : ChildReport{};
}

// The forwarding handlers are installed without SA_RESTART, so a signal interrupts waitpid and the
// call is repeated.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// While we wait for a program, an interrupt, hang-up or termination signal
// is passed on to it, so that it ends with us and we see how it ended.
constexpr int passed_on_signals[] = {SIGINT, SIGHUP, SIGTERM};
volatile sig_atomic_t waited_child = 0;
volatile sig_atomic_t received_signal = 0;

// Uses only kill, which is async-signal-safe. The check for a positive pid matters because kill
// with pid 0 would signal our whole process group.
extern "C" void pass_on_signal(int signal) {
  received_signal = signal;
  if (waited_child > 0) ::kill(static_cast<pid_t>(waited_child), signal);
}

// Installs the forwarding handlers for its lifetime, then puts the previous ones back. The state
// is file-wide, so only one object may exist at a time.
class SignalsPassedOn {
 public:
  SignalsPassedOn() {
    received_signal = 0;
    struct sigaction action {};
    action.sa_handler = pass_on_signal;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(passed_on_signals); ++i) {
      ::sigaction(passed_on_signals[i], &action, &previous_[i]);
    }
  }
  ~SignalsPassedOn() {
    // Cleared before the old handlers return, so a signal arriving in between is not sent to a pid
    // that is no longer our child.
    waited_child = 0;
    for (std::size_t i = 0; i < std::size(passed_on_signals); ++i) {
      ::sigaction(passed_on_signals[i], &previous_[i], nullptr);
    }
  }
  SignalsPassedOn(const SignalsPassedOn&) = delete;
  SignalsPassedOn& operator=(const SignalsPassedOn&) = delete;

  // Once the child exists: a signal that came before it did is passed on now.
  void watch(pid_t child) {
    // The pid is stored before the check: a signal arriving between the two lines may be sent
    // twice but is not lost, while the opposite order could miss it.
    waited_child = child;
    if (received_signal != 0) ::kill(child, received_signal);
  }
  int received() const { return received_signal; }

 private:
  struct sigaction previous_[std::size(passed_on_signals)] {};
};

class ReportPipe {
 public:
  ReportPipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) {
      fds_[0] = fds_[1] = -1;
      return;
    }
    fds_[0] = above_standard_streams(fds_[0]);
    fds_[1] = above_standard_streams(fds_[1]);
    if (fds_[0] < 0 || fds_[1] < 0) {
      // Closing may change errno, which the caller reads after ok() to explain the failure, so it
      // is saved and put back.
      const int error = errno;
      close_write();
      if (fds_[0] >= 0) ::close(fds_[0]);
      fds_[0] = -1;
      errno = error;
    }
  }
  ~ReportPipe() {
    close_write();
    if (fds_[0] >= 0) ::close(fds_[0]);
  }
  bool ok() const { return fds_[0] >= 0; }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void close_write() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

}  // namespace

PosixProcessLauncher::PosixProcessLauncher(std::ostream& errors) : errors_(errors) {}

ProcessEnd PosixProcessLauncher::run_and_wait(const ProcessStart& start) {
  PreparedStart prepared(start);
  if (const auto failure = prepared.open_streams(); failure.step != ChildStep::none) {
    return not_started(errors_, start, failure);
  }
  ReportPipe pipe;
  if (!pipe.ok()) return not_started(errors_, start, {ChildStep::fork, errno});
  SignalsPassedOn signals;
  const pid_t child = ::fork();
  if (child < 0) return not_started(errors_, start, {ChildStep::fork, errno});
  if (child == 0) prepared.exec(pipe.write_end());
  signals.watch(child);
  // Our copy of the write end must go first, or read_report would never see end of file.
  pipe.close_write();
  const ChildReport report = read_report(pipe.read_end());
  const int status = wait_for(child);
  // The child is reaped before this check, so a failed start leaves no zombie. The report decides,
  // not the exit status, because a program may itself end with 127.
  if (report.step != ChildStep::none) return not_started(errors_, start, report);
  ProcessEnd end;
  if (WIFSIGNALED(status)) {
    end.kind = ProcessEnd::Kind::signalled;
    end.code = WTERMSIG(status);
  } else {
    end.code = WEXITSTATUS(status);
  }
  end.interrupted_by = signals.received();
  return end;
}

std::optional<StartedProcess> PosixProcessLauncher::start_detached(const ProcessStart& start) {
  PreparedStart prepared(start);
  if (const auto failure = prepared.open_streams(); failure.step != ChildStep::none) {
    report_failure(errors_, start, failure);
    return std::nullopt;
  }
  ReportPipe pipe;
  if (!pipe.ok()) {
    report_failure(errors_, start, {ChildStep::fork, errno});
    return std::nullopt;
  }
  const pid_t middle = ::fork();
  if (middle < 0) {
    report_failure(errors_, start, {ChildStep::fork, errno});
    return std::nullopt;
  }
  if (middle == 0) {
    // The middle process becomes the session leader and the program does not, so opening a
    // terminal cannot make it the program's controlling terminal.
    if (::setsid() < 0) PreparedStart::report(pipe.write_end(), ChildStep::session);
    const pid_t program = ::fork();
    if (program < 0) PreparedStart::report(pipe.write_end(), ChildStep::fork);
    if (program == 0) prepared.exec(pipe.write_end());
    // The pid travels in the error field; the launcher is not the program's parent and gets the
    // pid only this way.
    const ChildReport started{ChildStep::started, program};
    [[maybe_unused]] const ssize_t ignored = ::write(pipe.write_end(), &started, sizeof started);
    ::_exit(0);
  }
  pipe.close_write();
  // The middle process ends at once; waiting for it leaves no zombie, and the
  // pipe stays open until the program has started or failed to. The pid and
  // a failure of the program may come in either order.
  wait_for(middle);
  ChildReport failure;
  pid_t program = 0;
  // Ends when both the middle process and the program have dropped their write ends. A failed exec
  // yields two reports, the pid and the failure, and the failure wins below.
  for (ChildReport report = read_report(pipe.read_end()); report.step != ChildStep::none;
       report = read_report(pipe.read_end())) {
    if (report.step == ChildStep::started) {
      program = report.error;
    } else {
      failure = report;
    }
  }
  if (failure.step != ChildStep::none) {
    report_failure(errors_, start, failure);
    return std::nullopt;
  }
  if (program <= 0) return std::nullopt;
  // A program that has already ended may give no start time; the 0 stored then makes wait_for_end
  // count it as ended.
  return StartedProcess{program, process_start_ticks(program).value_or(0)};
}

bool PosixProcessLauncher::wait_for_end(const StartedProcess& started, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Checked before the deadline, so a limit of 0 still asks once.
  while (is_process_running(started.pid, started.start_ticks)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace nerovix
