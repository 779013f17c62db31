/*
 * Runs the whole set-up inside one constructor. The plan is made from the settings only after the
 * form has been shown on them, and the record made from that plan is carried through to the
 * launches.
 */
#include "run/file_management.h"

#include <chrono>

#include "run/set_up_steps.h"
#include "setup/local_map_runs.h"
#include "setup/set_up_lock.h"

namespace nerovix {

namespace {

long long unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

File_Management::File_Management(RunSettings& s, SliceForm& form, ProcessLauncher& launcher,
                                 MapRunLauncher* chosen_map_runs, std::ostream* terminal, std::ostream& notes) {
  LocalMapRuns local_map_runs(launcher);
  // Refers to the caller's launcher or to the local object above, which lives until the
  // constructor ends.
  MapRunLauncher& map_runs = chosen_map_runs ? *chosen_map_runs : local_map_runs;
  form.show(s);

  const SetUpPlan plan = plan_set_up(s);

  FileLock set_up_lock = lock_for_set_up(plan.local, terminal);
  run_topology(plan, s, launcher, terminal, notes);
  RunRecordKeeper record(plan, unix_seconds());
  const std::string project = make_project(plan, record);
  // The lock covers the topology run and the making of the project, not the launches.
  set_up_lock.release();

  keeping_the_record(record, [&] {
    make_slices(plan, project);
    launch_map_runs(plan, s, project, map_runs, record);
  });
  refuse_unstarted_runs(record.launches(), project);
}

}  // namespace nerovix
