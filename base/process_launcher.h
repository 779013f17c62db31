#pragma once
// Starting outside programs, never through a shell: an executable path, its
// arguments, a working directory and files for standard input and output.
// The real launcher lives in setup/; tests pass fakes that record the calls.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace nerovix {

struct ProcessStart {
  std::string executable;              // full path, run directly
  std::vector<std::string> arguments;  // after the program name
  std::string working_directory;       // empty: ours
  std::string input_file;              // empty: /dev/null
  std::string output_file;             // created or emptied first; empty: /dev/null
  std::string error_file;              // standard error, created or emptied first; empty: ours, shared
};

// A started program as the run record keeps it: its pid, and its start time
// in the system's clock ticks since boot, so a pid taken over later by
// another program is not mistaken for it (0 when the program had ended
// before it could be read).
struct StartedProcess {
  long long pid = 0;
  unsigned long long start_ticks = 0;
};

// How a waited-for program ended.
struct ProcessEnd {
  enum class Kind { not_started, exited, signalled };
  Kind kind = Kind::exited;
  int code = 0;                // exited: the exit status; signalled: the signal
  int interrupted_by = 0;      // a signal we received while waiting (passed on to the program); 0: none
  std::string start_failure;   // not_started: why, as reported on standard error
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts the program and waits for it to end. A start that fails is
  // reported on standard error. An interrupt, hang-up or termination signal
  // received while waiting is passed on to the program, waited for, and told
  // in the result.
  virtual ProcessEnd run_and_wait(const ProcessStart& start) = 0;
  // Starts the program in the background and keeps no handle on it: no zombie
  // is left behind and it outlives this program. Nothing when the start
  // failed (reported on standard error).
  virtual std::optional<StartedProcess> start_detached(const ProcessStart& start) = 0;
  // Waits until a program started detached has ended, or `limit` has
  // passed, whichever comes first. True when it has ended.
  virtual bool wait_for_end(const StartedProcess& started, std::chrono::milliseconds limit) = 0;
};

}  // namespace nerovix
