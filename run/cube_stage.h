#pragma once
// The cube stage: the volume shown as a cube file, in bohr, with its atoms.
// A project's grid takes x and y from the plot window (its ranges and
// steps, in Å), z from the plane heights of the slices read, which must be
// evenly spaced; its atoms are those of the atom tables, of the unit cell for
// a crystal and every atom for a molecule. Every check comes before the file
// is written, and the file is replaced whole.

#include <string>
#include <string_view>
#include <vector>

#include "formats/cube_format.h"
#include "readers/critical_point_tables.h"
#include "readers/slice_heights.h"
#include "run/view_source.h"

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

// Writes the volume of `source` as `file`; a project's slices must be
// evenly spaced.
void write_view_cube(const ViewSource& source, const std::string& file);

}  // namespace nerovix
