#pragma once
// The VTK stage: the volume shown as named point arrays of one .vti or .vts
// file in Å, with field data naming the source, the field and the units.
// For a project, every isosurface field its slices hold for the slice
// count, the chosen one first (the active scalars), on the grid of its cube
// file; the other fields are read one at a time while the file is written,
// so at most two volumes are held.

#include <ostream>
#include <string>
#include <vector>

#include "figures/scene/closed_volume_grid.h"
#include "run/view_source.h"

namespace nerovix {

// The isosurface fields whose grid file every slice of `n_planos` holds,
// in the order of the keyword table. For a field that some slices hold and
// others do not, one warning line naming the slices without it.
struct ProjectFields {
  std::vector<std::string> complete;
  std::vector<std::string> warnings;
};
// The warnings begin with `file_kind`, the file the fields are left out of.
ProjectFields project_fields(const std::string& path, long long n_planos,
                             std::string_view file_kind = "VTK image data");

// Writes the volume of `source` as VTK image data: its field first, then the
// source's other fields, then `more` (with --nci, s and sign(λ₂)ρ on the
// same grid); the source's warnings go to `advice` (none when null) before
// it is written. A field whose grid differs from the shown one's fails
// naming its first grid file, and the old file stays. A grid whose axes do
// not run along x, y and z is refused pointing to --vts, and a project's
// slices must be evenly spaced.
void write_view_vti(const ViewSource& source, std::ostream* advice, const std::string& file,
                    const MoreArrays& more = {});

// The same arrays as a VTK structured grid: every point placed through the
// grid's axes, a project's slices at their printed heights, so unevenly
// spaced slices are taken as they are.
void write_view_vts(const ViewSource& source, std::ostream* advice, const std::string& file,
                    const MoreArrays& more = {});

}  // namespace nerovix
