#pragma once
// The direct lattice vectors a topology output prints after its "DIRECT
// LATTICE" line, in bohr: three for a crystal, two for a slab, one for a
// polymer, none (no such line) for a molecule.

#include <string_view>
#include <vector>

#include "readers/critical_point_tables.h"

namespace nerovix {

// The rows of three number fields that follow the first line holding
// "DIRECT LATTICE", up to three, ending at the first other line. A marker
// line followed by no such row fails naming `file` and the line.
std::vector<Point3> read_direct_lattice(std::string_view text, std::string_view file);

}  // namespace nerovix
