#pragma once
// Points, vectors and symmetric 3 x 3 matrices of the stand-in, in bohr.

#include <array>
#include <cmath>

namespace nerovix::standin {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;

  Vec3& operator+=(const Vec3& o) {
    x += o.x, y += o.y, z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x, y -= o.y, z -= o.z;
    return *this;
  }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
};

inline Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
inline Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
inline Vec3 operator*(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A symmetric matrix, stored whole for simple indexing.
struct Sym3 {
  std::array<std::array<double, 3>, 3> m{};

  double trace() const { return m[0][0] + m[1][1] + m[2][2]; }
  Vec3 times(const Vec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

// Eigenvalues in ascending order and their unit eigenvectors.
struct Eigen3 {
  std::array<double, 3> values{};
  std::array<Vec3, 3> vectors{};
};

// By base's solver (cyclic Jacobi rotations), the grid search's own.
Eigen3 eigen_of(const Sym3& matrix);

// Solves [a b c] f = r for the fractional coordinates f of r.
Vec3 fractional_of(const std::array<Vec3, 3>& lattice, const Vec3& r);

}  // namespace nerovix::standin
