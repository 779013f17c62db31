#pragma once
// The names of the critical points and of what their bond paths join, in
// tables, markers and messages alike: an atom as symbol-number ("O-1"), a
// non-nuclear maximum as "NNA1", never as a nucleus.

#include <string>

#include "readers/volume.h"
#include "topology/critical_point_search.h"

namespace nerovix {

// "O-1" for atom 0 of an oxygen.
std::string atom_name(const Volume& volume, long long atom);

// "NNA1" for non-nuclear maximum 0.
std::string non_nuclear_maximum_name(long long number);

// What end 0 or 1 of a bond point's paths reached: an atom, a non-nuclear
// maximum, or "?" for neither.
std::string path_end_name(const Volume& volume, const GridCriticalPoint& bond, std::size_t end);

// The kinds of what a bond point's paths join, as a project's BCP_ELEM:
// "O-H", "Si-NNA", "NNA-NNA", "O-?".
std::string bond_ends_kind(const Volume& volume, const GridCriticalPoint& bond);

}  // namespace nerovix
