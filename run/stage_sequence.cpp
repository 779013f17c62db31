/*
 * Brings a run from its defaults through the two windows to the viewing stages and turns their
 * exceptions into an exit status and one line on the error stream. Whatever a window stores
 * replaces the default set before it. Exceptions from the defaults or the windows are not caught
 * here.
 */
#include "run/stage_sequence.h"

#include <exception>

#include "run/command_line.h"
#include "run/map_run_status.h"

namespace nerovix {

int run_viewing_stages_reporting(RunSettings& settings, ViewingServices& services, std::ostream& errors) {
  try {
    run_viewing_stages(settings, services);
    return 0;
  } catch (const UsageError& wrong) {
    // Found only once the inputs are known (an output that is one of them).
    errors << "nerovix-viewer: " << wrong.what() << "\n";
    return 2;
  } catch (const std::exception& failure) {
    // The line stays open so that a note on runs still going can join it after a semicolon.
    errors << "nerovix-viewer: " << failure.what();
    if (services.slurm != nullptr && settings.local.is_set()) {
      if (const auto note = runs_still_going_note(settings.local.get("run record"), *services.slurm)) {
        errors << "; " << *note;
      }
    }
    errors << "\n";
    return 1;
  }
}

int run_stage_sequence(RunSettings& settings, Fronts& fronts, ViewingServices& services, std::ostream& errors) {
  set_defaults(settings);
  fronts.start_window(settings);
  fronts.viewer_form(settings);
  return run_viewing_stages_reporting(settings, services, errors);
}

}  // namespace nerovix
