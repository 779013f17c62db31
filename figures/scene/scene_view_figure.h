#pragma once
// The Plotly back end of a scene description: the page's figure and title,
// drawn in grid steps or, for a view with a frame, in bohr through it.

#include <string>
#include <vector>

#include "figures/scene/page_labels.h"
#include "figures/plotly/plotly_figure.h"
#include "figures/scene/isosurface_scene.h"
#include "figures/scene/scene_view.h"

namespace nerovix {

// The title: with the slice count for a view that counts slices.
std::string scene_view_title(const SceneView& view, const SceneSettings& settings);

// The figure of the page. A view with a frame is always cut into meshes;
// one in grid steps takes `surfaces`.
PlotlyFigure scene_view_figure(const SceneView& view, const SceneSettings& settings, SurfaceTraces surfaces);

// The markers the figure labels, in the order it draws them.
std::vector<LabelledMarker> scene_view_labels(const SceneView& view, const SceneSettings& settings);

}  // namespace nerovix
