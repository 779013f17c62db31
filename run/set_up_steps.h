#pragma once
// The steps of the set-up, in the order File_Management takes them:
//
//   1. plan_set_up     reads and checks every setting, computes every slice
//                      and its height; nothing is written before it is done
//   2. run_topology    prepares trho/ and runs the topology analysis when its
//                      output is missing                   (under the lock)
//   3. make_project    advances the counter, creates the project directory
//                      with its trho/ copy                 (under the lock)
//                      and then its slice directories
//   4. launch_map_runs writes each slice's map input and starts its run
//   5. write_run_record  records how every run was started
//
// Each step fails with a Failure; what the earlier ones wrote stays.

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

// Step 4. Returns how each run was started, in slice order.
std::vector<SliceLaunch> launch_map_runs(const SetUpPlan& plan, const RunSettings& settings,
                                         const std::string& project, MapRunLauncher& map_runs);

// Step 5.
void write_run_record(const SetUpPlan& plan, const std::string& project, long long started,
                      std::vector<SliceLaunch> launches);

}  // namespace nerovix
