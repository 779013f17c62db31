/*
 * Cuts a stack of levels from one volume and closes it with caps. The volume's smallest and
 * largest values decide on which side samples exactly at a level fall, and surfaces and caps are
 * given the same answer. Own-side caps take their bounds from the levels actually drawn, so they
 * end on surfaces of the stack.
 */
#include "figures/meshes/surface_stack.h"

#include <algorithm>
#include <utility>

#include "figures/meshes/cap_mesh.h"
#include "figures/meshes/isosurface_levels.h"

namespace nerovix {

std::vector<StackLevel> stack_levels(const VolumeGrid& volume, double isomin, double isomax, long long count) {
  check_volume_grid(volume, "mesh surfaces");
  // The check above rules out an empty volume, so both iterators point at a sample.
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

namespace {

void append(TriangleMesh& to, const TriangleMesh& more) {
  // Taken before x grows: with 10 vertices already there, index 3 of the added mesh becomes 13.
  const auto offset = static_cast<std::uint32_t>(to.vertex_count());
  for (auto [into, from] : {std::pair{&to.x, &more.x}, {&to.y, &more.y}, {&to.z, &more.z}, {&to.value, &more.value}}) {
    into->insert(into->end(), from->begin(), from->end());
  }
  for (auto [into, from] : {std::pair{&to.i, &more.i}, {&to.j, &more.j}, {&to.k, &more.k}}) {
    for (const std::uint32_t n : *from) into->push_back(n + offset);
  }
}

}  // namespace

// For own_side_of_zero with isomin -2, isomax 2 and five levels (-2, -1, 0, 1, 2), the caps cover
// -2 to -1 and 1 to 2.
TriangleMesh stack_caps(const VolumeGrid& volume, double isomin, double isomax, long long count, StackCaps caps) {
  if (caps == StackCaps::none) return {};
  if (caps == StackCaps::band) return stack_caps(volume, isomin, isomax);
  const std::vector<StackLevel> levels = stack_levels(volume, isomin, isomax, count);
  // The levels must ascend, isomin not above isomax: the search from the back then meets the
  // negative level nearest zero, the one from the front the nearest positive. When all levels
  // share a sign, one search finds nothing and its band is left out.
  const auto negative = std::find_if(levels.rbegin(), levels.rend(), [](const StackLevel& l) { return l.value < 0; });
  const auto positive = std::find_if(levels.begin(), levels.end(), [](const StackLevel& l) { return l.value > 0; });
  TriangleMesh mesh;
  // A level at zero has no side of its own: it is not capped.
  if (negative != levels.rend()) {
    append(mesh, cap_mesh(volume, levels.front().value, negative->value, levels.front().samples_at_level,
                          negative->samples_at_level));
  }
  if (positive != levels.end()) {
    append(mesh, cap_mesh(volume, positive->value, levels.back().value, positive->samples_at_level,
                          levels.back().samples_at_level));
  }
  return mesh;
}

SurfaceStackMeshes surface_stack_meshes(const VolumeGrid& volume, double isomin, double isomax, long long count,
                                        bool with_caps, unsigned threads) {
  return surface_stack_meshes(volume, isomin, isomax, count, with_caps ? StackCaps::band : StackCaps::none, threads);
}

SurfaceStackMeshes surface_stack_meshes(const VolumeGrid& volume, double isomin, double isomax, long long count,
                                        StackCaps caps, unsigned threads) {
  SurfaceStackMeshes stack;
  // Value and surface are pushed together, so levels[q] belongs to surfaces[q].
  for (const StackLevel& level : stack_levels(volume, isomin, isomax, count)) {
    stack.levels.push_back(level.value);
    stack.surfaces.push_back(isosurface_mesh(volume, level.value, level.samples_at_level, threads));
  }
  stack.caps = stack_caps(volume, isomin, isomax, count, caps);
  return stack;
}

}  // namespace nerovix
