#pragma once
// The viewing stages of a run (plot window, open-shell scan, conversion,
// critical points, volume, the cube file when asked, charts, scene): from the
// project directory and the viewer's texts to the report, the charts and the
// scene. Every failure is an exception; the caller reports it and ends the
// run with a non-zero status.

#include <ostream>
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
  // Not empty: the volume is also written there as a cube file.
  std::string cube_file{};
  // Not empty: the scene is also drawn there as a PNG picture.
  std::string png_file{};
  int png_width = 2400;
  int png_height = 1800;
  int png_samples = 4;
  // Not empty: the volume also as an XSF file.
  std::string xsf_file{};
  // Not empty: every field of the slices as VTK image data.
  std::string vti_file{};
  // Not empty: the scene also as a binary glTF file.
  std::string glb_file{};
  // True: the scene's surfaces are cut here into mesh traces, rather than
  // by the browser from an isosurface trace.
  bool meshes = false;
  // Where advice on the run goes (a line on standard error for the command
  // line); none when null.
  std::ostream* advice = nullptr;
  // When a run fails: asks Slurm about the project's recorded map runs, so
  // the failure can say that a run still goes. Null: no such note.
  CommandRunner* slurm = nullptr;
};

void run_viewing_stages(RunSettings& settings, ViewingServices& services);

}  // namespace nerovix
