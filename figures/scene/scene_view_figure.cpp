/*
 * Picks the Plotly scene by whether the grid has a frame and the title by whether the view counts
 * slices, while the labels come from the view's tables and window in both cases.
 */
#include "figures/scene/scene_view_figure.h"

#include "figures/scene/scene_overlays.h"
#include "figures/scene/volume_scene.h"

namespace nerovix {

std::string scene_view_title(const SceneView& view, const SceneSettings& settings) {
  return view.counts_slices ? scene_title(settings) : volume_scene_title(settings);
}

PlotlyFigure scene_view_figure(const SceneView& view, const SceneSettings& settings, SurfaceTraces surfaces) {
  // The view's window is not passed on: volume_scene() works out its own.
  if (view.grid.frame) return volume_scene(view.grid, view.extents, settings, view.tables);
  return isosurface_scene(view.grid, settings, view.window, view.tables, surfaces);
}

std::vector<LabelledMarker> scene_view_labels(const SceneView& view, const SceneSettings& settings) {
  return labelled_markers(settings.overlays, view.tables, view.window);
}

}  // namespace nerovix
