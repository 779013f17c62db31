#pragma once
// A second field's values at the vertices of a surface cut from a volume on
// the same grid, so the surface can be coloured by it (the electrostatic
// potential on a density surface, sign(λ₂)ρ on a reduced gradient surface).

#include <vector>

#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"

namespace nerovix {

// Trilinear interpolation of `field` in the cell holding each vertex, the
// vertices given in grid units (before a frame places them); as vertices
// lie on cell edges, that is linear interpolation along the edge. Vertices
// outside the grid take the nearest face's values. `threads` 0: one per CPU
// we may use. Fails, naming the field, when its counts do not match its values.
std::vector<float> values_at_vertices(const TriangleMesh& mesh, const VolumeGrid& field, unsigned threads = 0);

}  // namespace nerovix
