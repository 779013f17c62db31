#pragma once
// The Slurm launcher of map runs: one job array, one task per slice. The
// set-up writes PROJECT/map-runs.sbatch (a fixed script) and
// PROJECT/map-runs.list (for task N, line 2N+1 its slice directory and line
// 2N+2 the properties program), then submits with `sbatch --parsable`
// through the command runner. The script reads both paths by its task index
// as data; no path or name is ever part of shell code, so names with
// blanks, quotes or "$(...)" work literally. Task logs (standard error)
// go to PROJECT/map-run-logs/task-N.log, opened by the script itself, since
// Slurm reads "%" and "\" in a log's path as patterns.

#include <string>
#include <string_view>
#include <vector>

#include "base/command_runner.h"
#include "setup/map_run_launcher.h"

namespace nerovix {

inline constexpr std::string_view slurm_script_name = "map-runs.sbatch";
inline constexpr std::string_view slurm_list_name = "map-runs.list";
inline constexpr std::string_view slurm_log_directory = "map-run-logs";

// Options of sbatch given on the command line; empty ones are left to
// Slurm's defaults. Slurm itself checks them.
struct SlurmOptions {
  std::string partition;
  std::string time;
  std::string cpus_per_run;
  std::string mem_per_run;
  std::string account;
};

class SlurmMapRuns : public MapRunLauncher {
 public:
  SlurmMapRuns(CommandRunner& commands, SlurmOptions options) : commands_(commands), options_(std::move(options)) {}

  // Remembers the run; a path that the line-based list cannot hold (one
  // with a line break) is a Failure.
  SliceLaunch start(const MapRun& run) override;
  // Writes the script and the list, submits them; a submission that fails
  // is a Failure with Slurm's own message. No runs: nothing is submitted.
  std::vector<SliceLaunch> finish(const std::string& project) override;

 private:
  CommandRunner& commands_;
  SlurmOptions options_;
  std::vector<MapRun> runs_;
};

// The array task script, the same for every project.
std::string slurm_array_script();

// The arguments of sbatch for `task_count` tasks of `project`.
std::vector<std::string> sbatch_arguments(const SlurmOptions& options, std::size_t task_count,
                                          const std::string& project);

// The job id that `sbatch --parsable` printed ("1234" or "1234;cluster"),
// or the first number after "Submitted batch job", from the last line that
// holds one; a Failure when none does.
long long parse_sbatch_job_id(std::string_view output);

}  // namespace nerovix
