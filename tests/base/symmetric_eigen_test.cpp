/*
 * Checks symmetric_eigen on five 3 × 3 matrices whose eigenvalues are known beforehand. The test
 * compares the returned values with the listed ones, then expect_eigen_pairs checks the vectors by
 * the equations they must satisfy. No vector components are listed, because the sign of a vector
 * is free, and so is the basis when two values are equal.
 */
#include "base/symmetric_eigen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nerovix {
namespace {

// A v = lambda v for every pair, the vectors orthonormal, the values ascending.
void expect_eigen_pairs(const Matrix3& a, const SymmetricEigen& e) {
  for (int n = 0; n < 3; ++n) {
    if (n > 0) {
      EXPECT_LE(e.values[n - 1], e.values[n]);
    }
    for (int i = 0; i < 3; ++i) {
      double av = 0.0;
      for (int k = 0; k < 3; ++k) av += a[i][k] * e.vectors[n][k];
      EXPECT_NEAR(av, e.values[n] * e.vectors[n][i], 1e-12);
    }
    for (int m = 0; m < 3; ++m) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += e.vectors[n][k] * e.vectors[m][k];
      // For n == m this is the squared length, so 1; for two different vectors it is 0.
      EXPECT_NEAR(dot, n == m ? 1.0 : 0.0, 1e-12);
    }
  }
}

TEST(SymmetricEigen, PairsAreExactToRoundingAndAscending) {
  const struct {
    const char* kind;
    Matrix3 matrix;
    std::array<double, 3> values;
  } cases[] = {
      {"diagonal out of order", {{{3, 0, 0}, {0, -1, 0}, {0, 0, 2}}}, {-1, 2, 3}},
      {"a bond point's curvatures", {{{-0.5, 0.1, 0}, {0.1, -0.5, 0}, {0, 0, 0.8}}}, {-0.6, -0.4, 0.8}},
      {"two equal values", {{{2, 1, 1}, {1, 2, 1}, {1, 1, 2}}}, {1, 1, 4}},
      {"nearly equal values", {{{1, 1e-9, 0}, {1e-9, 1, 0}, {0, 0, 5}}}, {1 - 1e-9, 1 + 1e-9, 5}},
      {"the zero matrix", {}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const SymmetricEigen e = symmetric_eigen(c.matrix);
    // Tight enough to tell 1 - 1e-9 from 1 + 1e-9 in the nearly equal case.
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(e.values[n], c.values[n], 1e-14);
    expect_eigen_pairs(c.matrix, e);
  }
}

}  // namespace
}  // namespace nerovix
