#pragma once
// The windowed run (no arguments): start window, set-up path, viewer form,
// then the viewing stages. Lives in the Qt library.

#include "figures/browser_opener.h"
#include "forms/set_up_path.h"
#include "run/run_settings.h"

namespace nerovix {

// Makes the application, runs the stage sequence through the windows and
// returns the exit status.
int run_windows(int argc, char** argv, RunSettings& settings, SetUpPath set_up_path, BrowserOpener& browser);

}  // namespace nerovix
