/*
 * Draws a volume's isosurfaces as one mesh trace per level, plus one for the caps when they are
 * wanted. The meshes are cut in grid units, moved into the volume's frame if it has one, and only
 * then encoded. The traces hold values rather than colours: they name the layout's "coloraxis",
 * which add_mesh_surfaces sets last, so levels and caps share one scale.
 */
#include "figures/scene/mesh_surfaces.h"

#include "base/number_text.h"
#include "figures/colours/signed_colours.h"
#include "figures/colours/surface_colours.h"
#include "figures/meshes/surface_stack.h"
#include "figures/encoding/typed_array.h"

namespace nerovix {

using nlohmann::json;

namespace {

// The isosurface trace's shading: flat, with every face's own normal.
json mesh_trace(const TriangleMesh& mesh, const std::string& name, double opacity) {
  json trace = surface_mesh_trace(mesh, name, opacity, "coloraxis");
  trace["flatshading"] = true;
  trace["lighting"] = {{"facenormalsepsilon", 0}};
  return trace;
}

}  // namespace

// Sets no shading of its own, so that mesh_trace can make its surfaces flat while other callers
// keep the smooth default. The intensity holds one value per vertex, which the named axis turns
// into a colour; the caller has to put that axis into the layout.
json surface_mesh_trace(const TriangleMesh& mesh, const std::string& name, double opacity,
                        const std::string& coloraxis) {
  return {{"type", "mesh3d"},
          {"name", name},
          {"x", copied_float32_array(mesh.x)},
          {"y", copied_float32_array(mesh.y)},
          {"z", copied_float32_array(mesh.z)},
          {"i", copied_uint32_array(mesh.i)},
          {"j", copied_uint32_array(mesh.j)},
          {"k", copied_uint32_array(mesh.k)},
          {"intensity", copied_float32_array(mesh.value)},
          {"coloraxis", coloraxis},
          {"opacity", opacity},
          {"showlegend", false}};
}

void add_mesh_surfaces(PlotlyFigure& scene, const VolumeGrid& volume, const SurfaceStack& stack, unsigned threads) {
  SurfaceStackMeshes meshes = surface_stack_meshes(volume, stack.isomin, stack.isomax, stack.count, stack.caps, threads);
  if (volume.frame) {
    // Must come before the traces are made, since those take copies of the coordinates. The caps
    // move with the surfaces, or they would no longer meet their edges.
    for (TriangleMesh& surface : meshes.surfaces) place_in_frame(surface, *volume.frame);
    place_in_frame(meshes.caps, *volume.frame);
  }
  for (std::size_t n = 0; n < meshes.levels.size(); ++n) {
    // Levels and surfaces are parallel lists: surface n belongs to level n, whose value becomes
    // the trace's name.
    scene.add_trace(mesh_trace(meshes.surfaces[n], number_text(meshes.levels[n]), stack.opacity));
  }
  if (stack.caps != StackCaps::none) scene.add_trace(mesh_trace(meshes.caps, "caps", stack.opacity));
  const ColourRange range = surface_colour_range(stack.isomin, stack.isomax, stack.signed_field);
  if (stack.signed_field) {
    // The signed bar takes a single limit, so it is given the range's upper end.
    scene.layout["coloraxis"] = {{"colorscale", signed_colour_scale()},
                                 {"cmin", range.cmin},
                                 {"cmax", range.cmax},
                                 {"colorbar", signed_colour_bar(range.cmax)}};
    return;
  }
  scene.layout["coloraxis"] = {{"colorscale", surface_colour_scale},
                               {"cmin", range.cmin},
                               {"cmax", range.cmax},
                               {"colorbar", surface_colour_bar(stack.count)}};
}

}  // namespace nerovix
