#pragma once
// The grid a project's volume lies on: its plot window as printed, the grid
// counts of its slice000 grid file and the printed height of every slice
// read. Volumes of two projects are subtracted value by value only when
// these agree exactly; they are never resampled.

#include <span>
#include <string>
#include <vector>

#include "readers/plot_window.h"
#include "readers/slice_heights.h"
#include "readers/slice_volume.h"

namespace nerovix {

struct ProjectGrid {
  std::string project;  // the directory, as given; names the project in messages
  PlotWindow window;    // only the x and y ranges and steps are compared
  GridSize size;
  std::vector<SliceHeight> heights;
};

// Reads the grid size of `<project>/slice000/<surf>.DAT` and the heights of
// the slices of `n_planos`; `window` is the project's plot window.
ProjectGrid read_project_grid(const std::string& project, const PlotWindow& window, const std::string& surf,
                              long long n_planos);

// Fails with a message naming both projects and the first thing that
// differs: the x or y range or step, the grid counts, the slice count, or
// the height of a slice.
void check_same_grid(const ProjectGrid& shown, const ProjectGrid& other);

// values[n] -= subtracted[n] for every n; a size that differs is a Failure.
void subtract_values(std::span<double> values, std::span<const double> subtracted);

}  // namespace nerovix
