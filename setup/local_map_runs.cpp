/*
 * Starts each slice's map run as a detached process with its standard streams tied to files in the
 * slice directory, and collects the launches for finish.
 */
#include "setup/local_map_runs.h"

namespace nerovix {

SliceLaunch LocalMapRuns::start(const MapRun& run) {
  ProcessStart start;
  start.executable = run.executable;
  start.working_directory = run.directory;
  start.input_file = run.directory + "/" + std::string(map_input_name);
  start.output_file = run.directory + "/" + std::string(map_output_name);
  start.error_file = run.directory + "/" + std::string(map_errors_name);
  SliceLaunch launch;
  launch.slice = run.slice;
  // A failed start leaves the default kind, not_started, and is still recorded below.
  if (const auto started = launcher_.start_detached(start)) {
    launch.kind = SliceLaunch::Kind::local;
    launch.pid = started->pid;
    launch.start_ticks = started->start_ticks;
  }
  launches_.push_back(launch);
  return launch;
}

std::vector<SliceLaunch> LocalMapRuns::finish(const std::string&) { return launches_; }

}  // namespace nerovix
