#pragma once
// The VTK image data stage: every isosurface field the project's slices hold
// for the slice count, the chosen one first (the active scalars), as named
// point arrays of one .vti file in Å, with field data naming the project,
// the field, the slice count and the units. The grid is that of the cube
// file: x and y from the plot window, z from the plane heights, which must
// be evenly spaced. The other fields are read one at a time while the file
// is written, so at most two volumes are held.

#include <ostream>
#include <string>
#include <vector>

#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/run_settings.h"
#include "run/subtraction_stage.h"
#include "run/volume_file_exports.h"

namespace nerovix {

// The isosurface fields whose grid file every slice of `n_planos` holds,
// in the order of the keyword table. For a field that some slices hold and
// others do not, one warning line naming the slices without it.
struct ProjectFields {
  std::vector<std::string> complete;
  std::vector<std::string> warnings;
};
ProjectFields project_fields(const std::string& path, long long n_planos);

// Writes `file`; the warnings of project_fields go to `advice` (none when
// null) before it is written. A field whose grids differ in size from the
// chosen field's fails naming its first grid file, and the old file stays.
// `volume` is the field shown, subtractions done; every other field takes
// the same subtractions as it is read. `more` (with --nci, s and
// sign(λ₂)ρ on the same grid) follow the fields as further arrays.
void write_volume_vti(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                      const SubtractedProjects& subtracted, std::ostream* advice, const std::string& file,
                      const MoreArrays& more = {});

// The same arrays as a VTK structured grid: every point placed, the slices
// at their printed heights, so unevenly spaced slices are taken as they are.
void write_volume_vts(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                      const SubtractedProjects& subtracted, std::ostream* advice, const std::string& file,
                      const MoreArrays& more = {});

}  // namespace nerovix
