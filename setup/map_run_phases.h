#pragma once
// Where the recorded map runs of a project stand: waiting in Slurm's queue
// or for the set-up that is starting them, running, or ended. Local runs are asked of /proc (pid, start time and
// boot must all match), Slurm tasks of squeue and sacct; an ended run is
// then judged by its files, which this does not read.

#include <string>
#include <vector>

#include "base/command_runner.h"
#include "setup/map_run_record.h"

namespace nerovix {

struct RunPhase {
  enum class Phase { waiting, running, ended };
  std::string slice;
  Phase phase = Phase::ended;
  // How the run was started and, for Slurm, its state: "pid 4242",
  // "Slurm job 17, task 3: PENDING", "never started".
  std::string how;
};

// One entry per slice of the record, in its order. Slurm is asked once per
// job; its failures pass as Failures.
std::vector<RunPhase> map_run_phases(const MapRunRecord& record, CommandRunner& slurm);

}  // namespace nerovix
