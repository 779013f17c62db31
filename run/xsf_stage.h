#pragma once
// The XSF stage: the volume shown as an XSF file, in Å, with its structure:
// a volume file's own, or what a project's topology output states (its
// direct lattice makes a crystal, a slab or a polymer, none a molecule). A
// project's grid is that of its cube file. Every check comes before the file
// is written, and the file is replaced whole.

#include <string>
#include <vector>

#include "formats/xsf_format.h"
#include "run/view_source.h"

namespace nerovix {

// The structure of `lattice` (bohr) with its three primitive vectors in Å:
// the lattice's own, then, for a slab or a polymer, the spans of the grid
// along the axes the lattice leaves out, so that the cell holds the volume.
struct XsfCell {
  XsfStructure structure = XsfStructure::molecule;
  std::array<Point3, 3> primitive_vectors;
};
XsfCell xsf_cell(const std::vector<Point3>& lattice, const std::array<Point3, 3>& grid_spans);

// Writes the volume of `source` as `file`, its cell closed; a project's
// slices must be evenly spaced.
void write_view_xsf(const ViewSource& source, const std::string& file);

}  // namespace nerovix
