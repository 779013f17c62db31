#pragma once
// The isosurface scene of a volume file from another code. Unlike a
// project's scene, which counts grid steps along its axes, it is drawn in
// bohr: the surfaces are cut as meshes and placed through the grid's axis
// vectors, so a grid whose axes are not orthogonal shows its true shape, and
// the atoms and critical points stand at their positions.

#include <array>
#include <string>

#include "figures/scene/isosurface_scene.h"
#include "figures/plotly/plotly_figure.h"
#include "figures/meshes/volume_grid.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"

namespace nerovix {

// Where a volume file's scene is seen from unless the run says: from the
// side along -y, so x increases to the right as in the other codes'
// viewers (a project's scene keeps its view from +y).
inline constexpr std::array<double, 3> volume_file_camera_eye{0, -20, 0};

// Adds the scene's grid-unit columns (report_columns.h: the positions in
// bohr) to the point tables, turns the bond path ends into
// bohr, and keeps every bond path: the search's paths end at the nuclei they
// reach, images outside a crystal's cell included, so none wraps around.
void place_tables_in_bohr(CriticalPointTables& tables);

// As place_tables_in_bohr(), but in grid steps of a grid whose axes run
// along x, y and z: (bohr - origin) / steps[a] along axis a. The explore
// page draws in grid steps.
void place_tables_in_grid_steps(CriticalPointTables& tables, const Point3& origin, const std::array<double, 3>& steps);

// "<title_name>, 5 isosurfaces, RHOO, Min=0.01 a.u., Max=0.3 a.u." (the
// field only when `surf` is not empty), " − <name>" after the title name
// for every volume subtracted.
std::string volume_scene_title(const SceneSettings& settings);

// The window in Å of the box around the grid's cell (frame in bohr): the
// overlays choose the points they draw inside it, and the scene box takes
// its proportions from its extents.
PlotWindow volume_scene_window(const GridFrame& frame, const std::array<double, 3>& extents);

// `volume.frame` places grid point (i, j, k) in bohr; `extents` are the
// grid coordinates the volume spans along each axis (counts − 1 for a box,
// the counts for a periodic cell), which the axes of the scene enclose.
// `tables` went through place_tables_in_bohr(). Fails when the volume has no
// frame.
PlotlyFigure volume_scene(const VolumeGrid& volume, const std::array<double, 3>& extents,
                          const SceneSettings& settings, const CriticalPointTables& tables);

}  // namespace nerovix
