/*
 * Diagonalises symmetric 3 x 3 matrices by repeated plane rotations and converts positions to
 * fractional coordinates by Cramer's rule. Both are pure functions of their arguments.
 */
#include "tools/space.h"

#include <algorithm>
#include <numeric>

namespace nerovix::standin {

// Rotates a copy until its off-diagonal part vanishes, gathering the rotations in v, whose columns
// become the eigenvectors. Both triangles must be filled in.
Eigen3 eigen_of(const Sym3& matrix) {
  auto a = matrix.m;
  std::array<std::array<double, 3>, 3> v{};
  for (int i = 0; i < 3; ++i) v[i][i] = 1.0;
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double scale = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2] + off;
    // Relative to the matrix's size, so tiny and huge matrices converge alike.
    if (off <= 1e-30 * scale || off == 0.0) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        // The smaller root of t^2 + 2 theta t - 1 = 0, which keeps the angle within 45 degrees.
        // Equal diagonal entries give theta 0 and t 1, exactly 45 degrees.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        // Works on the columns just updated; together the two loops make a similarity transform,
        // which preserves the eigenvalues.
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  std::array<int, 3> order{0, 1, 2};
  // Sorts indices, so each vector stays with its value.
  std::sort(order.begin(), order.end(), [&](int i, int j) { return a[i][i] < a[j][j]; });
  Eigen3 result;
  for (int n = 0; n < 3; ++n) {
    const int i = order[n];
    result.values[n] = a[i][i];
    result.vectors[n] = {v[0][i], v[1][i], v[2][i]};
  }
  return result;
}

// The lattice volume must not be 0. Its sign cancels, so left-handed vectors work.
Vec3 fractional_of(const std::array<Vec3, 3>& lattice, const Vec3& r) {
  const Vec3 &a = lattice[0], &b = lattice[1], &c = lattice[2];
  const double volume = dot(a, cross(b, c));
  return {dot(r, cross(b, c)) / volume, dot(a, cross(r, c)) / volume, dot(a, cross(b, r)) / volume};
}

}  // namespace nerovix::standin
