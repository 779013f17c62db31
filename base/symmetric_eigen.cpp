/*
 * Rotates a working copy of the matrix in one index pair after another until its off-diagonal part
 * is negligible, applying each rotation to an accumulator that starts as the identity. The
 * diagonal then holds the eigenvalues and the accumulator's columns the eigenvectors, which are
 * handed out in ascending order.
 */
#include "base/symmetric_eigen.h"

#include <algorithm>
#include <cmath>

namespace nerovix {

SymmetricEigen symmetric_eigen(const Matrix3& matrix, double tolerance) {
  Matrix3 a = matrix;
  Matrix3 v{};
  for (int i = 0; i < 3; ++i) v[i][i] = 1.0;
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double diagonal = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
    if (off == 0.0 || off <= tolerance * diagonal) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        // The smaller root keeps the turn within 45 degrees. Equal diagonals 2, 2 with 1 between
        // them give theta 0, t 1, and new diagonals 1 and 3.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double kp = a[k][p], kq = a[k][q];
          a[k][p] = c * kp - s * kq;
          a[k][q] = s * kp + c * kq;
        }
        for (int k = 0; k < 3; ++k) {
          const double pk = a[p][k], qk = a[q][k];
          a[p][k] = c * pk - s * qk;
          a[q][k] = s * pk + c * qk;
        }
        for (int k = 0; k < 3; ++k) {
          const double kp = v[k][p], kq = v[k][q];
          v[k][p] = c * kp - s * kq;
          v[k][q] = s * kp + c * kq;
        }
      }
    }
  }
  // Sorting indices keeps every eigenvalue with its column.
  std::array<int, 3> order{0, 1, 2};
  std::sort(order.begin(), order.end(), [&](int i, int j) { return a[i][i] < a[j][j]; });
  SymmetricEigen result;
  for (std::size_t n = 0; n < 3; ++n) {
    const int i = order[n];
    result.values[n] = a[i][i];
    result.vectors[n] = {v[0][i], v[1][i], v[2][i]};
  }
  return result;
}

}  // namespace nerovix
