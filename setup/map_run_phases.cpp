/*
 * Works out for each recorded slice whether its run is waiting, running or ended. A first pass
 * groups the Slurm tasks by job and queries them; a second goes through the record in order and
 * joins those answers with process checks for local runs and for the set-up itself. A run that
 * cannot be shown to wait or run keeps the default phase, ended.
 */
#include "setup/map_run_phases.h"

#include <map>

#include "setup/process_identity.h"
#include "setup/slurm_queue.h"

namespace nerovix {

namespace {

RunPhase::Phase phase_of(SlurmTaskState::Phase phase) {
  switch (phase) {
    case SlurmTaskState::Phase::waiting: return RunPhase::Phase::waiting;
    case SlurmTaskState::Phase::running: return RunPhase::Phase::running;
    // Leaves the switch for the return below, which also covers a value outside the enumerators.
    case SlurmTaskState::Phase::ended: break;
  }
  return RunPhase::Phase::ended;
}

}  // namespace

std::vector<RunPhase> map_run_phases(const MapRunRecord& record, CommandRunner& slurm) {
  std::map<long long, std::vector<long long>> tasks_of_job;
  for (const auto& launch : record.slices) {
    if (launch.kind == SliceLaunch::Kind::slurm) tasks_of_job[launch.job].push_back(launch.task);
  }
  std::map<long long, std::map<long long, SlurmTaskState>> slurm_states;
  // Slices on tasks 0, 1 and 2 of the same job share one query.
  for (const auto& [job, tasks] : tasks_of_job) slurm_states[job] = query_slurm_tasks(slurm, job, tasks);

  // Pids and start ticks begin anew with each boot, so they are compared within the same one only.
  // An empty boot means unknown and must not count as a match.
  const bool same_boot = !record.boot.empty() && record.boot == current_boot_id();
  std::vector<RunPhase> phases;
  for (const auto& launch : record.slices) {
    RunPhase phase;
    phase.slice = launch.slice;
    switch (launch.kind) {
      case SliceLaunch::Kind::local:
        phase.how = "pid " + std::to_string(launch.pid);
        // The pid alone would not do, because the system hands out old pids again.
        if (same_boot && is_process_running(launch.pid, launch.start_ticks)) phase.phase = RunPhase::Phase::running;
        break;
      case SliceLaunch::Kind::slurm: {
        phase.how = "Slurm job " + std::to_string(launch.job) + ", task " + std::to_string(launch.task);
        const auto& states = slurm_states[launch.job];
        if (const auto found = states.find(launch.task); found != states.end()) {
          phase.how += ": " + found->second.state;
          phase.phase = phase_of(found->second.phase);
        } else {
          // The phase stays at ended here.
          phase.how += ": no longer in the queue";
        }
        break;
      }
      case SliceLaunch::Kind::not_started:
        phase.how = "never started";
        break;
      case SliceLaunch::Kind::starting:
        // The set-up that writes the record starts it next, unless it has
        // died on the way.
        if (same_boot && is_process_running(record.setup_pid, record.setup_start_ticks)) {
          phase.how = "not started yet: the set-up (pid " + std::to_string(record.setup_pid) + ") is at it";
          phase.phase = RunPhase::Phase::waiting;
        } else {
          phase.how = "never started: the set-up (pid " + std::to_string(record.setup_pid) + ") ended before it";
        }
        break;
      case SliceLaunch::Kind::slurm_unknown:
        phase.how = "handed to Slurm, but its job id is unknown";
        break;
    }
    phases.push_back(phase);
  }
  return phases;
}

}  // namespace nerovix
