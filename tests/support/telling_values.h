#pragma once
// Values that show a writer's faults. Those of a grid tell where each stands: x + 10 y + 100 z (x
// fastest), with digits that only the shortest round-trip text keeps, so a
// writer that moves, drops or rounds a value shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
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

// Ten doubles a writer loses unless it keeps every digit and sign: zeros of
// both signs, the smallest subnormal and normal, the largest, and values
// without a short decimal form.
inline std::vector<double> extreme_values() {
  return {0.0, -0.0, 5e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
          0.1, -1.0 / 3.0, 1e-5, 123456789012345678.0, std::nextafter(1.0, 2.0)};
}

// Read back, `back` holds `values` exactly, signs of zeros included.
inline void expect_same_values(const std::vector<double>& back, const std::vector<double>& values) {
  ASSERT_EQ(back.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(back[i], values[i]) << i;
    EXPECT_EQ(std::signbit(back[i]), std::signbit(values[i])) << i;
  }
}

}  // namespace nerovix::testing
