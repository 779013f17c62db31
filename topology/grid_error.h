#pragma once
// How far the grid lets a critical point's properties be trusted. The same
// point is searched on the grid of every second point, which has the same
// density and twice the step, and each property's change is its error
// estimate. The spline's error grows with the step (as h⁴ for values, h²
// for curvatures), so the change bounds the fine grid's own error from
// above: a conservative estimate, and one that also tells where the grid
// hardly resolves a point at all (near a hydrogen, a weak bond).

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "readers/volume.h"
#include "topology/tricubic_spline.h"

namespace nerovix {

struct CriticalPointErrors {
  static constexpr double none = std::numeric_limits<double>::quiet_NaN();
  double position = none;  // bohr
  double rho = none;
  double laplacian = none;
  std::array<double, 3> eigenvalues{none, none, none};
  double ellipticity = none;
};

// The volume on every second grid point: the samples themselves on a box
// grid or a periodic axis of even count; the spline `of_volume` sampled at
// half as many points across the cell on a periodic axis of odd count,
// whose every second point would not close the cell. Nothing when an axis
// would keep fewer than 4 points (too few for a spline). On up to `threads`
// threads (0: every hardware thread).
std::optional<Volume> every_second_point(const Volume& volume, const TricubicSpline& of_volume, unsigned threads);

// The fine grid's share of a property's change between the two grids.
inline double fine_grid_error(double fine, double coarse) { return std::fabs(coarse - fine) / 3.0; }

}  // namespace nerovix
