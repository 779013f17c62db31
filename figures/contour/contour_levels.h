#pragma once
// The levels a topology paper draws its contour maps at: the density at
// 1, 2, 4 and 8 times each power of ten, from 0.001 a.u. up to the highest
// value in the plane; the Laplacian and any field of both signs at the same
// magnitudes on either side of zero, the negative ones dashed.

#include <span>
#include <vector>

namespace nerovix {

enum class ContourField { density, laplacian, signed_field };

struct ContourLevel {
  double value = 0;
  bool dashed = false;
};

// Ascending, within the plane's extreme values `lowest` and `highest` (a
// field of both signs: as far as its larger magnitude reaches); a field
// whose magnitudes stay below 0.001 (not in atomic units) starts three
// powers of ten below its largest magnitude instead.
std::vector<ContourLevel> contour_levels(ContourField field, double lowest, double highest);

// The levels given by the user, ascending, the negative ones dashed.
std::vector<ContourLevel> given_contour_levels(std::span<const double> values);

}  // namespace nerovix
