#pragma once
// The steps of the set-up, in the order File_Management takes them:
//
//   1. plan_set_up     reads and checks every setting, computes every slice
//                      and its height; nothing is written before it is done
//   2. run_topology    prepares trho/ and runs the topology analysis on a
//                      fresh copy of fort.9 when its output is missing or
//                      unreadable; refuses an output of another fort.9
//                                                          (under the lock)
//   3. make_project    advances the counter, creates the project directory
//                      with its run record (every slice starting) and its
//                      trho/ copy, all at once             (under the lock)
//                      and then its slice directories
//   4. launch_map_runs writes each slice's map input and starts its run,
//   5.                 keeping the run record in step (RunRecordKeeper)
//   6. refuse_unstarted_runs  fails the set-up when a run could not start
//
// Each step fails with a Failure; what the earlier ones wrote stays, but for
// a failed topology output, which is moved aside (setup/topology_run.h).
// Once the record exists, whatever ends the set-up (a failure, a signal)
// leaves it naming every run that was started.

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/process_launcher.h"
#include "run/run_settings.h"
#include "setup/map_input.h"
#include "setup/map_run_launcher.h"
#include "setup/map_run_record.h"

namespace nerovix {

struct SetUpPlan {
  std::string local;  // the calculation directory
  long long nslices = 0;
  std::string project_name;
  MapInput map_input;                // everything but the height
  std::vector<std::string> slices;   // sliceNNN, in order
  std::vector<double> heights;       // of each slice, in Å
  std::vector<std::string> maps;     // the asked map keywords, for the record
};

// Step 1. Turns every map switch on when `all_plt` is.
SetUpPlan plan_set_up(RunSettings& settings);

// Step 2. `path_properties` is read only when the run is due. An output
// that cannot be read is moved aside and run again (said on `notes`); a run
// that fails is a Failure, and leaves no output to be reused. An output
// that is reused while fort.9 differs from trho/fort.9, the structure it was
// computed from, is a Failure before anything is written.
void run_topology(const SetUpPlan& plan, const RunSettings& settings, ProcessLauncher& launcher,
                  std::ostream* terminal, std::ostream& notes);

// The run record of the project as the set-up goes on: written with the
// project directory, every slice starting and the set-up's own process
// named, then again as the runs start (a few times a second), once all
// have, and whenever the set-up ends early.
class RunRecordKeeper {
 public:
  RunRecordKeeper(const SetUpPlan& plan, long long started);
  // The record's first form, into the directory that becomes the project.
  void write_into(const std::string& directory) const;
  // From now on the record is the one of `project`.
  void place(const std::string& project);
  void write();
  void set(std::size_t slice, const SliceLaunch& launch);
  void set_all(const std::vector<SliceLaunch>& launches);
  void set_all(SliceLaunch::Kind kind);
  // Every slice still starting never will be: not started, written.
  void end_unstarted();
  const std::vector<SliceLaunch>& launches() const { return record_.slices; }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  MapRunRecord record_;
  std::chrono::steady_clock::time_point last_write_;
};

// Step 3, the part under the lock: the project directory with its record
// and its trho/ copy. Returns the project's path.
std::string make_project(const SetUpPlan& plan, RunRecordKeeper& record);

// Step 3, the rest: the slice directories, each with its fort.9.
void make_slices(const SetUpPlan& plan, const std::string& project);

// Steps 4 and 5: writes each slice's map input and starts its run, keeping
// the record in step. A launch that fails as a whole is recorded, then
// passed on. An interrupt, hang-up or termination signal stops the starts:
// the record then names the runs started, and the signal ends the set-up.
void launch_map_runs(const SetUpPlan& plan, const RunSettings& settings, const std::string& project,
                     MapRunLauncher& map_runs, RunRecordKeeper& record);

// A Failure naming the runs that could not start, when there are any.
void refuse_unstarted_runs(const std::vector<SliceLaunch>& launches, const std::string& project);

// Runs `steps` (those after the record exists); when one fails, every run
// not started is recorded as such before the failure passes on.
void keeping_the_record(RunRecordKeeper& record, const std::function<void()>& steps);

}  // namespace nerovix
