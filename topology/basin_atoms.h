#pragma once
// Which atom each basin belongs to. A basin whose maximum lies within a grid
// step and a half of an atom is that atom's (no grid resolves the cusp, so
// its maximum is the grid point next to the nucleus); any other maximum is
// a non-nuclear one, numbered NNA1, NNA2, ... in basin order, and its basin
// is counted for the nearest atom, as the grid charge programs of the field
// do (a valence density's maxima stand off its atoms).

#include <string>
#include <vector>

#include "readers/volume.h"
#include "topology/basin_partition.h"

namespace nerovix {

struct BasinOwner {
  long long atom = -1;      // the index in Volume::atoms of the atom counted; −1 without atoms
  bool at_atom = false;     // the maximum is this atom's nucleus
  long long nna = 0;        // 1, 2, ... for a non-nuclear maximum; 0 at an atom
  double distance = 0.0;    // bohr from the maximum to that atom, over the cell's images
};

std::vector<BasinOwner> basin_owners(const Volume& volume, const std::vector<BasinMaximum>& maxima);

// "O1" (the atom's symbol and its number in the file, from 1) or "NNA2".
std::string basin_name(const Volume& volume, const BasinOwner& owner);

// "O1": the atom's symbol and its number in the file, from 1.
std::string atom_name(const Volume& volume, std::size_t atom);

}  // namespace nerovix
