/*
 * Evaluates a logarithmic spline of the density at each grid point far enough from the box's faces
 * and turns the sample into the two fields. The value and gradient give s; the value and the
 * middle eigenvalue of the Hessian give the signed density. The layers along the third axis are
 * shared out over threads, which only read the spline and write to separate elements of the
 * results.
 */
#include "topology/nci_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/parallel_for.h"
#include "topology/tricubic_spline.h"

namespace nerovix {

namespace {

// Compared with whole indices, so it drops two points at each end: of 10 points along an axis 2 to
// 7 stay, and of 4 points none.
constexpr double face_margin = 1.5;  // grid steps

// 2 (3π²)^{1/3}
const double s_factor = 2 * std::cbrt(3 * std::numbers::pi * std::numbers::pi);

}  // namespace

// Needs a positive density: pow() of a negative base with this exponent is NaN. Samples on the
// logarithmic scale meet this, being exponentials.
double reduced_density_gradient(double rho, const std::array<double, 3>& gradient) {
  const double norm = std::sqrt(gradient[0] * gradient[0] + gradient[1] * gradient[1] + gradient[2] * gradient[2]);
  return norm / (s_factor * std::pow(rho, 4.0 / 3.0));
}

// The trigonometric solution of the characteristic cubic (the matrix is
// shifted by its mean eigenvalue and scaled, so the cubic's roots are 2 cos
// of angles a third apart): no iteration, as each of millions of grid
// points needs only this one number.
double middle_eigenvalue(const std::array<std::array<double, 3>, 3>& a) {
  const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  const double mean = (a[0][0] + a[1][1] + a[2][2]) / 3;
  const double d0 = a[0][0] - mean, d1 = a[1][1] - mean, d2 = a[2][2] - mean;
  const double p = std::sqrt((d0 * d0 + d1 * d1 + d2 * d2 + 2 * off) / 6);
  // All three eigenvalues equal the mean here, and the divisions by p below would give NaN.
  if (p == 0) return mean;
  // det((A − mean I) / p) / 2
  const double b00 = d0 / p, b11 = d1 / p, b22 = d2 / p;
  const double b01 = a[0][1] / p, b02 = a[0][2] / p, b12 = a[1][2] / p;
  const double half_det =
      (b00 * (b11 * b22 - b12 * b12) - b01 * (b01 * b22 - b12 * b02) + b02 * (b01 * b12 - b11 * b02)) / 2;
  // Rounding can push the value just past ±1 when two eigenvalues coincide, where acos() would
  // return NaN. phi lies in [0, π/3], which makes the first cosine the largest root and the second
  // the smallest.
  const double phi = std::acos(std::clamp(half_det, -1.0, 1.0)) / 3;
  const double largest = mean + 2 * p * std::cos(phi);
  const double smallest = mean + 2 * p * std::cos(phi + 2 * std::numbers::pi / 3);
  // The trace is the sum of the eigenvalues. For diag(1, 2, 3) the mean is 2, p = 0.577 and phi =
  // π/6, so the largest is 3, the smallest 1, and 6 - 3 - 1 leaves 2.
  return 3 * mean - largest - smallest;
}

NciFields nci_fields(const Volume& density, unsigned threads) {
  const TricubicSpline spline(density, threads, SplineScale::logarithmic);
  const std::size_t size = density.point_count();
  NciFields fields;
  // Points skipped near a face are never written, so they keep this NaN.
  fields.s.assign(size, std::numeric_limits<double>::quiet_NaN());
  fields.sign_lambda2_rho.assign(size, std::numeric_limits<double>::quiet_NaN());
  const auto near_face = [&](long long index, long long count) {
    return !density.periodic && (index < face_margin || index > count - 1 - face_margin);
  };
  const long long nx = density.counts[0], ny = density.counts[1], nz = density.counts[2];
  parallel_for(static_cast<std::size_t>(nz), threads, [&](std::size_t layer) {
    const auto k = static_cast<long long>(layer);
    if (near_face(k, nz)) return;
    for (long long j = 0; j < ny; ++j) {
      if (near_face(j, ny)) continue;
      for (long long i = 0; i < nx; ++i) {
        if (near_face(i, nx)) continue;
        const SplineSample sample = spline.at(density.position(static_cast<double>(i), static_cast<double>(j),
                                                               static_cast<double>(k)));
        const std::size_t n = density.index(i, j, k);
        fields.s[n] = reduced_density_gradient(sample.value, sample.gradient);
        fields.sign_lambda2_rho[n] = std::copysign(sample.value, middle_eigenvalue(sample.hessian));
      }
    }
  });
  return fields;
}

}  // namespace nerovix
