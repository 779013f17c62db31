/*
 * Bounds a grid's size by dividing the limit, so the one product formed is already known to fit.
 */
#include "readers/grid_counts.h"

namespace nerovix {

std::string grid_too_large(const std::array<long long, 3>& counts) {
  if (counts[0] <= largest_grid / counts[1] && counts[0] * counts[1] <= largest_grid / counts[2]) return "";
  return "the grid of " + std::to_string(counts[0]) + " x " + std::to_string(counts[1]) + " x " +
         std::to_string(counts[2]) + " points is too large";
}

}  // namespace nerovix
