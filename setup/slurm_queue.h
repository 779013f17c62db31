#pragma once
// Asking Slurm how the tasks of a map run array stand: squeue for the tasks
// still in the controller's memory (ended ones stay there for a few minutes,
// MinJobAge), then sacct, when accounting is on, for the others. A task
// neither knows has left Slurm's view; its files then tell how it ended.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_runner.h"

namespace nerovix {

struct SlurmTaskState {
  enum class Phase { waiting, running, ended };
  Phase phase = Phase::ended;
  std::string state;  // Slurm's own word: PENDING, RUNNING, TIMEOUT, ...

  friend bool operator==(const SlurmTaskState&, const SlurmTaskState&) = default;
};

// The tasks of array job `job` that Slurm knows, by task index. A squeue
// that fails for another reason than a job it no longer knows is a Failure
// with Slurm's message; sacct failing only means accounting is off.
std::map<long long, SlurmTaskState> query_slurm_tasks(CommandRunner& commands, long long job,
                                                      const std::vector<long long>& tasks);

// Waiting in the queue, holding resources, or ended; a word Slurm may add
// later counts as running, so that no run is judged before it has ended.
SlurmTaskState::Phase slurm_phase_of(std::string_view state);

// Lines "TASK|STATE" of `squeue --format=%K|%T`; a pending array shows its
// tasks as one range, such as "[4-9%2]" or "[1,3,5-7]", each task of which
// has that state.
std::map<long long, std::string> parse_squeue_tasks(std::string_view output);

// No range names more tasks than this (Slurm's own array limit is far below).
inline constexpr std::size_t max_expanded_tasks = 100000;

// The tasks of "7", "4-9", "[4-9%2]" or "[1,3,5-7]"; nothing for any other
// text or a range of more than `max_expanded_tasks`.
std::optional<std::vector<long long>> expand_task_range(std::string_view text);

// Lines "JOB_TASK|STATE" of `sacct --parsable2 --format=JobID,State` for
// `job`; lines of other jobs and of task ranges ("1234_[2-5]") are skipped.
std::map<long long, std::string> parse_sacct_tasks(std::string_view output, long long job);

}  // namespace nerovix
