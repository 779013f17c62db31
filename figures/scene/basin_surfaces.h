#pragma once
// The boundaries of chosen atoms' basins in a scene: the surface where the
// atom's share of each grid point (topology/basin_partition.h) falls through
// a half, drawn translucent in the atom's colour.

#include <array>
#include <string>
#include <vector>

#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"
#include "figures/plotly/plotly_figure.h"

namespace nerovix {

// Light enough to see the atom and the density's surfaces through it.
inline constexpr double basin_surface_opacity = 0.3;

struct BasinSurface {
  std::string name;  // the atom's, "O1"
  long long atomic_number = 0;
  TriangleMesh mesh;  // placed in the scene's frame
};

// The half-share surface of `share` (values from 0 to 1 on the grid),
// placed through the grid's frame when it has one.
TriangleMesh basin_boundary(const VolumeGrid& share);

// Surfaces placed in bohr moved to grid steps, for a grid whose axes run
// along x, y and z from `origin` by `steps` (bohr).
std::vector<BasinSurface> basin_surfaces_in_grid_steps(std::vector<BasinSurface> surfaces, const Point3& origin,
                                                       const std::array<double, 3>& steps);

// One translucent mesh trace per surface, named "O1 basin".
void add_basin_surfaces(PlotlyFigure& scene, const std::vector<BasinSurface>& surfaces);

}  // namespace nerovix
