#pragma once
// A smooth interpolant of a sampled volume: the tensor product of cubic
// B-splines whose coefficients make it pass through every sample. Its value,
// gradient and Hessian are continuous everywhere (it is C² across cells), so
// Newton steps and curvature signs do not jump at cell faces.
//
// Along a periodic axis the spline is periodic (a cyclic system for the
// coefficients); along a box axis it is clamped with zero slope at the end
// samples (the samples mirrored about the box faces) and is not defined
// outside the box: near the faces it shows the clamp, not the density. Positions are in bohr and the
// derivatives are with respect to Cartesian bohr, through the inverse of the
// step vectors (general, non-orthogonal grids included).

#include <array>
#include <vector>

#include "base/symmetric_eigen.h"
#include "readers/volume.h"

namespace nerovix {

struct SplineSample {
  double value = 0.0;
  std::array<double, 3> gradient{};
  // Symmetric: hessian[a][b] == hessian[b][a].
  std::array<std::array<double, 3>, 3> hessian{};
};

// What the spline interpolates. A density falls by orders of magnitude over a
// few grid steps near a nucleus; a spline of the values rings there and
// makes extrema of its own, a spline of their logarithm (a cone at the
// nucleus, nearly quadratic between atoms) hardly does. The logarithm's
// critical points are the density's, with the same curvature signs, and
// at() still gives the density and its derivatives. Values below 1e-14 of
// the largest one (noise, or zeros at the far edges) are raised to it.
enum class SplineScale { linear, logarithmic };

class TricubicSpline {
 public:
  // Builds the coefficients on up to `threads` threads (0: every hardware
  // thread). Each axis needs at least 4 points.
  TricubicSpline(const Volume& volume, unsigned threads = 0, SplineScale scale = SplineScale::linear);

  // For a position inside the box, or anywhere on a periodic grid.
  SplineSample at(const Point3& position) const;
  // The gradient in grid coordinates (d/du_a, per grid step) at grid point
  // (i, j, k) of what is interpolated (the logarithm, on that scale: its
  // signs are the density's): cheaper than at(), for scanning the grid.
  std::array<double, 3> grid_gradient(long long i, long long j, long long k) const;
  // The fractional grid coordinates of a position (grid point (i, j, k) at
  // (i, j, k)).
  std::array<double, 3> grid_coordinates(const Point3& position) const;
  // True where at() is defined: anywhere on a periodic grid; within the box
  // (0 to counts − 1 along each axis) otherwise.
  bool covers(const Point3& position) const;

 private:
  // Index along `axis` of coefficient p, wrapped or mirrored into the grid.
  std::size_t coefficient_index(std::size_t axis, long long p) const;

  std::array<long long, 3> counts_{};
  bool periodic_ = false;
  SplineScale scale_ = SplineScale::linear;
  Point3 origin_;
  std::array<Point3, 3> steps_;
  Matrix3 inverse_steps_{};  // grid coordinates per bohr
  std::vector<double> coefficients_;  // laid out as Volume::values
};

}  // namespace nerovix
