#pragma once
// The XSF stage: the stacked volume of the chosen field and slice count as
// an XSF file, in Å, with the structure the topology output states: its
// direct lattice makes a crystal, a slab or a polymer, none a molecule. x and
// y come from the plot window, z from the plane heights of the slices read,
// which must be evenly spaced (as for the cube file); the atoms are those of
// the cube file. Every check comes before the file is written, and the file
// is replaced whole.

#include <string>
#include <vector>

#include "formats/xsf_format.h"
#include "run/critical_points.h"
#include "run/cube_stage.h"

namespace nerovix {

// The structure of `lattice` (bohr) with its three primitive vectors in Å:
// the lattice's own, then, for a slab or a polymer, the spans of the grid
// along the axes the lattice leaves out, so that the cell holds the volume.
struct XsfCell {
  XsfStructure structure = XsfStructure::molecule;
  std::array<Point3, 3> primitive_vectors;
};
XsfCell xsf_cell(const std::vector<Point3>& lattice, const std::array<Point3, 3>& grid_spans);

// The XSF of the volume; `values` of the result point into `volume`.
XsfVolume volume_xsf(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                     const CubeZAxis& z_axis, const std::vector<Point3>& lattice, const std::vector<CubeAtom>& atoms);

// Reads the slice heights and the direct lattice of the project and writes
// `file`.
void write_volume_xsf(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                      const CriticalPoints& critical_points, const std::string& file);

}  // namespace nerovix
