/*
 * Thins a density grid to about half its points per axis, checking and sizing all three axes
 * first, then filling the values in parallel from the samples or the spline.
 */
#include "topology/grid_error.h"

#include "base/parallel_for.h"

namespace nerovix {

std::optional<Volume> every_second_point(const Volume& volume, const TricubicSpline& of_volume, unsigned threads) {
  Volume halved;
  halved.file = volume.file;
  halved.structure = volume.structure;
  halved.lattice = volume.lattice;
  halved.atoms = volume.atoms;
  halved.origin = volume.origin;
  halved.periodic = volume.periodic;
  bool resampled = false;
  std::array<double, 3> stride{};
  for (std::size_t a = 0; a < 3; ++a) {
    const long long n = volume.counts[a];
    // A box axis of 9 points keeps 5 (indices 0 to 8) and one of 8 keeps 4 (0 to 6), so doubling
    // an index stays in range.
    const long long kept = volume.periodic ? n / 2 : (n + 1) / 2;
    if (kept < 4) return std::nullopt;
    halved.counts[a] = kept;
    // One odd periodic axis sends the whole grid through the spline, even axes included.
    resampled = resampled || (volume.periodic && n % 2 != 0);
    // Grid steps of the fine grid per step of the halved one.
    stride[a] = volume.periodic ? static_cast<double>(n) / static_cast<double>(kept) : 2.0;
    const Point3& s = volume.steps[a];
    // For 9 periodic points, 4 steps of 2.25 still span the cell's 9.
    halved.steps[a] = {s.x * stride[a], s.y * stride[a], s.z * stride[a]};
  }
  halved.values.resize(halved.point_count());
  // Each task fills its own layer of the already sized array, so no lock is needed.
  parallel_for(static_cast<std::size_t>(halved.counts[2]), threads, [&](std::size_t layer) {
    const auto k = static_cast<long long>(layer);
    for (long long j = 0; j < halved.counts[1]; ++j) {
      for (long long i = 0; i < halved.counts[0]; ++i) {
        halved.values[halved.index(i, j, k)] =
            resampled ? of_volume.at(volume.position(static_cast<double>(i) * stride[0], static_cast<double>(j) * stride[1],
                                                     static_cast<double>(k) * stride[2]))
                            .value
                      : volume.at(2 * i, 2 * j, 2 * k);
      }
    }
  });
  return halved;
}

}  // namespace nerovix
