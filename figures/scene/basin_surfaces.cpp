/*
 * Cuts the boundary of an atom's basin out of its share grid and draws such boundaries as
 * translucent meshes. basin_boundary leaves the vertices in the grid's frame, and
 * add_basin_surfaces encodes them just as they stand. For a scene whose axes count grid steps,
 * basin_surfaces_in_grid_steps therefore has to run in between, and only once.
 */
#include "figures/scene/basin_surfaces.h"

#include "figures/colours/element_style.h"
#include "figures/encoding/typed_array.h"
#include "figures/meshes/isosurface_mesh.h"

namespace nerovix {

TriangleMesh basin_boundary(const VolumeGrid& share) {
  TriangleMesh mesh = isosurface_mesh(share, 0.5, LevelSide::above);
  if (share.frame) place_in_frame(mesh, *share.frame);
  return mesh;
}

// With origin.x = -3 and steps[0] = 0.5, a vertex at x = -1 moves to (-1 + 3) / 0.5 = 4. Only
// positions change, so the triangle indices stay valid. No step may be zero.
std::vector<BasinSurface> basin_surfaces_in_grid_steps(std::vector<BasinSurface> surfaces, const Point3& origin,
                                                       const std::array<double, 3>& steps) {
  for (BasinSurface& surface : surfaces) {
    TriangleMesh& m = surface.mesh;
    for (std::size_t n = 0; n < m.vertex_count(); ++n) {
      m.x[n] = static_cast<float>((m.x[n] - origin.x) / steps[0]);
      m.y[n] = static_cast<float>((m.y[n] - origin.y) / steps[1]);
      m.z[n] = static_cast<float>((m.z[n] - origin.z) / steps[2]);
    }
  }
  return surfaces;
}

void add_basin_surfaces(PlotlyFigure& scene, const std::vector<BasinSurface>& surfaces) {
  for (const BasinSurface& surface : surfaces) {
    // A mesh without triangles adds no trace, so traces cannot be matched to surfaces by position.
    if (surface.mesh.triangle_count() == 0) continue;
    const Rgb8 c = element_style(surface.atomic_number).colour;
    scene.add_trace({{"type", "mesh3d"},
                     {"name", surface.name + " basin"},
                     {"x", copied_float32_array(surface.mesh.x)},
                     {"y", copied_float32_array(surface.mesh.y)},
                     {"z", copied_float32_array(surface.mesh.z)},
                     {"i", copied_uint32_array(surface.mesh.i)},
                     {"j", copied_uint32_array(surface.mesh.j)},
                     {"k", copied_uint32_array(surface.mesh.k)},
                     {"color", "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                                   std::to_string(c.b) + ")"},
                     {"opacity", basin_surface_opacity},
                     {"hoverinfo", "name"},
                     {"showlegend", false}});
  }
}

}  // namespace nerovix
