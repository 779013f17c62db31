/*
 * Swaps a scene's level-coloured surfaces for meshes coloured by another field, leaving the other
 * traces in their order.
 */
#include "figures/scene/coloured_surfaces.h"

#include "figures/scene/mesh_surfaces.h"

namespace nerovix {

using nlohmann::json;

void colour_scene_surfaces(PlotlyFigure& scene, const std::vector<ColouredSurface>& surfaces,
                           const FieldColouring& colouring) {
  json kept = json::array();
  for (json& trace : scene.data) {
    // The contains test comes first because indexing a trace without the key would add a null
    // entry to it.
    if (!(trace.contains("coloraxis") && trace["coloraxis"] == "coloraxis")) kept.push_back(std::move(trace));
  }
  scene.data = std::move(kept);
  scene.layout.erase("coloraxis");
  for (const ColouredSurface& surface : surfaces) {
    const TriangleMesh& mesh = *surface.mesh;
    if (mesh.triangle_count() == 0) continue;
    // The new traces use a second axis name, so the filter above would not remove them on another
    // call.
    scene.add_trace(surface_mesh_trace(mesh, surface.name, surface.opacity, "coloraxis2"));
  }
  scene.layout["coloraxis2"] = {{"colorscale", field_colour_scale(colouring.scale)},
                                {"cmin", colouring.cmin},
                                {"cmax", colouring.cmax},
                                {"colorbar", field_colour_bar(colouring)}};
}

}  // namespace nerovix
