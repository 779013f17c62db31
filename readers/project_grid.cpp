/*
 * Collects what places a project's grid values in space and guards the subtraction of one volume
 * from another. read_project_grid joins the given plot window with the point counts of slice000
 * and the plane heights of the slices. check_same_grid compares two such records and throws at the
 * first difference, going from the x range down to the single heights. subtract_values knows
 * nothing of grids and checks lengths only, so check_same_grid has to run before it.
 */
#include "readers/project_grid.h"

#include "base/failure.h"
#include "base/number_text.h"
#include "base/slice_numbers.h"
#include "base/text_lines.h"

namespace nerovix {

namespace {

std::string axis_text(double low, double high, double step) {
  return number_text(low) + " to " + number_text(high) + " by " + number_text(step) + " \u00c5";
}

// Shows the height in bohr, the unit check_same_grid compares, and then in Å rounded for reading:
// 1 bohr gives 0.52918 Å.
std::string height_text(const PlaneHeight& height) {
  return number_text(height.bohr) + " bohr (" + number_text(round_to_5_decimals(height.bohr * bohr_to_ang)) +
         " \u00c5)";
}

[[noreturn]] void differ(const ProjectGrid& shown, const ProjectGrid& other, const std::string& what,
                         const std::string& in_shown, const std::string& in_other) {
  throw Failure("cannot subtract " + other.project + " from " + shown.project + ": " + what + " is " + in_shown +
                " in " + shown.project + " and " + in_other + " in " + other.project +
                "; volumes are subtracted only on the same grid, never resampled");
}

}  // namespace

ProjectGrid read_project_grid(const std::string& project, const PlotWindow& window, const std::string& surf,
                              long long n_planos) {
  const std::string grid_file = project + "/" + slice_directory_name(0) + "/" + surf + ".DAT";
  return {project, window, read_grid_size(read_text_file(grid_file), grid_file),
          read_slice_heights(project, n_planos)};
}

void check_same_grid(const ProjectGrid& shown, const ProjectGrid& other) {
  const PlotWindow& a = shown.window;
  const PlotWindow& b = other.window;
  // The doubles are compared exactly, without a tolerance: ranges that differ in a last printed
  // digit count as different, and so does a NaN on either side.
  if (a.xmi != b.xmi || a.xma != b.xma || a.x_inc != b.x_inc) {
    differ(shown, other, "the x range", axis_text(a.xmi, a.xma, a.x_inc), axis_text(b.xmi, b.xma, b.x_inc));
  }
  if (a.ymi != b.ymi || a.yma != b.yma || a.y_inc != b.y_inc) {
    differ(shown, other, "the y range", axis_text(a.ymi, a.yma, a.y_inc), axis_text(b.ymi, b.yma, b.y_inc));
  }
  const auto counts = [](const GridSize& size) {
    return std::to_string(size.nptx) + " x " + std::to_string(size.npty) + " points";
  };
  if (shown.size.nptx != other.size.nptx || shown.size.npty != other.size.npty) {
    differ(shown, other, "the grid of slice000", counts(shown.size), counts(other.size));
  }
  if (shown.heights.size() != other.heights.size()) {
    differ(shown, other, "the slice count", std::to_string(shown.heights.size()),
           std::to_string(other.heights.size()));
  }
  // Both lists have the same length by now, so the index is valid in other.heights as well.
  for (std::size_t k = 0; k < shown.heights.size(); ++k) {
    const SliceHeight& h = shown.heights[k];
    const SliceHeight& g = other.heights[k];
    if (h.slice_number != g.slice_number || h.height.bohr != g.height.bohr) {
      differ(shown, other, slice_directory_name(h.slice_number) + "'s height", height_text(h.height),
             height_text(g.height));
    }
  }
}

// The lengths are checked before the first write, so a refused subtraction leaves the values as
// they were. {5, 3} less {2, 4} becomes {3, -1}.
void subtract_values(std::span<double> values, std::span<const double> subtracted) {
  if (values.size() != subtracted.size()) {
    throw Failure("cannot subtract a volume of " + std::to_string(subtracted.size()) + " values from one of " +
                  std::to_string(values.size()));
  }
  for (std::size_t n = 0; n < values.size(); ++n) values[n] -= subtracted[n];
}

}  // namespace nerovix
