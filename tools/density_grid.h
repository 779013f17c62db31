#pragma once
// The stand-in's promolecular density sampled on a regular grid and written
// as another code would: a Gaussian cube file over a molecule's box, or an
// XSF crystal file over one cell (end points included, as XSF grids are).
// Tests read them back with the volume readers and compare the critical
// points found on the grid with the stand-in's analytic ones; the
// `density_grid` tool writes them for people.

#include <string>

#include "tools/structure_file.h"

namespace nerovix::standin {

// A box around the atoms, `margin` bohr beyond them on every side, with
// points `spacing` bohr apart along x, y and z.
std::string density_cube_text(const Structure& structure, double spacing, double margin, unsigned threads = 0);

// One lattice cell with about `spacing` bohr between points, the last plane
// along each axis repeating the first. The structure must be a crystal.
std::string density_xsf_text(const Structure& structure, double spacing, unsigned threads = 0);

}  // namespace nerovix::standin
