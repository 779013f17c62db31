#pragma once
// Volumes sampled from a function of the grid position, and measures of the
// meshes drawn from them.

#include <cstddef>
#include <functional>
#include <vector>

#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"

namespace nerovix::testing {

struct SampledVolume {
  std::vector<double> values;
  VolumeGrid grid;
};

// Sample (layer k, row i, column j) holds field(j, i, k).
SampledVolume sampled_volume(long long nptx, long long npty, long long layers,
                             const std::function<double(double x, double y, double z)>& field);

double surface_area(const TriangleMesh& mesh);

// By the divergence theorem: positive when the triangles face outwards.
double enclosed_volume(const TriangleMesh& mesh);

// Sum of the triangles' areas projected on the z = 0 plane, positive for
// triangles facing up.
double area_facing_up(const TriangleMesh& mesh);

// For every directed edge a -> b of a triangle, how many triangles hold it.
struct EdgeUse {
  std::size_t edges = 0;           // undirected edges
  std::size_t not_twice = 0;       // undirected edges held by other than two triangles
  std::size_t repeated = 0;        // directed edges held by more than one triangle
  std::size_t unpaired = 0;        // directed edges whose reverse no triangle holds
  std::size_t more_than_twice = 0;  // undirected edges held by more than two triangles
};
EdgeUse edge_use(const TriangleMesh& mesh);

// The meshes as one, vertices at the same position taken as one: the meshes
// meet where they share points exactly.
TriangleMesh welded(const std::vector<TriangleMesh>& meshes);

// Vertices - edges + triangles, counting only vertices that a triangle uses.
long long euler_characteristic(const TriangleMesh& mesh);

}  // namespace nerovix::testing
