#pragma once
// File_Management: the set-up path. Shows the slice form, then builds the
// calculation workspace, runs the topology analysis, launches one map run
// per slice and writes the run record (PROJECT/.map-runs). Failures pass to
// the caller as exceptions.

#include <iostream>
#include <ostream>

#include "base/process_launcher.h"
#include "run/run_settings.h"
#include "run/slice_form.h"
#include "setup/map_run_launcher.h"

namespace nerovix {

class File_Management {
 public:
  // The topology run goes through `launcher`, the map runs through
  // `map_runs` (null: locally through `launcher`); a `terminal` (or null)
  // shows the waits for another set-up and for the topology run; warnings
  // and notes of the set-up go to `notes`.
  File_Management(RunSettings& settings, SliceForm& form, ProcessLauncher& launcher,
                  MapRunLauncher* map_runs = nullptr, std::ostream* terminal = nullptr,
                  std::ostream& notes = std::cerr);
};

}  // namespace nerovix
