#pragma once
// The lines of one level on a plane of grid samples, cut square by square by
// the surfaces' face rule (figures/meshes/face_rule.h) with the crossing
// points of figures/meshes/level_crossing.h, so they lie exactly where the
// isosurface of that level meets the plane.

#include <cstddef>
#include <span>
#include <vector>

#include "figures/meshes/isosurface_mesh.h"

namespace nerovix {

// `columns` values per row, `rows` rows, row after row.
struct PlaneSamples {
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::span<const double> values;

  double at(std::size_t column, std::size_t row) const { return values[row * columns + column]; }
};

// A point of a line in grid steps: column u, row v.
struct PlanePoint {
  double u = 0;
  double v = 0;
};

// A polyline with the values above the level on its left (u right, v up);
// a closed line ends where it starts, its first point repeated.
struct ContourLine {
  std::vector<PlanePoint> points;
  bool closed = false;
};

// A sample exactly at the level counts above it, as for the surfaces. Fails
// when the counts do not match the values.
std::vector<ContourLine> contour_lines(const PlaneSamples& plane, double level,
                                       LevelSide samples_at_level = LevelSide::above);

}  // namespace nerovix
