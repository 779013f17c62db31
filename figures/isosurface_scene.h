#pragma once
// The isosurface scene: the stacked slice grids as nested isosurfaces in one
// 3D figure, with its title, axes, camera, box shape, overlays and legend.

#include <span>
#include <string>

#include "figures/plotly_figure.h"
#include "figures/scene_overlays.h"
#include "readers/plot_window.h"
#include "readers/critical_point_tables.h"
#include "readers/slice_volume.h"

namespace nerovix {

// The samples of a volume: `nptx` values per row, `npty` rows per layer,
// layer by layer. Sample (layer k, row i, column j) is drawn at x = j, y = i,
// z = k.
struct VolumeGrid {
  long long nptx = 0;
  long long npty = 0;
  long long layer_count = 0;
  std::span<const double> values;
};

inline VolumeGrid volume_grid_of(const SliceVolume& volume) {
  return {volume.nptx, volume.npty, volume.layer_count, volume.tabela_inicial};
}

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
};

std::string scene_title(const SceneSettings& settings);

PlotlyFigure isosurface_scene(const VolumeGrid& volume, const SceneSettings& settings, const PlotWindow& window,
                              const CriticalPointTables& tables);

}  // namespace nerovix
