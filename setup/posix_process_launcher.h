#pragma once
// The real launcher: fork and exec, never a shell. The executable path is run
// directly; the input and output paths are taken relative to our working
// directory, before the child changes into its own. Standard error is shared
// unless the start names a file for it.
// A start that fails (the files, the working directory or the executable) is
// reported on standard error and the call returns as if the program had
// ended at once.

#include <ostream>

#include "base/process_launcher.h"

namespace nerovix {

class PosixProcessLauncher : public ProcessLauncher {
 public:
  // Start failures are reported on `errors`.
  explicit PosixProcessLauncher(std::ostream& errors);

  ProcessEnd run_and_wait(const ProcessStart& start) override;
  // A double fork: the program runs in a session of its own as a child of
  // init (or of the nearest subreaper), so it leaves no zombie behind and
  // outlives us. Only its standard streams are open in it.
  std::optional<StartedProcess> start_detached(const ProcessStart& start) override;
  // Not our child: /proc is asked every 20 ms.
  bool wait_for_end(const StartedProcess& started, std::chrono::milliseconds limit) override;

 private:
  std::ostream& errors_;
};

}  // namespace nerovix
