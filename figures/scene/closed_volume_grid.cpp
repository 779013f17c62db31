/*
 * Presents a volume as a grid for meshing, with a periodic cell extended by one point along each
 * axis.
 */
#include "figures/scene/closed_volume_grid.h"

namespace nerovix {

namespace {

std::vector<double> closed_cell(const Volume& volume) {
  const auto [n0, n1, n2] = volume.counts;
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>((n0 + 1) * (n1 + 1) * (n2 + 1)));
  for (long long k = 0; k <= n2; ++k) {
    for (long long j = 0; j <= n1; ++j) {
      // The modulo brings the extra index back to the start: with n0 = 2, i = 0, 1, 2 reads points
      // 0, 1, 0. x runs fastest.
      for (long long i = 0; i <= n0; ++i) values.push_back(volume.at(i % n0, j % n1, k % n2));
    }
  }
  return values;
}

}  // namespace

ClosedVolumeGrid::ClosedVolumeGrid(const Volume& volume) {
  // Filled before grid_ is set, because the grid's span points into this vector.
  if (volume.periodic) closed_cell_ = closed_cell(volume);
  const long long end_point = volume.periodic ? 1 : 0;
  grid_ = {volume.counts[0] + end_point, volume.counts[1] + end_point, volume.counts[2] + end_point,
           volume.periodic ? std::span<const double>(closed_cell_) : std::span<const double>(volume.values),
           GridFrame{volume.origin, volume.steps}};
  // Steps, not points: a count of 10 gives 9 for a box and 10 for a periodic cell, which has 11
  // points here.
  extents_ = {static_cast<double>(grid_.nptx - 1), static_cast<double>(grid_.npty - 1),
              static_cast<double>(grid_.layer_count - 1)};
}

}  // namespace nerovix
