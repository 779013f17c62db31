#include "tools/space.h"

#include "base/symmetric_eigen.h"

namespace nerovix::standin {

// The stand-in's outputs have always been converged to 1e-30: the grid
// search's tighter rule turns the eigenvectors of equal eigenvalues a little.
constexpr double standin_tolerance = 1e-30;

Eigen3 eigen_of(const Sym3& matrix) {
  const SymmetricEigen eigen = symmetric_eigen(matrix.m, standin_tolerance);
  Eigen3 result;
  result.values = eigen.values;
  for (std::size_t n = 0; n < 3; ++n) result.vectors[n] = {eigen.vectors[n][0], eigen.vectors[n][1], eigen.vectors[n][2]};
  return result;
}

// The lattice volume must not be 0. Its sign cancels, so left-handed vectors work.
Vec3 fractional_of(const std::array<Vec3, 3>& lattice, const Vec3& r) {
  const Vec3 &a = lattice[0], &b = lattice[1], &c = lattice[2];
  const double volume = dot(a, cross(b, c));
  return {dot(r, cross(b, c)) / volume, dot(a, cross(r, c)) / volume, dot(a, cross(b, r)) / volume};
}

}  // namespace nerovix::standin
