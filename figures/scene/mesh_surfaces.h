#pragma once
// The scene's surfaces as mesh traces cut here rather than in the browser:
// the levels, colours, opacity and caps the isosurface trace would draw, so
// the picture is the same, but the browser only has to show triangles.

#include <string>

#include "figures/plotly/plotly_figure.h"
#include "figures/meshes/surface_stack.h"
#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"

namespace nerovix {

struct SurfaceStack {
  long long count = 0;  // `qtd`
  double opacity = 0;   // `opac`
  double isomin = 0;    // `min_iso`
  double isomax = 0;    // `max_iso`
  bool signed_field = false;  // the diverging colours centred at zero
  StackCaps caps = StackCaps::band;  // StackCaps::none: no trace of caps
};

// A mesh trace of `mesh`'s triangles as typed arrays, its vertices coloured
// by their values on the colour axis named `coloraxis`, with no legend entry.
nlohmann::json surface_mesh_trace(const TriangleMesh& mesh, const std::string& name, double opacity,
                                  const std::string& coloraxis);

// Adds one mesh trace per level, lowest first, named by its value, then one
// of the caps on the first and last layer (none on the other faces). They
// share one colour axis, Viridis from isomin to isomax (widened as the
// figure script widens an empty range), with the colour bar of the
// isosurface trace; a signed field takes the signed colours instead. No
// legend entries. The volume's frame, when it has one, places the vertices.
// `threads` 0: one per CPU we may use (base/worker_count.h).
void add_mesh_surfaces(PlotlyFigure& scene, const VolumeGrid& volume, const SurfaceStack& stack, unsigned threads = 0);

}  // namespace nerovix
