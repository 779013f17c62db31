#pragma once
// The files a viewing run writes, checked all together before the first is
// written: each must be writable where it goes (its directory there and
// writable, the target no device or directory), none may be a file the run
// reads (by device and inode, links followed), and no two may be the same
// file. So a run that cannot write all it was asked for writes nothing, and
// no output ever replaces an input.

#include <string>
#include <vector>

#include "run/viewing_stages.h"

namespace nerovix {

struct RunTarget {
  std::string asked_by;  // what the user gave for it: "--cube", "--html"
  std::string file;
};

// What the run reads: files, and project directories, whose slice and
// topology directories hold what it reads.
struct RunInputs {
  std::vector<std::string> files{};
  std::vector<std::string> projects{};
};

// The files for other tools that `services` asks for (--cube, --chgcar,
// --png, --xsf, --vti, --glb, --profile, --contour, --nci-plot), as given.
std::vector<RunTarget> export_targets(const ViewingServices& services);

// The files `services` reads beside the project or volume file shown
// (--add, --basins-from, --colour-by).
std::vector<std::string> files_also_read(const ViewingServices& services);

// Throws a Failure (exit status 1) for a target that cannot be written, and
// a UsageError (exit status 2) for one that is an input or another target.
void check_run_targets(const std::vector<RunTarget>& targets, const RunInputs& inputs);

}  // namespace nerovix
