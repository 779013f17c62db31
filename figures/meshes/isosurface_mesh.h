#pragma once
// One isosurface of a sampled volume as a triangle mesh, by marching cubes,
// the layers of cells shared out over threads.
//
// A vertex lies on every cell edge whose two samples lie on either side of
// the level, where linear interpolation between them gives the level; the
// cells around that edge share it, so a surface that closes inside the volume
// is watertight. Triangles face the side below the level. The result does not
// depend on the thread count.

#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"

namespace nerovix {

// Which side a sample exactly at the level counts on.
enum class LevelSide { above, below };

// Fails when the volume's counts do not match its values or the mesh would
// need more vertices than 32-bit indices reach. `threads` 0: one per
// CPU we may use (base/worker_count.h).
TriangleMesh isosurface_mesh(const VolumeGrid& volume, double level, LevelSide samples_at_level,
                             unsigned threads = 0);

}  // namespace nerovix
