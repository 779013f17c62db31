#include "figures/mesh_surfaces.h"

#include <algorithm>

#include "base/number_text.h"
#include "figures/cap_mesh.h"
#include "figures/isosurface_levels.h"
#include "figures/isosurface_mesh.h"
#include "figures/surface_colours.h"
#include "figures/typed_array.h"

namespace nerovix {

using nlohmann::json;

namespace {

// The isosurface trace's shading: flat, with every face's own normal.
json mesh_trace(const TriangleMesh& mesh, const std::string& name, double opacity) {
  return {{"type", "mesh3d"},
          {"name", name},
          {"x", copied_float32_array(mesh.x)},
          {"y", copied_float32_array(mesh.y)},
          {"z", copied_float32_array(mesh.z)},
          {"i", copied_uint32_array(mesh.i)},
          {"j", copied_uint32_array(mesh.j)},
          {"k", copied_uint32_array(mesh.k)},
          {"intensity", copied_float32_array(mesh.value)},
          {"coloraxis", "coloraxis"},
          {"opacity", opacity},
          {"flatshading", true},
          {"lighting", {{"facenormalsepsilon", 0}}},
          {"showlegend", false}};
}

}  // namespace

SurfaceMeshes surface_meshes(const VolumeGrid& volume, const SurfaceStack& stack, unsigned threads) {
  check_volume_grid(volume, "mesh surfaces");
  const auto [lowest, highest] = std::minmax_element(volume.values.begin(), volume.values.end());
  SurfaceMeshes meshes;
  meshes.levels = isosurface_levels(stack.isomin, stack.isomax, stack.count);
  for (const double level : meshes.levels) {
    meshes.surfaces.push_back(isosurface_mesh(volume, level, level_side(level, *lowest, *highest), threads));
  }
  // A sample at a bound is inside the caps just when the surface there counts
  // it inside the band, so the caps meet the surfaces.
  meshes.caps = cap_mesh(volume, stack.isomin, stack.isomax, level_side(stack.isomin, *lowest, *highest),
                         level_side(stack.isomax, *lowest, *highest));
  return meshes;
}

void add_mesh_surfaces(PlotlyFigure& scene, const VolumeGrid& volume, const SurfaceStack& stack, unsigned threads) {
  const SurfaceMeshes meshes = surface_meshes(volume, stack, threads);
  for (std::size_t n = 0; n < meshes.levels.size(); ++n) {
    scene.add_trace(mesh_trace(meshes.surfaces[n], number_text(meshes.levels[n]), stack.opacity));
  }
  scene.add_trace(mesh_trace(meshes.caps, "caps", stack.opacity));
  // The isosurface trace's colours run from isomin to isomax; the figure
  // script widens an empty range by a half on either side.
  const double widening = stack.isomin == stack.isomax ? 0.5 : 0.0;
  scene.layout["coloraxis"] = {{"colorscale", surface_colour_scale},
                               {"cmin", stack.isomin - widening},
                               {"cmax", stack.isomax + widening},
                               {"colorbar", surface_colour_bar(stack.count)}};
}

}  // namespace nerovix
