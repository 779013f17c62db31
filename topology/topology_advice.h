#pragma once
// What the search tells the user on standard error about a volume file's
// critical points, one line each, without the program's name:
//
// - the counts: "water.cube: 3 nuclei, 2 bond, 0 ring and 0 cage critical
//   points on the grid", with "8 non-nuclear maxima (NNA1 to NNA8)" after
//   the nuclei when there are some;
// - once, when the density has no maximum at its atoms, that it is a
//   valence density and what to view instead;
// - the Morse relation when it breaks (morse_check.h);
// - how many close atom pairs have no bond point (close_atom_pairs.h),
//   with the grid step;
// - that the properties at the nuclei's cusps are left empty;
// - one line per bond point: its ends, ρ, ∇²ρ and the ellipticity with the
//   digits their error estimates allow.

#include <string>
#include <vector>

#include "readers/volume.h"
#include "topology/critical_point_search.h"

namespace nerovix {

// `file` names the volume in the lines; `close_pairs` as counted by
// close_pairs_without_bond_point().
std::vector<std::string> topology_advice(const Volume& volume, const GridTopology& topology, const std::string& file,
                                         long long close_pairs);

}  // namespace nerovix
