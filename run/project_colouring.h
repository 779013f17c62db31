#pragma once
// --colour-by and --nci for a project's scene page, picture and glTF scene:
// its stacked slices as a volume in bohr (x and y from the plot window, z from
// the slice heights, as the cube stage writes them), so a second volume file
// is checked against the same counts and frame and the NCI fields take the
// real step lengths; the surfaces stay in grid steps, where the project's
// scene draws them.

#include <optional>
#include <string>

#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "readers/volume.h"
#include "run/field_colouring_request.h"
#include "run/field_colouring_stage.h"
#include "run/run_settings.h"

namespace nerovix {

// The stacked slices of `volume` placed in bohr; the volume's name in
// messages is the project's path with its field.
Volume project_volume(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume);

// None when `request` colours nothing. --nci takes the density only
// (SURFRHOO), and fails naming the field otherwise. Every check comes before
// any file is written.
std::optional<ColouredSurfaces> project_coloured_surfaces(const FieldColouringRequest& request,
                                                          const RunSettings& settings, const PlotWindow& window,
                                                          const SliceVolume& volume);

// The glTF scene of `coloured`, in Å as the project's plain one, replacing
// `file` whole.
void write_coloured_project_glb(const ColouredSurfaces& coloured, const RunSettings& settings,
                                const PlotWindow& window, const CriticalPointTables& tables,
                                const StructureOverlay& structure, const std::string& file);

}  // namespace nerovix
