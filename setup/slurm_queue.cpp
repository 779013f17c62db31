/*
 * Turns what two Slurm commands print into one map from task index to phase and state word.
 * query_slurm_tasks asks squeue first and turns to sacct when a wanted task is absent from that
 * answer. The two parsers give maps of bare state words, which are merged before slurm_phase_of
 * sorts the words into phases. A line that does not parse is skipped rather than reported, so a
 * malformed line shows up as a task absent from the result. Nothing is remembered between calls.
 */
#include "setup/slurm_queue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "base/failure.h"
#include "base/text_lines.h"

namespace nerovix {

namespace {

// The whole text must be one number of at least zero: from_chars stops at the first foreign
// character, so "12a" ends early and is refused, as are a leading blank or "+" and a number too
// big for long long.
std::optional<long long> index_of(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The first word of a state ("CANCELLED by 0" is CANCELLED).
std::string state_word(std::string_view text) {
  const auto fields = split_fields(text);
  return fields.empty() ? std::string() : std::string(fields[0]);
}

}  // namespace

SlurmTaskState::Phase slurm_phase_of(std::string_view state) {
  constexpr std::array<std::string_view, 6> waiting = {"PENDING",      "REQUEUED",      "REQUEUE_FED",
                                                       "REQUEUE_HOLD", "RESV_DEL_HOLD", "SPECIAL_EXIT"};
  constexpr std::array<std::string_view, 10> ended = {"COMPLETED",     "FAILED",    "CANCELLED", "TIMEOUT",
                                                      "NODE_FAIL",     "PREEMPTED", "BOOT_FAIL", "DEADLINE",
                                                      "OUT_OF_MEMORY", "REVOKED"};
  for (auto word : waiting) {
    if (state == word) return SlurmTaskState::Phase::waiting;
  }
  for (auto word : ended) {
    if (state == word) return SlurmTaskState::Phase::ended;
  }
  return SlurmTaskState::Phase::running;
}

std::optional<std::vector<long long>> expand_task_range(std::string_view text) {
  // The brackets come off before the "%" is looked for: "[4-9%2]" becomes "4-9%2", then "4-9".
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  if (const auto limit = text.find('%'); limit != std::string_view::npos) {
    // The limit's value is not used, but it must be a number, so "4-9%" is refused.
    if (!index_of(text.substr(limit + 1))) return std::nullopt;
    text = text.substr(0, limit);
  }
  std::vector<long long> tasks;
  std::size_t begin = 0;
  // With "<=" the empty item after a last comma is still looked at, so "1," and an empty text give
  // nothing instead of a short list.
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string_view item = text.substr(begin, comma - begin);
    const std::size_t dash = item.find('-');
    const auto first = index_of(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : index_of(item.substr(dash + 1));
    // An item adds last - first + 1 tasks, so ">=" lets the total reach the limit exactly:
    // "0-99999" passes and "0-100000" does not. Checking before the loop keeps a huge range from
    // filling memory.
    if (!first || !last || *last < *first || *last - *first + tasks.size() >= max_expanded_tasks) return std::nullopt;
    for (long long task = *first; task <= *last; ++task) tasks.push_back(task);
    begin = comma + 1;
  }
  return tasks;
}

std::map<long long, std::string> parse_squeue_tasks(std::string_view output) {
  std::map<long long, std::string> tasks;
  for (auto line : split_lines(output)) {
    const auto bar = line.find('|');
    if (bar == std::string_view::npos) continue;
    const auto range = expand_task_range(line.substr(0, bar));
    if (!range) continue;
    const std::string state = state_word(line.substr(bar + 1));
    for (long long task : *range) tasks[task] = state;
  }
  return tasks;
}

std::map<long long, std::string> parse_sacct_tasks(std::string_view output, long long job) {
  std::map<long long, std::string> tasks;
  // The underscore keeps job 12 from taking the lines of job 123.
  const std::string prefix = std::to_string(job) + "_";
  for (auto line : split_lines(output)) {
    const auto bar = line.find('|');
    if (bar == std::string_view::npos || !line.starts_with(prefix)) continue;
    if (const auto task = index_of(line.substr(prefix.size(), bar - prefix.size()))) {
      tasks[*task] = state_word(line.substr(bar + 1));
    }
  }
  return tasks;
}

std::map<long long, SlurmTaskState> query_slurm_tasks(CommandRunner& commands, long long job,
                                                      const std::vector<long long>& tasks) {
  const std::string jobs = "--jobs=" + std::to_string(job);
  const CommandResult queue =
      commands.run("squeue", {"--noheader", "--array", "--states=all", jobs, "--format=%K|%T"});
  std::map<long long, std::string> known;
  if (queue.exit_status == 0) {
    // When squeue no longer knows the job, `known` stays empty and the wanted tasks are left to
    // sacct.
    known = parse_squeue_tasks(queue.output);
  } else if (queue.errors.find("Invalid job id") == std::string::npos) {
    throw Failure("cannot ask Slurm about job " + std::to_string(job) + ": squeue ended with status " +
                  std::to_string(queue.exit_status) + ": " + what_it_said(queue));
  }

  bool all_known = true;
  for (long long task : tasks) all_known = all_known && known.contains(task);
  if (!all_known) {
    try {
      const CommandResult accounting =
          commands.run("sacct", {"--noheader", "--parsable2", "--allocations", jobs, "--format=JobID,State"});
      // merge adds just the tasks not yet in `known`, so squeue's word stands where both commands
      // name a task.
      if (accounting.exit_status == 0) known.merge(parse_sacct_tasks(accounting.output, job));
    } catch (const Failure&) {
      // No sacct: no accounting to ask.
    }
  }

  std::map<long long, SlurmTaskState> states;
  for (const auto& [task, state] : known) states[task] = SlurmTaskState{slurm_phase_of(state), state};
  return states;
}

}  // namespace nerovix
