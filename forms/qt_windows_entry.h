#pragma once
// The windowed run (no arguments): start window, set-up path, viewer form,
// then the viewing stages. Lives in the Qt library.

#include "base/command_runner.h"
#include "figures/plotly/browser_opener.h"
#include "forms/set_up_path.h"
#include "run/run_settings.h"

namespace nerovix {

// Makes the application, runs the stage sequence through the windows and
// returns the exit status. `slurm` (or null) asks about a project's recorded
// map runs when viewing fails.
int run_windows(int argc, char** argv, RunSettings& settings, SetUpPath set_up_path, BrowserOpener& browser,
                CommandRunner* slurm = nullptr);

}  // namespace nerovix
