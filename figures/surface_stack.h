#pragma once
// The meshes of a stack of isosurfaces: one per level the isosurface trace
// would draw, and the caps on the first and last layer. The program's pages
// and the page's own WebAssembly module both cut their surfaces here, so the
// two can never disagree.

#include <vector>

#include "figures/isosurface_mesh.h"
#include "figures/triangle_mesh.h"
#include "figures/volume_grid.h"

namespace nerovix {

struct StackLevel {
  double value = 0;
  LevelSide samples_at_level = LevelSide::above;
};

// The levels of `count` surfaces from isomin to isomax, lowest first, each
// with the side the figure script gives the samples at the level. Fails when
// the volume's counts do not match its values.
std::vector<StackLevel> stack_levels(const VolumeGrid& volume, double isomin, double isomax, long long count);

struct SurfaceStackMeshes {
  std::vector<double> levels;          // lowest first
  std::vector<TriangleMesh> surfaces;  // one per level
  TriangleMesh caps;
};

// Every level of stack_levels() cut, and the caps only when `with_caps`.
// `threads` 0: one per hardware thread.
SurfaceStackMeshes surface_stack_meshes(const VolumeGrid& volume, double isomin, double isomax, long long count,
                                        bool with_caps, unsigned threads = 0);

}  // namespace nerovix
