/*
 * Cuts one plane out of a volume and gives it a flat coordinate system in Å. The constructor
 * copies the samples, builds two perpendicular unit directions within the plane and one dual
 * vector per grid axis. on_map projects onto the directions, while steps_off and shown_images use
 * the duals to count in grid steps, which works for skewed cells too. Later calls read none of the
 * grid's values, as the plane keeps its own copy.
 */
#include "figures/contour/grid_plane.h"

#include <cmath>

#include "base/failure.h"

namespace nerovix {

namespace {

Point3 minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 times(const Point3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Needs a vector of non-zero length.
Point3 unit(const Point3& a) { return times(a, 1 / std::sqrt(dot(a, a))); }

}  // namespace

GridPlane::GridPlane(const GridGeometry& grid, int plane_axis, long long index, const std::string& what)
    : axis(plane_axis), grid_(grid), index_(index) {
  const long long count = grid.counts[static_cast<std::size_t>(axis)];
  if (index < 0 || index >= count) {
    throw Failure(what + ": index " + std::to_string(index) + " is off the grid, whose indices along that axis run from 0 to " +
                  std::to_string(count - 1));
  }
  // Axis 0 gives (1, 2), axis 1 gives (0, 2) and axis 2 gives (0, 1).
  u_axis = axis == 0 ? 1 : 0;
  v_axis = axis == 2 ? 1 : 2;
  const auto u = static_cast<std::size_t>(u_axis);
  const auto v = static_cast<std::size_t>(v_axis);
  const std::size_t extra = grid.periodic ? 1 : 0;
  const auto u_count = static_cast<std::size_t>(grid.counts[u]);
  const auto v_count = static_cast<std::size_t>(grid.counts[v]);
  columns = u_count + extra;
  rows = v_count + extra;
  values.resize(columns * rows);
  // Distance in the value array between neighbours along each axis. For counts 4, 5, 6 the strides
  // are 1, 4, 20, so index 2 on axis 2 starts at 40, and row 3, column 1 reads element 40 + 1 + 12
  // = 53.
  const std::array<std::size_t, 3> stride{1, static_cast<std::size_t>(grid.counts[0]),
                                          static_cast<std::size_t>(grid.counts[0] * grid.counts[1])};
  const std::size_t base = static_cast<std::size_t>(index) * stride[static_cast<std::size_t>(axis)];
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t column = 0; column < columns; ++column) {
      // The remainder wraps the added end row and column to the start: with 4 periodic points,
      // column 4 reads column 0.
      values[row * columns + column] =
          grid.values[base + (column % u_count) * stride[u] + (row % v_count) * stride[v]];
    }
  }

  u_direction = unit(grid.steps[u]);
  // Removes the part of the second step that runs along the first. Steps (0.2, 0, 0) and (0.1,
  // 0.3, 0) leave (0, 0.3, 0), so the direction is y, while v_step below keeps the lean as (0.1,
  // 0.3).
  v_direction = unit(minus(grid.steps[v], times(u_direction, dot(grid.steps[v], u_direction))));
  const auto& s = grid.steps;
  const auto a = static_cast<std::size_t>(axis);
  for (std::size_t b = 0; b < 3; ++b) {
    // Perpendicular to the two other steps and scaled to give 1 with its own, so a dot product
    // counts steps along one axis alone. The three steps must not lie in one plane.
    const Point3 across = cross(s[(b + 1) % 3], s[(b + 2) % 3]);
    duals_[b] = times(across, 1 / dot(s[b], across));
  }
  const Point3 plane_origin = {grid.origin.x + static_cast<double>(index) * s[a].x,
                               grid.origin.y + static_cast<double>(index) * s[a].y,
                               grid.origin.z + static_cast<double>(index) * s[a].z};
  // on_map reads both directions, so they must be set by now.
  origin = on_map(plane_origin);
  u_step = {dot(s[u], u_direction), dot(s[u], v_direction)};
  v_step = {dot(s[v], u_direction), dot(s[v], v_direction)};
}

PlanePoint GridPlane::on_map(const Point3& angstrom) const {
  return {dot(angstrom, u_direction), dot(angstrom, v_direction)};
}

double GridPlane::steps_off(const Point3& angstrom) const {
  double off = dot(minus(angstrom, grid_.origin), duals_[static_cast<std::size_t>(axis)]) - static_cast<double>(index_);
  if (grid_.periodic) {
    const double count = static_cast<double>(grid_.counts[static_cast<std::size_t>(axis)]);
    // Moves the offset to the nearest repeat of the plane: with 10 points, 9.7 becomes -0.3. The
    // sign is kept.
    off -= count * std::round(off / count);
  }
  return off;
}

std::vector<Point3> GridPlane::shown_images(const Point3& angstrom) const {
  if (!grid_.periodic) return {angstrom};
  const auto u = static_cast<std::size_t>(u_axis), v = static_cast<std::size_t>(v_axis);
  const Point3 from_origin = minus(angstrom, grid_.origin);
  const double fu = dot(from_origin, duals_[u]), fv = dot(from_origin, duals_[v]);
  const double nu = static_cast<double>(grid_.counts[u]), nv = static_cast<double>(grid_.counts[v]);
  const Point3 cell_u = times(grid_.steps[u], nu), cell_v = times(grid_.steps[v], nv);
  constexpr double slack = 1e-6;  // grid steps
  std::vector<Point3> images;
  for (const int du : {0, -1, 1}) {
    for (const int dv : {0, -1, 1}) {
      const double iu = fu + du * nu, iv = fv + dv * nv;
      // Both ends count as inside, so with 10 steps a point at 0 also appears at 10, and one at a
      // corner appears four times. A point more than one cell outside the face yields an empty
      // list.
      if (iu < -slack || iu > nu + slack || iv < -slack || iv > nv + slack) continue;
      const Point3 shift{du * cell_u.x + dv * cell_v.x, du * cell_u.y + dv * cell_v.y, du * cell_u.z + dv * cell_v.z};
      images.push_back({angstrom.x + shift.x, angstrom.y + shift.y, angstrom.z + shift.z});
    }
  }
  return images;
}

}  // namespace nerovix
