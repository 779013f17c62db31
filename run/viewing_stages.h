#pragma once
// The viewing stages of a run: the source read (a project directory, or a
// volume file, each into one ViewSource: run/project_source.h,
// run/volume_file_source.h), then every output asked for from it, each by one
// stage for both kinds (the report, the profile, the files for other tools,
// the picture), then the charts, the scene or the explore page, and the
// profile chart. Every target is checked before the first file is written.
// Every failure is an exception; the caller reports it and ends the run with
// a non-zero status.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/command_runner.h"
#include "figures/plotly/browser_opener.h"
#include "run/basins_stage.h"
#include "run/contour_map_request.h"
#include "run/explore_stage.h"
#include "run/profile_stage.h"
#include "run/field_colouring_request.h"
#include "run/run_settings.h"
#include "run/volume_file_request.h"

namespace nerovix {

struct ViewingServices {
  BrowserOpener& browser;
  // Where the chart pictures BCPs_Evaluation*.png are read from.
  std::string assets_directory = ".";
  // False: write what was asked (workbook, HTML page) and open no browser.
  bool show = true;
  // Not empty: the volume is also written there as a cube file.
  std::string cube_file{};
  // Not empty: the volume file's periodic cell also as a VASP CHGCAR.
  std::string chgcar_file{};
  // Not empty: the scene is also drawn there as a PNG picture.
  std::string png_file{};
  int png_width = 2400;
  int png_height = 1800;
  int png_samples = 4;
  // Not empty: the volume also as an XSF file.
  std::string xsf_file{};
  // Not empty: every field of the slices as VTK image data.
  std::string vti_file{};
  // Not empty: the same arrays as a VTK structured grid.
  std::string vts_file{};
  // Not empty: the scene also as a binary glTF file.
  std::string glb_file{};
  // True: the scene's surfaces are cut here into mesh traces, rather than
  // by the browser from an isosurface trace.
  bool meshes = false;
  // True: the scene is the explore page, of `surf` and of these more fields.
  bool explore = false;
  ExploreRequest explore_request{};
  // Where advice on the run goes (a line on standard error for the command
  // line); none when null.
  std::ostream* advice = nullptr;
  // When a run fails: asks Slurm about the project's recorded map runs, so
  // the failure can say that a run still goes. Null: no such note.
  CommandRunner* slurm = nullptr;
  // The projects (or, for a volume file, the volume files) whose field is
  // subtracted from the shown one's, in order; overlays, charts and the
  // report still come from the shown one.
  std::vector<std::string> subtract{};
  // Diverging colours centred at zero for the surfaces.
  bool signed_colours = false;
  // Not empty: the profile of the volume along z is written there as CSV,
  // and its chart follows the scene when figures are shown.
  std::string profile_file{};
  // The profile's axis ('a', 'b', 'c' or 'x', 'y', 'z'; 0: the third) and,
  // given, the window (Å) of its macroscopic average.
  char profile_axis = 0;
  std::optional<double> profile_window{};
  // Where the progress line of a picture that takes a while goes: standard
  // error when it is a terminal; none when null.
  std::ostream* terminal = nullptr;
  // The basins of the density, with their CSV file and report sheet.
  BasinRequest basins{};
  // Not empty file: a contour map of one grid plane.
  ContourMapRequest contour_map{};
  // Surfaces coloured by a second field, or the NCI surface.
  FieldColouringRequest colouring{};
  // A volume file's reading (format, block, species, periodic, quantity) and
  // the files added to it.
  VolumeFileRequest volume_file{};
};

ProfileRequest profile_request_of(const ViewingServices& services);

void run_viewing_stages(RunSettings& settings, ViewingServices& services);

}  // namespace nerovix
