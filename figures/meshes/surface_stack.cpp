#include "figures/meshes/surface_stack.h"

#include <algorithm>

#include "figures/meshes/cap_mesh.h"
#include "figures/meshes/isosurface_levels.h"

namespace nerovix {

std::vector<StackLevel> stack_levels(const VolumeGrid& volume, double isomin, double isomax, long long count) {
  check_volume_grid(volume, "mesh surfaces");
  const auto [lowest, highest] = std::minmax_element(volume.values.begin(), volume.values.end());
  std::vector<StackLevel> levels;
  for (const double level : isosurface_levels(isomin, isomax, count)) {
    levels.push_back({level, level_side(level, *lowest, *highest)});
  }
  return levels;
}

TriangleMesh stack_caps(const VolumeGrid& volume, double isomin, double isomax) {
  check_volume_grid(volume, "mesh surfaces");
  const auto [lowest, highest] = std::minmax_element(volume.values.begin(), volume.values.end());
  return cap_mesh(volume, isomin, isomax, level_side(isomin, *lowest, *highest), level_side(isomax, *lowest, *highest));
}

SurfaceStackMeshes surface_stack_meshes(const VolumeGrid& volume, double isomin, double isomax, long long count,
                                        bool with_caps, unsigned threads) {
  SurfaceStackMeshes stack;
  for (const StackLevel& level : stack_levels(volume, isomin, isomax, count)) {
    stack.levels.push_back(level.value);
    stack.surfaces.push_back(isosurface_mesh(volume, level.value, level.samples_at_level, threads));
  }
  if (with_caps) stack.caps = stack_caps(volume, isomin, isomax);
  return stack;
}

}  // namespace nerovix
