#pragma once
// The scene every back end draws (the page, the explore page, the picture,
// the glTF scene), described once per run: the volume's grid in the scene's
// coordinates, the box it spans, the window that chooses the points drawn,
// the critical points, the cell and bonds and the basins placed in the
// scene, and how scene coordinates become Å. The levels, colours, opacity
// and overlays are the SceneSettings beside it.

#include <array>
#include <optional>
#include <vector>

#include "figures/meshes/volume_grid.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/scene/structure_overlay.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"

namespace nerovix {

// How the scene is drawn, and what it draws: the same for the page, the
// explore page, the picture and the glTF scene.
struct SceneView {
  // The samples drawn: with a frame, placed in bohr through it (a volume
  // file's scene, whose axes may lean); without, in grid steps (a
  // project's scene, which counts its samples along x, y and z).
  VolumeGrid grid;
  // The grid coordinates the volume spans along each axis (counts − 1 for a
  // box, the counts for a periodic cell closed by `grid`).
  std::array<double, 3> extents{};
  PlotWindow window;            // Å: the points drawn are those inside it
  CriticalPointTables tables;   // placed in the scene's coordinates
  StructureOverlay structure;   // the cell and bonds asked for, likewise
  std::vector<BasinSurface> basin_surfaces;  // --basin-surfaces, likewise
  Point3 to_angstrom_origin;    // scene coordinates to Å: origin + x step ...
  std::array<double, 3> to_angstrom_step{1, 1, 1};
  // A project's title counts its slices; a volume file's names the field
  // only when the run gives one.
  bool counts_slices = true;
  std::optional<std::array<double, 3>> camera_eye{};  // unless the run says
};

}  // namespace nerovix
