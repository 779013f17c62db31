/*
 * Builds the density by summing one Gaussian per atom onto a cubic grid. The number of atoms
 * follows from the box size, and the lattice is centred in the box. Each atom adds only to the
 * points within its reach, which keeps the filling cheap.
 */
#include "basins_bench_volume.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerovix::bench {

Volume basins_bench_volume(long long points) {
  Volume v;
  v.file = "basins benchmark";
  const double step = 0.1;
  v.origin = {0, 0, 0};
  v.steps = {Point3{step, 0, 0}, Point3{0, step, 0}, Point3{0, 0, step}};
  v.counts = {points, points, points};
  // Zeros are needed because the atoms add to the points with +=; counts has to be set before the
  // points are counted.
  v.values.assign(v.point_count(), 0.0);
  const double side = step * double(points - 1);
  const double spacing = 7.0;
  const long long sites = static_cast<long long>(side / spacing) + 1;
  // For 200 points the side is 19.9, which gives 2 + 1 = 3 sites per axis and a margin of (19.9 -
  // 14) / 2 = 2.95.
  const double margin = (side - spacing * double(sites - 1)) / 2;
  for (long long a = 0; a < sites; ++a) {
    for (long long b = 0; b < sites; ++b) {
      for (long long c = 0; c < sites; ++c) {
        const bool cation = (a + b + c) % 2 == 0;
        const long long z = cation ? 11 : 17;
        const double exponent = cation ? 0.25 : 0.15;
        const double reach = std::sqrt(23 / exponent);  // bohr: beyond it less than 1e-10 of the peak
        const Point3 at{margin + spacing * double(a), margin + spacing * double(b), margin + spacing * double(c)};
        v.atoms.push_back({z, at});
        v.atom_charges.push_back(double(z));
        // Scales the Gaussian so that its integral over all space is z.
        const double norm = double(z) * std::pow(exponent / std::numbers::pi, 1.5);
        auto range = [&](double x) {
          // Both ends are inclusive and clamped to the grid, so tails that leave the box are cut
          // off, not wrapped round.
          return std::array<long long, 2>{std::max(0LL, static_cast<long long>((x - reach) / step)),
                                          std::min(points - 1, static_cast<long long>((x + reach) / step) + 1)};
        };
        const auto ri = range(at.x), rj = range(at.y), rk = range(at.z);
        for (long long k = rk[0]; k <= rk[1]; ++k) {
          for (long long j = rj[0]; j <= rj[1]; ++j) {
            for (long long i = ri[0]; i <= ri[1]; ++i) {
              const double dx = step * double(i) - at.x, dy = step * double(j) - at.y, dz = step * double(k) - at.z;
              const double r2 = dx * dx + dy * dy + dz * dz;
              if (r2 < reach * reach) v.values[v.index(i, j, k)] += norm * std::exp(-exponent * r2);
            }
          }
        }
      }
    }
  }
  return v;
}

}  // namespace nerovix::bench
