/*
 * Submits the map runs of a set-up as one Slurm job array. start() only gathers the runs; finish()
 * writes the batch script and the list of runs, makes the log directory, calls sbatch once and
 * reads the job id from its output. A run's position in runs_ ties everything together: it sets
 * the run's two lines in the list, its array task index and the task recorded for its slice.
 * Failures of the submission leave as a LaunchFailure carrying a state for every slice.
 */
#include "setup/slurm_map_runs.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/failure.h"
#include "base/text_lines.h"
#include "setup/workspace_files.h"

namespace nerovix {

namespace {

// The list of map runs holds one path a line.
void require_one_line(const std::string& path, std::string_view what) {
  // The script finds entries by line number, so a line end inside one path would shift the entries
  // of every later task.
  refuse_line_ends(path, "cannot list the map runs for Slurm", what, "the list of map runs cannot hold");
}

}  // namespace

std::string slurm_array_script() {
  return R"(#!/bin/bash
# Map runs of nerovix-viewer, one Slurm array task per slice. The list named
# by the first argument holds, for task N, the slice directory on line 2N+1
# and the properties program on line 2N+2. Both are read as data, never
# spliced into code, so any name works literally. The task's log goes into
# the directory named by the second argument, opened here: Slurm would read
# a "%" or "\" in its path as a file name pattern.
set -u
exec 2> "$2/task-$SLURM_ARRAY_TASK_ID.log" || exit 1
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

// Needs at least one task: four give "--array=0-3", while zero would wrap round in the unsigned
// subtraction. finish() returns early when there are no runs.
std::vector<std::string> sbatch_arguments(const SlurmOptions& options, std::size_t task_count,
                                          const std::string& project) {
  std::vector<std::string> arguments = {
      "--parsable",
      "--job-name=nerovix-maps",
      "--array=0-" + std::to_string(task_count - 1),
      // Slurm applies its file name patterns to the whole path of a log,
      // the job's working directory included; the script opens its own.
      "--output=/dev/null",
  };
  if (!options.partition.empty()) arguments.push_back("--partition=" + options.partition);
  if (!options.time.empty()) arguments.push_back("--time=" + options.time);
  if (!options.cpus_per_run.empty()) arguments.push_back("--cpus-per-task=" + options.cpus_per_run);
  if (!options.mem_per_run.empty()) arguments.push_back("--mem=" + options.mem_per_run);
  if (!options.account.empty()) arguments.push_back("--account=" + options.account);
  // sbatch hands whatever follows the script's path to the script, so options must come before it,
  // and the list and the log directory must follow in this order as its $1 and $2.
  arguments.push_back(project + "/" + std::string(slurm_script_name));
  arguments.push_back(project + "/" + std::string(slurm_list_name));
  arguments.push_back(project + "/" + std::string(slurm_log_directory));
  return arguments;
}

namespace {

constexpr std::string_view submitted_words = "Submitted batch job";

// "1234" or "1234;cluster", or a line holding "Submitted batch job 1234"
// (what sbatch says without --parsable, which a site's wrapper may drop):
// the job id; nothing for any other line.
std::optional<long long> job_id_of_line(std::string_view text) {
  std::string line(trimmed(text));
  if (const auto words = line.find(submitted_words); words != std::string::npos) {
    const std::string after(trimmed(std::string_view(line).substr(words + submitted_words.size())));
    // Keeps the leading digits only, so "Submitted batch job 1234 on cluster x" leaves "1234".
    line = after.substr(0, after.find_first_not_of("0123456789"));
  }
  const std::string_view id = std::string_view(line).substr(0, line.find(';'));
  long long job = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), job);
  // The digits must fill the whole text up to the semicolon, so a notice that merely starts with a
  // number is not taken for an id.
  if (id.empty() || error != std::errc() || end != id.data() + id.size() || job <= 0 || id.front() == '+') {
    return std::nullopt;
  }
  return job;
}

}  // namespace

long long parse_sbatch_job_id(std::string_view output) {
  // The id is the last line that holds one: notices such as "Job charged
  // to account chem" may come first.
  std::optional<long long> job;
  std::size_t begin = 0;
  while (begin < output.size()) {
    // A last line without a line feed ends at the end of the output.
    const std::size_t end = std::min(output.find('\n', begin), output.size());
    if (const auto id = job_id_of_line(output.substr(begin, end - begin))) job = id;
    begin = end + 1;
  }
  if (!job) throw Failure("sbatch printed no job id but \"" + std::string(trimmed(output)) + "\"");
  return *job;
}

SliceLaunch SlurmMapRuns::start(const MapRun& run) {
  // Both paths are checked before the run is kept, so a refused one never reaches the list.
  require_one_line(run.directory, "the slice directory");
  require_one_line(run.executable, "the program");
  runs_.push_back(run);
  SliceLaunch launch;
  launch.slice = run.slice;
  launch.kind = SliceLaunch::Kind::starting;
  return launch;
}

std::vector<SliceLaunch> SlurmMapRuns::finish(const std::string& project) {
  if (runs_.empty()) return {};
  const auto every_slice = [&](SliceLaunch::Kind kind) {
    std::vector<SliceLaunch> launches;
    for (const auto& run : runs_) launches.push_back({run.slice, kind, 0, 0, 0, 0});
    return launches;
  };
  std::string list;
  for (const auto& run : runs_) list += run.directory + "\n" + run.executable + "\n";
  write_text_file(project + "/" + std::string(slurm_script_name), slurm_array_script());
  write_text_file(project + "/" + std::string(slurm_list_name), list);
  // The log directory must exist before sbatch is called: a task may start at once, and the script
  // stops if it cannot open its log there.
  create_directory(project + "/" + std::string(slurm_log_directory));

  CommandResult result;
  try {
    result = commands_.run("sbatch", sbatch_arguments(options_, runs_.size(), project), project);
  } catch (const Failure& failure) {
    throw LaunchFailure(std::string("cannot submit the map runs to Slurm: ") + failure.what(),
                        every_slice(SliceLaunch::Kind::not_started));
  }
  // A refusal by sbatch records every slice as not started, unlike an unreadable answer after a
  // successful exit.
  if (result.exit_status != 0) {
    throw LaunchFailure("cannot submit the map runs to Slurm (sbatch ended with status " +
                            std::to_string(result.exit_status) + "): " + what_it_said(result),
                        every_slice(SliceLaunch::Kind::not_started));
  }
  long long job = 0;
  try {
    job = parse_sbatch_job_id(result.output);
  } catch (const Failure& failure) {
    // sbatch said it submitted: the array may well be queued. The record says
    // its state is unknown, so that nobody submits it again unknowingly.
    throw LaunchFailure(failure.what(), every_slice(SliceLaunch::Kind::slurm_unknown));
  }

  std::vector<SliceLaunch> launches;
  for (std::size_t task = 0; task < runs_.size(); ++task) {
    SliceLaunch launch;
    launch.slice = runs_[task].slice;
    launch.kind = SliceLaunch::Kind::slurm;
    launch.job = job;
    // Equals the index the script sees, as the list was written in the order of runs_ and the
    // array counts from 0.
    launch.task = static_cast<long long>(task);
    launches.push_back(launch);
  }
  return launches;
}

}  // namespace nerovix
