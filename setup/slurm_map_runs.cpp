#include "setup/slurm_map_runs.h"

#include <charconv>

#include "base/failure.h"
#include "base/text_lines.h"
#include "setup/workspace_files.h"

namespace nerovix {

namespace {

// The list of map runs holds one path a line.
void require_one_line(const std::string& path, std::string_view what) {
  refuse_line_ends(path, "cannot list the map runs for Slurm", what, "the list of map runs cannot hold");
}

}  // namespace

std::string slurm_array_script() {
  return R"(#!/bin/bash
# Map runs of nerovix-viewer, one Slurm array task per slice. The list named
# by the first argument holds, for task N, the slice directory on line 2N+1
# and the properties program on line 2N+2. Both are read as data, never
# spliced into code, so any name works literally.
set -u
mapfile -t entries < "$1" || exit 1
slice=${entries[2 * SLURM_ARRAY_TASK_ID]-}
properties=${entries[2 * SLURM_ARRAY_TASK_ID + 1]-}
if [[ -z $slice || -z $properties ]]; then
  echo "map-runs.sbatch: the list $1 has no entry for task $SLURM_ARRAY_TASK_ID" >&2
  exit 1
fi
cd -- "$slice" || exit 1
exec -- "$properties" < pl2d.inp > pl2d.out
)";
}

std::vector<std::string> sbatch_arguments(const SlurmOptions& options, std::size_t task_count,
                                          const std::string& project) {
  std::vector<std::string> arguments = {
      "--parsable",
      "--job-name=nerovix-maps",
      "--array=0-" + std::to_string(task_count - 1),
      // Relative to the job's working directory, the project: the project's
      // own path never meets Slurm's file name patterns.
      "--output=" + std::string(slurm_log_directory) + "/task-%a.log",
  };
  if (!options.partition.empty()) arguments.push_back("--partition=" + options.partition);
  if (!options.time.empty()) arguments.push_back("--time=" + options.time);
  if (!options.cpus_per_run.empty()) arguments.push_back("--cpus-per-task=" + options.cpus_per_run);
  if (!options.mem_per_run.empty()) arguments.push_back("--mem=" + options.mem_per_run);
  if (!options.account.empty()) arguments.push_back("--account=" + options.account);
  arguments.push_back(project + "/" + std::string(slurm_script_name));
  arguments.push_back(project + "/" + std::string(slurm_list_name));
  return arguments;
}

long long parse_sbatch_job_id(std::string_view output) {
  const std::string line(trimmed(output.substr(0, output.find('\n'))));
  const std::string_view id = std::string_view(line).substr(0, line.find(';'));
  long long job = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), job);
  if (id.empty() || error != std::errc() || end != id.data() + id.size() || job <= 0) {
    throw Failure("sbatch printed no job id but \"" + std::string(trimmed(output)) + "\"");
  }
  return job;
}

void SlurmMapRuns::start(const MapRun& run) {
  require_one_line(run.directory, "the slice directory");
  require_one_line(run.executable, "the program");
  runs_.push_back(run);
}

std::vector<SliceLaunch> SlurmMapRuns::finish(const std::string& project) {
  if (runs_.empty()) return {};
  std::string list;
  for (const auto& run : runs_) list += run.directory + "\n" + run.executable + "\n";
  write_text_file(project + "/" + std::string(slurm_script_name), slurm_array_script());
  write_text_file(project + "/" + std::string(slurm_list_name), list);
  create_directory(project + "/" + std::string(slurm_log_directory));

  CommandResult result;
  try {
    result = commands_.run("sbatch", sbatch_arguments(options_, runs_.size(), project), project);
  } catch (const Failure& failure) {
    throw Failure(std::string("cannot submit the map runs to Slurm: ") + failure.what());
  }
  if (result.exit_status != 0) {
    throw Failure("cannot submit the map runs to Slurm (sbatch ended with status " +
                  std::to_string(result.exit_status) + "): " + what_it_said(result));
  }
  const long long job = parse_sbatch_job_id(result.output);

  std::vector<SliceLaunch> launches;
  for (std::size_t task = 0; task < runs_.size(); ++task) {
    SliceLaunch launch;
    launch.slice = runs_[task].slice;
    launch.kind = SliceLaunch::Kind::slurm;
    launch.job = job;
    launch.task = static_cast<long long>(task);
    launches.push_back(launch);
  }
  return launches;
}

}  // namespace nerovix
