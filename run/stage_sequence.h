#pragma once
// The fixed sequence of a run through its fronts: defaults, start window
// (with the set-up path behind "NO"), viewer form, then the viewing stages.

#include <ostream>

#include "run/run_settings.h"
#include "run/viewing_stages.h"

namespace nerovix {

// The two windows that precede the viewing stages. Failures inside their
// handlers (the whole set-up path included) are reported there and the run
// goes on.
class Fronts {
 public:
  virtual ~Fronts() = default;
  virtual void start_window(RunSettings& settings) = 0;  // Initial_GUI
  virtual void viewer_form(RunSettings& settings) = 0;   // Nerovix_GUI
};

// Runs the whole sequence (defaults, start window, viewer form, viewing
// stages) and returns the exit status: 0 when done, 1 after a
// failure of a viewing stage, reported on `errors`.
int run_stage_sequence(RunSettings& settings, Fronts& fronts, ViewingServices& services, std::ostream& errors);

// The viewing stages with the viewing regime: a failure is reported on `errors`
// and gives the exit status 1, or 2 for a wrong command line found on the way
// (UsageError: an output that is one of the run's inputs).
int run_viewing_stages_reporting(RunSettings& settings, ViewingServices& services, std::ostream& errors);

}  // namespace nerovix
