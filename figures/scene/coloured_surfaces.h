#pragma once
// A scene whose surfaces are coloured by a second field rather than by their
// levels: the level-coloured surfaces and caps give way to the same meshes
// (or others, such as a reduced gradient surface) whose vertices carry the
// second field's values, on that field's own scale and colour bar.

#include <string>
#include <vector>

#include "figures/colours/field_colours.h"
#include "figures/meshes/triangle_mesh.h"
#include "figures/plotly/plotly_figure.h"

namespace nerovix {

struct ColouredSurface {
  std::string name;
  const TriangleMesh* mesh = nullptr;  // placed as the scene's axes; value: the colouring field
  double opacity = 1;
};

// Removes the traces on the level colour axis (the surfaces and caps) and
// that axis, then adds a mesh trace per surface (smooth shading; none for
// surfaces without triangles) on the colouring's axis.
void colour_scene_surfaces(PlotlyFigure& scene, const std::vector<ColouredSurface>& surfaces,
                           const FieldColouring& colouring);

}  // namespace nerovix
