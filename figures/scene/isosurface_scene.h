#pragma once
// The isosurface scene: the stacked slice grids as nested isosurfaces in one
// 3D figure, with its title, axes, camera, box shape, overlays and legend.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "figures/plotly/plotly_figure.h"
#include "figures/scene/figure_style.h"
#include "figures/scene/structure_overlay.h"
#include "figures/scene/scene_overlays.h"
#include "figures/meshes/surface_stack.h"
#include "figures/meshes/volume_grid.h"
#include "readers/plot_window.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

struct SceneSettings {
  std::string title_name;  // `proj_name`, or `path` when that is empty
  std::string surf;
  long long n_planos = 0;
  long long qtd = 0;
  double opac = 0;
  double min_iso = 0;
  double max_iso = 0;
  bool bcg_color = false;
  OverlaySwitches overlays;
  // Two-coloured surfaces centred at zero, for fields with both signs.
  bool signed_field = false;
  // The run names of the projects whose fields were subtracted, in order.
  std::vector<std::string> subtracted;
  std::optional<std::array<double, 3>> camera_eye;  // none: from the side, along y
  FigureStyle style;
  StructureOverlay structure;  // the cell and bonds of `style`, in the scene's coordinates
};

// The caps a scene closes its surfaces with: none without caps, each level
// on its own side of zero for a signed field, else the band of the levels.
StackCaps scene_caps(const SceneSettings& settings);

// The most isosurfaces a scene draws. Far beyond any picture one can read,
// it keeps a mistyped count from filling the memory with surfaces.
inline constexpr long long max_isosurface_count = 256;

std::string scene_title(const SceneSettings& settings);

// The proportions of the scene box, dim_x_bohr : dim_y_bohr : delta_z.
Point3 scene_aspect_ratio(const PlotWindow& window);

// How the surfaces reach the page: as one isosurface trace of the samples,
// which the figure script cuts into surfaces in the browser, or as one mesh
// trace per level and one of the caps, cut here (the picture is the same).
enum class SurfaceTraces { isosurface, meshes };

// Fails when `qtd` is above max_isosurface_count.
PlotlyFigure isosurface_scene(const VolumeGrid& volume, const SceneSettings& settings, const PlotWindow& window,
                              const CriticalPointTables& tables, SurfaceTraces surfaces = SurfaceTraces::isosurface);

}  // namespace nerovix
