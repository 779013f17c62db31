#pragma once
// What the critical point stage publishes for the charts, the scene and the
// report: the six tables, the bond path ends and the grid extents.

#include <vector>

#include "base/point3.h"
#include "readers/table.h"

namespace nerovix {

struct CriticalPointTables {
  Table primitive;   // every atom of the primitive cell
  Table true_atoms;  // the atoms in the unit cell, with grid-unit columns
  Table bcp;         // bond critical points, with grid-unit columns
  Table rcp;         // ring critical points; empty without columns when none
  Table ccp;         // cage critical points; empty without columns when none
  Table properties;  // one row per bond critical point
  // Maxima of a volume's density away from every atom (non-nuclear maxima,
  // "NNA1" for label 1), with grid-unit columns; empty without columns when
  // none, and always for a project.
  Table nna;

  // Bond path ends, one point per row of `properties`: in Å when read, in
  // grid units after the grid mapping.
  std::vector<Point3> list_i_elem;
  std::vector<Point3> list_j_elem;

  // Extents of the plot window in grid steps (set by the grid mapping).
  double xce_plt = 0.0;
  double yce_plt = 0.0;
  double zce_plt = 0.0;
};

}  // namespace nerovix
