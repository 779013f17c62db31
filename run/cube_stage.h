#pragma once
// The cube stage: the stacked volume of the chosen field and slice count as
// a cube file, in bohr. x and y come from the plot window (its ranges and
// steps, in Å), z from the plane heights of the slices read, which must be
// evenly spaced; the atoms from the atom tables, those of the unit cell for a
// crystal and every atom for a molecule. Every check comes before the file is
// written, and the file is replaced whole.

#include <string>
#include <string_view>
#include <vector>

#include "formats/cube_format.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "readers/slice_heights.h"
#include "readers/slice_volume.h"
#include "run/critical_points.h"
#include "run/run_settings.h"

namespace nerovix {

// The first height and the step, in bohr. Fails naming the output of the
// first slice that is off the even spacing by more than the printed digits
// allow, or when the first and the last slice lie at the same height; the
// message says that the slices make no `file_kind` (the other volume files
// share the rule).
struct CubeZAxis {
  double origin = 0;
  double step = 0;
};
CubeZAxis even_z_axis(const std::vector<SliceHeight>& heights, std::string_view file_kind = "cube file");

// The atoms with their positions in bohr as the topology output prints them.
// An ELEMENT that is not a whole number from 0 up fails naming `file`.
std::vector<CubeAtom> cube_atoms(const CriticalPointTables& tables, std::string_view str_type, std::string_view file,
                                 std::string_view file_kind = "cube file");

// The cube of the volume; `values` of the result point into `volume`.
CubeVolume volume_cube(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                       const CubeZAxis& z_axis, std::vector<CubeAtom> atoms);

// Reads the slice heights of the project and writes `file`.
void write_volume_cube(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                       const CriticalPoints& critical_points, const std::string& file);

}  // namespace nerovix
