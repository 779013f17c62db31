#pragma once
// The critical point stage's tables for a volume file, from its atoms and the
// critical points found on its grid, with the columns a project's tables
// have, so the scene, its overlays and the report take them as they are:
//
// - `primitive`: every atom of the file, labels 1 to N; ELEMENT (atomic
//   number), x_BOHR, y_BOHR, z_BOHR, TRUE (1: every atom of a volume file
//   is a true atom), x_ANGSTROM, y_ANGSTROM, z_ANGSTROM;
// - `true_atoms`: the same rows; ELEMENT, x_ANGSTROM, y_ANGSTROM, z_ANGSTROM;
// - `bcp`, `rcp`, `ccp`: labels 1 to n; x_ANGSTROM, y_ANGSTROM, z_ANGSTROM;
//   empty without columns when there are none;
// - `properties`: one row per bond point, labels 1 to n; ELEM1, ELEM2 (what
//   the bond paths join: atoms as symbol-number, "O-1", non-nuclear maxima
//   as "NNA1", "?" for a path that reached neither), BCP_ELEM ("O-H"), LAP
//   and RHO (a.u.), and their grid error estimates LAP_ERROR and RHO_ERROR.
//   A density grid gives no kinetic energy densities, so there is no
//   ADIM_RATIO or BOND_DEGREE. Its columns stand even without rows, as a
//   project's do.
// - `list_i_elem`, `list_j_elem`: the two ends of each bond path in Å;
// - `nna`: the non-nuclear maxima, labels 1 to n ("NNA1"); x_ANGSTROM,
//   y_ANGSTROM, z_ANGSTROM; empty without columns when there are none.
//
// Beside them, `eigenvalues`: every critical point, labels 1 to n in the
// search's order; TYPE ("(3,-1)"), NAME ("O-1", "NNA1", "BCP1", "RCP1",
// "CCP1"), x_ANGSTROM, y_ANGSTROM, z_ANGSTROM, LAMBDA1, LAMBDA2, LAMBDA3
// (a.u., ascending), ELLIPTICITY (empty for maxima and cages), RHO and LAP;
// the grid error estimates POSITION_ERROR_ANGSTROM, LAMBDA1_ERROR to
// LAMBDA3_ERROR, ELLIPTICITY_ERROR, RHO_ERROR and LAP_ERROR; and NOTE, which
// says why the properties of a nucleus are empty (its cusp).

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
