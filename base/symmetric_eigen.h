#pragma once
// Eigenvalues and eigenvectors of a symmetric 3 x 3 matrix, by cyclic Jacobi
// rotations: exact to rounding, and the eigenvectors stay orthonormal even
// for nearly equal eigenvalues (a ring point's two curvatures).

#include <array>

namespace nerovix {

using Matrix3 = std::array<std::array<double, 3>, 3>;

struct SymmetricEigen {
  std::array<double, 3> values{};                // ascending
  std::array<std::array<double, 3>, 3> vectors{};  // vectors[n] belongs to values[n]
};

// The sweeps stop once the squares of the off-diagonal elements sum to at
// most `tolerance` times those of the diagonal.
SymmetricEigen symmetric_eigen(const Matrix3& matrix, double tolerance = 1e-32);

}  // namespace nerovix
