#pragma once
// Stages 4 to 10 of a run: from the project directory and the viewer's texts
// to the report, the charts and the scene. Every failure is an exception;
// the caller reports it and ends the run with a non-zero status.

#include <string>

#include "base/command_runner.h"
#include "figures/browser_opener.h"
#include "run/run_settings.h"

namespace nerovix {

struct ViewingServices {
  BrowserOpener& browser;
  // Where the chart pictures BCPs_Evaluation*.png are read from.
  std::string assets_directory = ".";
  // False: write what was asked (workbook, HTML page) and open no browser.
  bool show = true;
  // When a run fails: asks Slurm about the project's recorded map runs, so
  // the failure can say that a run still goes. Null: no such note.
  CommandRunner* slurm = nullptr;
};

void run_viewing_stages(RunSettings& settings, ViewingServices& services);

}  // namespace nerovix
