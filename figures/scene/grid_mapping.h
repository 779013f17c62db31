#pragma once
// Positions in Å to grid units of the scene: one x or y unit is one step of
// the slice maps, one z unit the distance between neighbouring slices.

#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"

namespace nerovix {

class GridMapping {
 public:
  GridMapping(const PlotWindow& window, long long n_planos);

  // Mapped through the window's centre, in exactly this arithmetic:
  // xce_plt / 2 + (x - xce) / x_inc, and likewise for y; for z,
  // zce_plt + (z - zce) / (delta_z / n_planos).
  Point3 map(const Point3& angstrom) const;

  double xce_plt;  // dx / x_inc: the whole x extent in grid steps
  double yce_plt;  // dy / y_inc
  double zce_plt;  // n_planos / 2

  double n_planos() const { return n_planos_; }

 private:
  PlotWindow window_;
  double n_planos_;
  double xce_, yce_, zce_;  // centre of the window in Å
};

// Adds the grid-unit columns to true_atoms, bcp, rcp and ccp, maps the bond
// path ends in place and publishes the three extents. Ring and cage points
// get the z rule (one n_planos off above n_planos) and absolute values of
// every column. Tables without columns are left as they are.
void map_to_grid(CriticalPointTables& tables, const GridMapping& mapping);

}  // namespace nerovix
