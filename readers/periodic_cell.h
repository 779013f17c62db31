#pragma once
// A box read as one periodic cell: Quantum ESPRESSO's pp.x, GPAW, ASE and
// CP2K write a crystal's cell as a cube file of n points per axis without
// the end points, which a cube file cannot say. Told so, the grid becomes
// the cell it samples: lattice vector a is counts[a] steps[a], the atoms
// form a crystal, and the surfaces and the critical point search wrap
// around the cell's faces.

#include <string>

#include "readers/volume.h"

namespace nerovix {

// A grid that is already periodic stays as it is.
void read_as_periodic_cell(Volume& volume);

// True when the faces of a box hold values well above its smallest (a face
// value above the smallest value plus a tenth of the range), the tell-tale
// of a crystal's cell written as a box; false for a periodic grid and for a
// molecule in a box, whose faces hold only the density's tail.
bool faces_hold_density(const Volume& volume);

// What to tell when a box whose faces hold density breaks the Morse
// relation: that it may be a periodic cell, and the option that reads it so.
std::string periodic_advice(const std::string& name);

}  // namespace nerovix
