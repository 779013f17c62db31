/*
 * Starts a program without a shell, waits for it, and returns its exit status with everything it
 * wrote. Output goes to files in a temporary directory rather than pipes, so a program that writes
 * a lot to both streams cannot block on a full pipe. The argument and environment arrays only
 * point into the caller's strings, which have to stay unchanged until the spawn returns.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "support/temp_dir.h"

extern char** environ;

namespace nerovix::testing {

ProgramResult run_program(const std::string& executable, const std::vector<std::string>& arguments,
                          const std::string& working_directory, const std::vector<std::string>& environment) {
  TempDir capture;
  const std::string out_file = capture.path() + "/out";
  const std::string err_file = capture.path() + "/err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its input sees the end at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!working_directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  std::vector<char*> envp;
  for (const auto& entry : environment) {
    // An entry without "=" is not passed on, but it still matches below, so a bare name removes
    // that variable.
    if (entry.find('=') != std::string::npos) envp.push_back(const_cast<char*>(entry.c_str()));
  }
  for (char** ours = environ; *ours != nullptr; ++ours) {
    const std::string_view name(*ours, std::strcspn(*ours, "="));
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& entry) {
      // The character after the name decides: "PATH=/x" replaces PATH, while "PATHS=/x" shares the
      // prefix but leaves it alone.
      const bool named = entry.compare(0, name.size(), name) == 0;
      return named && (entry.size() == name.size() || entry[name.size()] == '=');
    });
    if (!replaced) envp.push_back(*ours);
  }
  envp.push_back(nullptr);

  // The program starts with the default signal dispositions and an empty
  // mask, as a shell starts it, whatever this test process changed.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Ignored signals stay ignored across exec, such as SIGXFSZ while a FileSizeLimit lives.
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Without these flags the mask and the default set would have no effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) throw std::runtime_error("cannot start " + executable);

  int status = 0;
  // Retried when a signal interrupts it; otherwise the untouched status of 0 would read as
  // success.
  while (waitpid(pid, &status, 0) < 0) {
  }
  ProgramResult result;
  // Death by a signal is reported as a shell does: signal 9 gives 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_file);
  result.err = read_file(err_file);
  return result;
}

std::string viewer_program() { return NEROVIX_BINARY_DIR "/nerovix-viewer"; }

}  // namespace nerovix::testing
