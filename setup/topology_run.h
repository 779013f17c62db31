#pragma once
// The topology run, judged by its output: the run has failed when it could
// not start, was ended by a signal, was interrupted while we waited, or left
// an output that does not hold everything the viewer reads from it. The run
// writes to a temporary name outside trho/ that becomes trho.out only once
// it has ended well and its whole output reads, so a run cut short (or
// orphaned by a set-up killed outright, still writing) is never reused nor
// copied half-way into a project. A failed output is moved aside to
// trho.out.failed. A run that exits non-zero with a whole output is kept,
// with one warning, as the program's exit codes say nothing documented.

#include <ostream>
#include <string>

#include "base/process_launcher.h"

namespace nerovix {

// Where a failed output goes: `output` with ".failed" added (an older one
// is replaced).
std::string failed_output_name(const std::string& output);

// Whether the existing output `output` can be reused. One the reader cannot
// read is moved aside, with one line on `notes` saying so, and the run is due
// again.
bool is_reusable_topology_output(const std::string& output, std::ostream& notes);

// Runs the topology analysis `start` (its output file is the topology
// output, trho.out) and waits for it, the output going meanwhile to a file
// of its own in `scratch_directory` (on the same file system, outside the
// run's working directory). A failed run is a Failure naming the run, how it
// ended and the last lines of its output, once that output is moved aside.
void run_topology_analysis(ProcessLauncher& launcher, const ProcessStart& start,
                           const std::string& scratch_directory, std::ostream& notes);

}  // namespace nerovix
