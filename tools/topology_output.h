#pragma once
// trho.out of the stand-in: the atoms, one property block per critical point
// and the summary table, laid out as the viewer's readers take them apart.

#include <ostream>
#include <vector>

#include "tools/critical_point_search.h"

namespace nerovix::standin {

// The atoms listed as the primitive cell: every atom of the structure (these
// lie in the unit cell), then the lattice images that bond points reach
// outside it, numbered on from there.
std::vector<SiteRef> primitive_sites(const Structure& structure, const std::vector<CriticalPoint>& points);

void write_topology_output(const Promolecule& density, const std::vector<CriticalPoint>& points, std::ostream& out);

}  // namespace nerovix::standin
