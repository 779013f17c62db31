#pragma once
// Atoms close enough to be bonded whose bond point the grid did not show:
// pairs, not both metals, closer than 1.2 times the sum of their covalent
// radii, with no bond point whose paths join them. A coarse grid loses weak
// or short bonds (the N–H bonds of urea at 0.57 bohr) without a word;
// metal pairs are left out, since a rock salt's cations have no bond.

#include <functional>

#include "readers/volume.h"
#include "topology/critical_point_search.h"

namespace nerovix {

// True for the elements that are not metals: hydrogen, the noble gases,
// the non-metals and the metalloids (B, Si, Ge, As, Sb, Te, At).
bool is_non_metal(long long atomic_number);

// On a periodic grid each pair of an atom and a lattice image of another
// (or of itself) counts once. Only atoms with a nucleus among the points
// count: bond paths end at nuclei. `covalent_radius` gives Å by atomic number.
long long close_pairs_without_bond_point(const Volume& volume, const GridTopology& topology,
                                         const std::function<double(long long)>& covalent_radius);

}  // namespace nerovix
