#pragma once
// Values of a grid that tell where each stands: x + 10 y + 100 z (x
// fastest), with digits that only the shortest round-trip text keeps, so a
// writer that moves, drops or rounds a value shows it.

#include <vector>

namespace nerovix::testing {

inline std::vector<double> telling_values(long long nx, long long ny, long long nz) {
  std::vector<double> values;
  for (long long z = 0; z < nz; ++z) {
    for (long long y = 0; y < ny; ++y) {
      for (long long x = 0; x < nx; ++x) values.push_back(static_cast<double>(x + 10 * y + 100 * z) + 1.0 / 3.0);
    }
  }
  return values;
}

}  // namespace nerovix::testing
