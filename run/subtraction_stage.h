#pragma once
// The subtraction stage: the same field of other projects taken from the
// volume shown, slice by slice and value by value. The other projects are
// read and compared with the shown one before anything is written, so a
// mismatch leaves no report, page or file behind.

#include <string>
#include <vector>

#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/run_settings.h"

namespace nerovix {

class SubtractedProjects {
 public:
  // Reads the plot window, grid size and slice heights of the project shown
  // (`settings.path`) and of every one of `projects`, fails naming the first
  // difference, then reads the volumes of `projects`. None: does nothing.
  SubtractedProjects(const RunSettings& settings, const PlotWindow& shown, const std::vector<std::string>& projects);

  // The run title of every subtracted project without its padding (its
  // directory when its outputs print none), in order.
  std::vector<std::string> run_names;
  std::vector<SliceVolume> volumes;
};

// volume -= every subtracted volume, in order.
void subtract_projects(SliceVolume& volume, const SubtractedProjects& subtracted);

}  // namespace nerovix
