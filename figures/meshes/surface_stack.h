#pragma once
// The meshes of a stack of isosurfaces: one per level the isosurface trace
// would draw, and the caps on the first and last layer. The program's pages
// and the page's own WebAssembly module both cut their surfaces here, so the
// two can never disagree.

#include <vector>

#include "figures/meshes/isosurface_mesh.h"
#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"

namespace nerovix {

struct StackLevel {
  double value = 0;
  LevelSide samples_at_level = LevelSide::above;
};

// The levels of `count` surfaces from isomin to isomax, lowest first, each
// with the side the figure script gives the samples at the level. Fails when
// the volume's counts do not match its values.
std::vector<StackLevel> stack_levels(const VolumeGrid& volume, double isomin, double isomax, long long count);

// The caps of the band from isomin to isomax on the first and last layer. A
// sample at a bound is inside the caps just when the surface at that bound
// counts it inside the band, so the caps meet the surfaces.
TriangleMesh stack_caps(const VolumeGrid& volume, double isomin, double isomax);

// Which caps close the stack: none; the band from isomin to isomax; or, for
// a signed field, each level only on its own side of zero: the band from
// isomin to the highest negative level and the one from the lowest positive
// level to isomax. A signed field is near zero over most of a box's faces;
// the whole band would lay a sheet over them.
enum class StackCaps { none, band, own_side_of_zero };

// The caps of `count` levels from isomin to isomax as `caps` asks.
TriangleMesh stack_caps(const VolumeGrid& volume, double isomin, double isomax, long long count, StackCaps caps);

struct SurfaceStackMeshes {
  std::vector<double> levels;          // lowest first
  std::vector<TriangleMesh> surfaces;  // one per level
  TriangleMesh caps;
};

// Every level of stack_levels() cut, and the caps only when `with_caps`.
// `threads` 0: one per CPU we may use (base/worker_count.h).
SurfaceStackMeshes surface_stack_meshes(const VolumeGrid& volume, double isomin, double isomax, long long count,
                                        bool with_caps, unsigned threads = 0);
// The same, with the caps `caps` asks for.
SurfaceStackMeshes surface_stack_meshes(const VolumeGrid& volume, double isomin, double isomax, long long count,
                                        StackCaps caps, unsigned threads = 0);

}  // namespace nerovix
