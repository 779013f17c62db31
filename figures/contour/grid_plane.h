#pragma once
// One plane of a volume's grid, as a contour map draws it: the samples with
// one index held, and the map's own axes in Å, so points of the volume
// (atoms, critical points, bond paths) can be placed on it and told whether
// they lie in it.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "figures/contour/contour_lines.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

// Grid point (i, j, k) at origin + i steps[0] + j steps[1] + k steps[2], in Å;
// values with the first index fastest. A periodic grid leaves out the end
// point of each axis, which repeats the first.
struct GridGeometry {
  Point3 origin;
  std::array<Point3, 3> steps;
  std::array<long long, 3> counts{};
  std::span<const double> values;
  bool periodic = false;
};

class GridPlane {
 public:
  // The plane where index `axis` (0, 1, 2) is `index`. Across it run the
  // two other axes, the lower first, except that the plane of axis 0 takes
  // (1, 2): rows are the later axis. A periodic grid's plane gets its
  // repeated end row and column back, so the map shows the whole cell
  // face. Fails naming `what` for an index off the grid.
  GridPlane(const GridGeometry& grid, int axis, long long index, const std::string& what);

  PlaneSamples samples() const { return {columns, rows, values}; }
  long long index() const { return index_; }

  // The map's axes: the first along the plane's first grid axis, the second
  // square to it within the plane; coordinates are distances in Å from the
  // origin of space along them, so a grid along x and y shows x and y.
  PlanePoint on_map(const Point3& angstrom) const;
  // How many grid steps `angstrom` lies from the plane along its axis (on a
  // periodic grid, from the nearest image of the plane).
  double steps_off(const Point3& angstrom) const;
  // The points a periodic plane shows of `angstrom` in it: the point and
  // its images one cell along either of the plane's axes that fall within
  // the cell face drawn, the point itself first (when it falls within).
  // A box's plane shows the point alone.
  std::vector<Point3> shown_images(const Point3& angstrom) const;

  int axis = 2;
  int u_axis = 0;
  int v_axis = 1;
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::vector<double> values;
  // Where sample (column, row) lies on the map: origin + column u_step + row v_step.
  PlanePoint origin, u_step, v_step;
  // Unit vectors of the map's axes in space, for naming them.
  Point3 u_direction, v_direction;

 private:
  GridGeometry grid_;
  long long index_ = 0;
  // The fractional grid coordinate along axis a is (p − origin) · duals_[a].
  std::array<Point3, 3> duals_;
};

}  // namespace nerovix
