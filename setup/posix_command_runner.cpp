/*
 * Runs a program to its end and returns its exit status with all that was captured from its
 * standard output and error. run spawns the child on the write ends of two pipes, collect drains
 * the read ends, and only then is the child waited for. Waiting first could block both sides, the
 * child on a full pipe and this process on the child.
 */
#include "setup/posix_command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/failure.h"
#include "setup/standard_streams.h"

extern char** environ;

namespace nerovix {

namespace {

// A pipe whose ends sit above the standard streams (see standard_streams.h).
class CapturePipe {
 public:
  CapturePipe() {
    int fds[2];
    // On failure both ends stay at -1, which ok() reports.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_ = above_standard_streams(fds[0]);
    write_ = above_standard_streams(fds[1]);
  }
  ~CapturePipe() {
    close_read();
    close_write();
  }
  CapturePipe(const CapturePipe&) = delete;
  CapturePipe& operator=(const CapturePipe&) = delete;

  bool ok() const { return read_ >= 0 && write_ >= 0; }
  int read_end() const { return read_; }
  int write_end() const { return write_; }
  void close_read() {
    if (read_ >= 0) ::close(read_);
    // Makes a second close do nothing; by then the number may belong to another open file.
    read_ = -1;
  }
  void close_write() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

// Ties the destroy call to the scope, so it also happens when run throws.
class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

[[noreturn]] void fail(const std::string& program, const std::string& why, int error) {
  throw Failure("cannot run " + program + ": " + why + " (" + std::strerror(error) + ")");
}

// Reads both pipes until both are closed; a command that fills one while we
// wait on the other would otherwise stall.
void collect(CapturePipe& out, CapturePipe& err, CommandResult& result) {
  pollfd fds[2] = {{out.read_end(), POLLIN, 0}, {err.read_end(), POLLIN, 0}};
  std::string* into[2] = {&result.output, &result.errors};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Events other than POLLIN count too: a closed write end may show as POLLHUP alone, and the
      // read then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll passes over negative descriptors. The pipe object still owns the real one and
        // closes it.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

CommandResult PosixCommandRunner::run(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::string& working_directory) {
  CapturePipe out;
  CapturePipe err;
  if (!out.ok() || !err.ok()) fail(program, "cannot create a pipe", errno);

  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), out.write_end(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), err.write_end(), STDERR_FILENO);
  // With no directory given, the child stays in ours.
  if (!working_directory.empty()) ::posix_spawn_file_actions_addchdir_np(actions.get(), working_directory.c_str());
  ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);

  // The command gets the default signal dispositions and an empty mask, as
  // it would from a shell.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // By convention the first entry is the program name, and a null pointer must end the list. The
  // entries point into the caller's strings, which outlive the spawn call.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // The error comes back as the return value, not in errno. A name without a slash is looked up in
  // PATH.
  const int error = ::posix_spawnp(&pid, program.c_str(), actions.get(), &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    fail(program, working_directory.empty() ? "cannot start it" : "cannot start it in " + working_directory, error);
  }
  // While this process holds a write end, the pipes never reach end of file and collect would not
  // return.
  out.close_write();
  err.close_write();

  CommandResult result;
  collect(out, err, result);
  int status = 0;
  // Tries again when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is reported as a shell does it: signal 9 gives 128 + 9 = 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace nerovix
