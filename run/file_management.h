#pragma once
// File_Management: the set-up path. Shows the slice form, then builds the
// calculation workspace, runs the topology analysis and launches one map run
// per slice. Failures pass to the caller as exceptions.

#include "base/process_launcher.h"
#include "run/run_settings.h"
#include "run/slice_form.h"

namespace nerovix {

class File_Management {
 public:
  File_Management(RunSettings& settings, SliceForm& form, ProcessLauncher& launcher);
};

}  // namespace nerovix
