// Any bytes as a small grid for the basins: 2 to 8 points per axis, box or
// periodic, square or leaning steps, values of either sign (infinities and
// NaN too). The partition never crashes or hangs, and what the basins and
// the vacuum hold adds up to the whole grid.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/failure.h"
#include "topology/basin_partition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  nerovix::Volume v;
  v.file = "fuzz";
  for (int a = 0; a < 3; ++a) v.counts[a] = 2 + data[a] % 7;
  v.periodic = (data[3] & 1) != 0;
  const bool leaning = (data[3] & 2) != 0;
  const bool raw_doubles = (data[3] & 4) != 0;
  const double vacuum = (data[4] % 4 == 0) ? -1e300 : double(int(data[4]) - 128) / 64.0;
  const double lean = double(int(data[5]) - 128) / 256.0;
  v.steps = {nerovix::Point3{1, 0, 0}, nerovix::Point3{leaning ? lean : 0, 1, 0},
             nerovix::Point3{leaning ? lean / 2 : 0, leaning ? -lean : 0, 0.7}};
  std::size_t at = 6;
  for (std::size_t n = 0; n < v.point_count(); ++n) {
    double value = 0;
    if (raw_doubles && at + sizeof(double) <= size) {
      std::memcpy(&value, data + at, sizeof(double));
      at += sizeof(double);
    } else if (at < size) {
      value = double(int(data[at++]) - 128) / 16.0;
    }
    v.values.push_back(value);
  }
  try {
    // Two threads now and then, for the settling of points by whichever comes first.
    const nerovix::BasinPartition partition(v, {.vacuum = vacuum, .threads = (data[3] & 8) != 0 ? 2u : 1u});
    const nerovix::BasinSums sums = partition.integrate(v.values);
    (void)partition.boundary_distances();
    double volume = sums.vacuum_volume;
    for (const double b : sums.volume) volume += b;
    const double whole = double(v.point_count()) * std::abs(0.7 * 1.0);
    if (std::abs(volume - whole) > 1e-9 * whole) __builtin_trap();
    for (std::size_t p = 0; p < v.point_count(); ++p) {
      double weights = 0;
      for (std::size_t b = 0; b < partition.maxima().size(); ++b) {
        const double w = partition.weight(p, b);
        if (!(w >= 0 && w <= 1 + 1e-6)) __builtin_trap();
        weights += w;
      }
      const bool member = std::isfinite(v.values[p]) && v.values[p] >= vacuum;
      if (member && std::abs(weights - 1) > 1e-5) __builtin_trap();
      if (!member && weights != 0) __builtin_trap();
    }
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
