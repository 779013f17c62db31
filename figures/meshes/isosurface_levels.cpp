#include "figures/meshes/isosurface_levels.h"

#include <cmath>

namespace nerovix {

std::vector<double> isosurface_levels(double isomin, double isomax, long long count) {
  // plotly.js takes a count below one as its default, two.
  if (count < 1) count = 2;
  std::vector<double> levels;
  for (long long q = 0; q < count; ++q) {
    // plotly.js's own arithmetic, so the levels agree to the last bit.
    const double ratio = count == 1 ? 0.5 : static_cast<double>(q) / static_cast<double>(count - 1);
    levels.push_back((1 - ratio) * isomin + ratio * isomax);
  }
  return levels;
}

LevelSide level_side(double level, double minimum, double maximum) {
  return std::fabs(level - minimum) > std::fabs(level - maximum) ? LevelSide::below : LevelSide::above;
}

}  // namespace nerovix
