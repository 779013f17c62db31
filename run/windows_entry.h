#pragma once
// The windowed run (no arguments): start window, set-up path, viewer form,
// then the viewing stages. Lives in the Qt library.

#include "run/run_settings.h"

namespace nerovix {

int run_windows(int argc, char** argv, RunSettings& settings);

}  // namespace nerovix
