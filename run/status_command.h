#pragma once
// `nerovix-viewer status PROJECT_DIR [--wait]`: the state of every map run
// of a project. Progress goes to standard error: on a terminal a bar redrawn
// in place, otherwise one plain line per change, so that logs stay readable.
// Then a summary on standard output: every slice not done, with what its
// files lack and the last lines of its output, and the counts.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "base/command_runner.h"
#include "run/map_run_status.h"

namespace nerovix {

struct StatusOptions {
  bool wait = false;  // poll until every run has ended
  // How often runs are asked again while waiting; unset: half a second for
  // local runs, 3 s when Slurm is asked (its controller serves many).
  std::optional<std::chrono::milliseconds> poll;
  std::chrono::milliseconds redraw{1000};  // of the bar on a terminal
};

// Returns the exit status: 0 every run done, 1 any failed, 3 some still
// waiting or running. A project that cannot be judged (no such directory, an
// unreadable record, Slurm not answering) passes as a Failure.
int run_status(const std::string& project, CommandRunner& slurm, const StatusOptions& options, std::ostream& out,
               std::ostream& progress, bool terminal);

// "17/21 slices done, 0 failed, 3 running, 1 waiting, 3:12 elapsed, about 0:45
// left", led by a bar when `bar`; the times only when `elapsed_seconds` is known.
std::string progress_text(const StateCounts& counts, std::optional<double> elapsed_seconds, bool bar);

}  // namespace nerovix
