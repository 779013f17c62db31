#pragma once
// The steps of the set-up, in the order File_Management takes them:
//
//   1. plan_set_up     reads and checks every setting, computes every slice
//                      and its height; nothing is written before it is done
//   2. run_topology    prepares trho/ and runs the topology analysis when its
//                      output is missing or unreadable     (under the lock)
//   3. make_project    advances the counter, creates the project directory
//                      with its trho/ copy                 (under the lock)
//                      and then its slice directories
//   4. launch_map_runs writes each slice's map input and starts its run,
//   5.                 keeping the run record in step (RunRecordKeeper)
//   6. refuse_unstarted_runs  fails the set-up when a run could not start
//
// Each step fails with a Failure; what the earlier ones wrote stays, but for
// a failed topology output, which is moved aside (setup/topology_run.h).

#include <chrono>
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
// that fails is a Failure, and leaves no output to be reused.
void run_topology(const SetUpPlan& plan, const RunSettings& settings, ProcessLauncher& launcher,
                  std::ostream* terminal, std::ostream& notes);

// Step 3, the part under the lock: the project directory and its trho/
// copy. Returns the project's path.
std::string make_project(const SetUpPlan& plan);

// Step 3, the rest: the slice directories, each with its fort.9.
void make_slices(const SetUpPlan& plan, const std::string& project);

// The run record of the project as the set-up goes on: written before the
// first run starts, with every slice starting and the set-up's own process,
// then again as the runs start (a few times a second) and once all have.
class RunRecordKeeper {
 public:
  RunRecordKeeper(const SetUpPlan& plan, std::string project, long long started);
  void write();
  void set(std::size_t slice, const SliceLaunch& launch);
  void set_all(const std::vector<SliceLaunch>& launches);
  void set_all(SliceLaunch::Kind kind);
  const std::vector<SliceLaunch>& launches() const { return record_.slices; }

 private:
  std::string file_;
  MapRunRecord record_;
  std::chrono::steady_clock::time_point last_write_;
};

// Steps 4 and 5: writes each slice's map input and starts its run, keeping
// the record in step. A launch that fails as a whole is recorded, then
// passed on.
void launch_map_runs(const SetUpPlan& plan, const RunSettings& settings, const std::string& project,
                     MapRunLauncher& map_runs, RunRecordKeeper& record);

// A Failure naming the runs that could not start, when there are any.
void refuse_unstarted_runs(const std::vector<SliceLaunch>& launches, const std::string& project);

}  // namespace nerovix
