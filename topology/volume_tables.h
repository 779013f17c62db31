#pragma once
// The critical point stage's tables for a volume file, from its atoms and the
// critical points found on its grid, with the columns report_columns.h gives
// a density grid, so the scene, its overlays and the report take them as a
// project's:
//
// - `primitive` and `true_atoms`: every atom of the file, labels 1 to N
//   (every atom of a volume file is a true atom);
// - `bcp`, `rcp`, `ccp` and `nna` (the non-nuclear maxima, "NNA1" for label
//   1): labels 1 to n; empty without columns when there are none;
// - `properties`: one row per bond point, labels 1 to n; what the bond paths
//   join names atoms as symbol-number, "O-1", non-nuclear maxima as "NNA1",
//   and "?" for a path that reached neither. A density grid gives no kinetic
//   energy densities, so no ADIM_RATIO or BOND_DEGREE, but the grid's error
//   estimates. Its columns stand even without rows, as a project's do.
// - `list_i_elem`, `list_j_elem`: the two ends of each bond path in Å.
//
// Beside them, `eigenvalues`: every critical point, labels 1 to n in the
// search's order, with the Hessian's eigenvalues (ascending), the
// ellipticity, their grid errors and a note where the properties of a nucleus
// are empty (its cusp).

#include "readers/critical_point_tables.h"
#include "readers/table.h"
#include "readers/volume.h"
#include "topology/critical_point_search.h"

namespace nerovix {

struct VolumeTables {
  CriticalPointTables tables;
  Table eigenvalues;
};

VolumeTables volume_tables(const Volume& volume, const GridTopology& topology);

}  // namespace nerovix
