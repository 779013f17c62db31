/*
 * Interpolates a volume with cubic B-splines. The constructor replaces the samples (or their
 * logarithms) with spline coefficients by running AxisFilter along each axis in turn; from then on
 * the object is only read, by const methods. at() converts a position to grid coordinates, weights
 * the 4 × 4 × 4 coefficients around it, and carries the derivatives back to Cartesian bohr and, on
 * the logarithmic scale, back to the density. coefficient_index() must extend the coefficients
 * past the ends just as the filter assumed, or the spline would miss its samples near the edges.
 */
#include "topology/tricubic_spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/failure.h"
#include "base/parallel_for.h"

namespace nerovix {

namespace {

constexpr double pole = -0.26794919243112270;  // √3 − 2: the cubic B-spline's interpolation filter

// Turns the samples of `count` points along an axis into B-spline
// coefficients, for `lanes` neighbouring lines at once: point p of lane l
// sits at data[p * stride + l].
class AxisFilter {
 public:
  // The elimination factors depend only on the axis length, so they are worked out once and shared
  // by the lines along that axis. The pivots stay between 3.4 and 4 (4, then 4 - 0.5 = 3.5, and so
  // on), so no row exchange is needed.
  AxisFilter(long long count, bool periodic) : count_(count), periodic_(periodic) {
    if (periodic_) return;
    // Zero slope at the ends: c[-1] = c[1] and c[n] = c[n-2], a tridiagonal
    // system c[i-1] + 4 c[i] + c[i+1] = 6 f[i], solved by elimination.
    const auto n = static_cast<std::size_t>(count);
    upper_.resize(n);
    inverse_pivot_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double lower = i == 0 ? 0.0 : (i + 1 == n ? 2.0 : 1.0);
      const double upper = i == 0 ? 2.0 : (i + 1 == n ? 0.0 : 1.0);
      const double pivot = 4.0 - (i == 0 ? 0.0 : lower * upper_[i - 1]);
      inverse_pivot_[i] = 1.0 / pivot;
      upper_[i] = upper / pivot;
    }
  }

  // Works in place. The innermost loops run over the lanes, which lie side by side in memory, so
  // that many lines advance together through contiguous values.
  void apply(double* data, std::size_t stride, std::size_t lanes) const {
    const auto n = static_cast<std::size_t>(count_);
    const auto at = [&](std::size_t p) { return data + p * stride; };
    if (!periodic_) {
      for (std::size_t i = 0; i < n; ++i) {
        double* const row = at(i);
        const double lower = i == 0 ? 0.0 : (i + 1 == n ? 2.0 : 1.0);
        // The first row has no predecessor; it points at itself only to have a valid address, and
        // its zero `lower` cancels the term.
        const double* const previous = i == 0 ? row : at(i - 1);
        for (std::size_t l = 0; l < lanes; ++l) row[l] = (6.0 * row[l] - lower * previous[l]) * inverse_pivot_[i];
      }
      // Back substitution from the last row but one, as the last is already final. The test
      // decrements after comparing, so the unsigned index stops after 0 without wrapping.
      for (std::size_t i = n - 1; i-- > 0;) {
        double* const row = at(i);
        const double* const next = at(i + 1);
        for (std::size_t l = 0; l < lanes; ++l) row[l] -= upper_[i] * next[l];
      }
      return;
    }
    // Periodic: a causal and an anticausal recursion, started from their
    // sums over the period (terms beyond z^40 are below rounding).
    const std::size_t terms = std::min<std::size_t>(n, 40);
    // The sum over endless repeats of the period is a geometric series, which this factor closes.
    // With up to 40 points the sum of `terms` covers the whole period.
    const double wrap = 1.0 / (1.0 - std::pow(pole, static_cast<double>(n)));
    std::vector<double> start(lanes, 0.0);
    double power = 1.0;
    for (std::size_t k = 0; k < terms; ++k) {
      const double* const row = at((n - k) % n);
      for (std::size_t l = 0; l < lanes; ++l) start[l] += power * row[l];
      power *= pole;
    }
    // Row 0 may be overwritten only now, since the sum above reads the original samples.
    for (std::size_t l = 0; l < lanes; ++l) at(0)[l] = start[l] * wrap;
    for (std::size_t i = 1; i < n; ++i) {
      double* const row = at(i);
      const double* const previous = at(i - 1);
      for (std::size_t l = 0; l < lanes; ++l) row[l] += pole * previous[l];
    }
    std::fill(start.begin(), start.end(), 0.0);
    power = 1.0;
    for (std::size_t k = 0; k < terms; ++k) {
      const double* const row = at((n - 1 + k) % n);
      for (std::size_t l = 0; l < lanes; ++l) start[l] += power * row[l];
      power *= pole;
    }
    // Starts the backward recursion from the forward results, again summed around the period
    // before any of them is overwritten.
    for (std::size_t l = 0; l < lanes; ++l) at(n - 1)[l] = -pole * wrap * start[l];
    for (std::size_t i = n - 1; i-- > 0;) {
      double* const row = at(i);
      const double* const next = at(i + 1);
      for (std::size_t l = 0; l < lanes; ++l) row[l] = pole * (next[l] - row[l]);
    }
    // The gain that makes the filter exact: constant samples of 1 become 1 / (1 - pole) = 0.789
    // after the forward pass and 1/6 after the backward one, so 6 restores 1.
    for (std::size_t i = 0; i < n; ++i) {
      double* const row = at(i);
      for (std::size_t l = 0; l < lanes; ++l) row[l] *= 6.0;
    }
  }

 private:
  long long count_;
  bool periodic_;
  std::vector<double> upper_;
  std::vector<double> inverse_pivot_;
};

// Row a of the result, applied to a position relative to the origin, gives the grid coordinate
// along axis a. The determinant is compared with the product of the step lengths, which makes the
// test independent of the grid's fineness; written as a negation, it also rejects NaN and a zero
// step.
Matrix3 inverse_of_columns(const std::array<Point3, 3>& steps, const std::string& file) {
  // The matrix whose columns are the steps, inverted by cofactors.
  const double a = steps[0].x, b = steps[1].x, c = steps[2].x;
  const double d = steps[0].y, e = steps[1].y, f = steps[2].y;
  const double g = steps[0].z, h = steps[1].z, i = steps[2].z;
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const double scale = std::sqrt((a * a + d * d + g * g) * (b * b + e * e + h * h) * (c * c + f * f + i * i));
  if (!(std::fabs(det) > 1e-12 * scale)) throw Failure(file + ": the grid's step vectors span no volume");
  return {{{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
           {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
           {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}}};
}

// The weights of the four coefficients around t in [0, 1], and of their
// first and second derivatives.
struct Weights {
  double w[4], d[4], dd[4];
};

// Ordered for the coefficients at -1, 0, 1 and 2 from the cell's start. The values sum to 1 and
// each set of derivatives to 0, so a constant stays constant: at t = 0 the values are 1/6, 2/3,
// 1/6 and 0.
Weights weights_at(double t) {
  const double s = 1.0 - t;
  const double t2 = t * t;
  const double t3 = t2 * t;
  return {{s * s * s / 6.0, (3.0 * t3 - 6.0 * t2 + 4.0) / 6.0, (-3.0 * t3 + 3.0 * t2 + 3.0 * t + 1.0) / 6.0, t3 / 6.0},
          {-0.5 * s * s, 0.5 * (3.0 * t2 - 4.0 * t), 0.5 * (-3.0 * t2 + 2.0 * t + 1.0), 0.5 * t2},
          {s, 3.0 * t - 2.0, 1.0 - 3.0 * t, t}};
}

}  // namespace

// The coefficients start as a copy of the samples. The step vectors are inverted in the
// initializer list, so flat steps are reported before a grid that is too small. Both size checks
// come before the filters, which address the data by the counts alone.
TricubicSpline::TricubicSpline(const Volume& volume, unsigned threads, SplineScale scale)
    : counts_(volume.counts),
      periodic_(volume.periodic),
      scale_(scale),
      origin_(volume.origin),
      steps_(volume.steps),
      inverse_steps_(inverse_of_columns(volume.steps, volume.file)),
      coefficients_(volume.values) {
  for (const long long count : counts_) {
    if (count < 4) {
      throw Failure(volume.file + ": a grid of " + std::to_string(counts_[0]) + " x " + std::to_string(counts_[1]) +
                    " x " + std::to_string(counts_[2]) + " points is too small for critical points (4 along each axis at least)");
    }
  }
  if (coefficients_.size() != volume.point_count()) {
    throw Failure(volume.file + ": holds " + std::to_string(coefficients_.size()) + " values for " +
                  std::to_string(volume.point_count()) + " grid points");
  }
  if (scale_ == SplineScale::logarithmic) {
    double largest = 0.0;
    for (const double value : coefficients_) largest = std::max(largest, std::fabs(value));
    // Zeros and negative values are raised too: log(0) is minus infinity, which the filters would
    // spread along whole lines. With a largest value of 100 the floor is 1e-12; the fixed 1e-300
    // serves a volume of zeros.
    const double floor = largest > 0.0 ? 1e-14 * largest : 1e-300;
    for (double& value : coefficients_) value = std::log(std::max(value, floor));
  }
  const auto n0 = static_cast<std::size_t>(counts_[0]);
  const auto n1 = static_cast<std::size_t>(counts_[1]);
  const auto n2 = static_cast<std::size_t>(counts_[2]);
  double* const data = coefficients_.data();
  const AxisFilter along0(counts_[0], periodic_), along1(counts_[1], periodic_), along2(counts_[2], periodic_);
  // The first axis runs fastest in memory: its lines are contiguous and filtered singly, while the
  // other two axes take n0 neighbouring lines at once. Tasks within a pass touch separate
  // elements, but each pass needs the finished output of the one before.
  parallel_for(n1 * n2, threads, [&](std::size_t line) { along0.apply(data + line * n0, 1, 1); });
  parallel_for(n2, threads, [&](std::size_t k) { along1.apply(data + k * n0 * n1, n0, n0); });
  parallel_for(n1, threads, [&](std::size_t j) { along2.apply(data + j * n0, n0 * n1, n0); });
}

std::array<double, 3> TricubicSpline::grid_coordinates(const Point3& p) const {
  const double x = p.x - origin_.x, y = p.y - origin_.y, z = p.z - origin_.z;
  std::array<double, 3> u{};
  for (std::size_t a = 0; a < 3; ++a) u[a] = inverse_steps_[a][0] * x + inverse_steps_[a][1] * y + inverse_steps_[a][2] * z;
  return u;
}

bool TricubicSpline::covers(const Point3& position) const {
  if (periodic_) return true;
  const auto u = grid_coordinates(position);
  for (std::size_t a = 0; a < 3; ++a) {
    // Negated so that a NaN coordinate counts as outside.
    if (!(u[a] >= 0.0 && u[a] <= static_cast<double>(counts_[a] - 1))) return false;
  }
  return true;
}

// With 10 points, p = -1 gives 9 on a periodic axis and 1 on a mirrored one, and p = 10 gives 0 or
// 8. The mirror reflects once, which is enough as callers go at most one step past an end.
std::size_t TricubicSpline::coefficient_index(std::size_t axis, long long p) const {
  const long long n = counts_[axis];
  if (periodic_) {
    p = ((p % n) + n) % n;
  } else if (p < 0) {
    p = -p;
  } else if (p > n - 1) {
    p = 2 * (n - 1) - p;
  }
  return static_cast<std::size_t>(p);
}

// Only 27 coefficients are read, because the fourth weight is zero at a grid point. Each row is
// summed along the first axis once, and that sum serves both other components.
std::array<double, 3> TricubicSpline::grid_gradient(long long i, long long j, long long k) const {
  // At a grid point the weights of the coefficients at −1, 0, +1 are
  // 1/6, 2/3, 1/6, and those of the derivative −1/2, 0, 1/2.
  constexpr double w[3] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
  constexpr double d[3] = {-0.5, 0.0, 0.5};
  const auto n0 = static_cast<std::size_t>(counts_[0]);
  const auto n01 = n0 * static_cast<std::size_t>(counts_[1]);
  std::size_t xi[3], yi[3], zi[3];
  for (long long m = 0; m < 3; ++m) {
    xi[m] = coefficient_index(0, i - 1 + m);
    yi[m] = coefficient_index(1, j - 1 + m) * n0;
    zi[m] = coefficient_index(2, k - 1 + m) * n01;
  }
  std::array<double, 3> g{};
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t b = 0; b < 3; ++b) {
      const double* const row = coefficients_.data() + zi[c] + yi[b];
      const double left = row[xi[0]], middle = row[xi[1]], right = row[xi[2]];
      const double smooth = w[0] * left + w[1] * middle + w[2] * right;
      g[0] += w[b] * w[c] * (d[0] * left + d[2] * right);
      g[1] += d[b] * w[c] * smooth;
      g[2] += w[b] * d[c] * smooth;
    }
  }
  return g;
}

SplineSample TricubicSpline::at(const Point3& position) const {
  const auto u = grid_coordinates(position);
  std::array<Weights, 3> weights;
  std::array<std::array<std::size_t, 4>, 3> index{};
  for (std::size_t a = 0; a < 3; ++a) {
    const long long n = counts_[a];
    double cell = 0.0;
    double t = 0.0;
    if (periodic_) {
      // Wraps into one period: with n = 10, u = -0.25 becomes 9.75, so cell 9 and t = 0.75. Should
      // rounding give 10 exactly, coefficient_index() wraps it to cell 0.
      const double wrapped = u[a] - std::floor(u[a] / static_cast<double>(n)) * static_cast<double>(n);
      cell = std::floor(wrapped);
      t = wrapped - cell;
    } else {
      // A position outside the box is evaluated at the clamped coordinate. The last sample counts
      // as the end of the last cell: with n = 10, u = 9 gives cell 8 and t = 1.
      const double clamped = std::clamp(u[a], 0.0, static_cast<double>(n - 1));
      cell = std::min(std::floor(clamped), static_cast<double>(n - 2));
      t = clamped - cell;
    }
    weights[a] = weights_at(t);
    const auto base = static_cast<long long>(cell);
    for (long long m = 0; m < 4; ++m) index[a][static_cast<std::size_t>(m)] = coefficient_index(a, base - 1 + m);
  }
  const auto n0 = static_cast<std::size_t>(counts_[0]);
  const auto n01 = n0 * static_cast<std::size_t>(counts_[1]);
  // Derivatives in grid coordinates: v, then d/du_a, then d²/du_a du_b.
  double v = 0, g0 = 0, g1 = 0, g2 = 0, h00 = 0, h11 = 0, h22 = 0, h01 = 0, h02 = 0, h12 = 0;
  const Weights &wx = weights[0], &wy = weights[1], &wz = weights[2];
  for (std::size_t c = 0; c < 4; ++c) {
    // Partial sums over the first two axes; the digits are the derivative orders along axis 0 and
    // axis 1. The third axis's weights then complete each derivative, e.g. t10 goes into both g0
    // and h02.
    double t00 = 0, t10 = 0, t01 = 0, t20 = 0, t11 = 0, t02 = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      const double* const row = coefficients_.data() + index[2][c] * n01 + index[1][b] * n0;
      double s0 = 0, s1 = 0, s2 = 0;
      for (std::size_t a = 0; a < 4; ++a) {
        const double coefficient = row[index[0][a]];
        s0 += wx.w[a] * coefficient;
        s1 += wx.d[a] * coefficient;
        s2 += wx.dd[a] * coefficient;
      }
      t00 += wy.w[b] * s0;
      t10 += wy.w[b] * s1;
      t20 += wy.w[b] * s2;
      t01 += wy.d[b] * s0;
      t11 += wy.d[b] * s1;
      t02 += wy.dd[b] * s0;
    }
    v += wz.w[c] * t00;
    g0 += wz.w[c] * t10;
    g1 += wz.w[c] * t01;
    g2 += wz.d[c] * t00;
    h00 += wz.w[c] * t20;
    h11 += wz.w[c] * t02;
    h22 += wz.dd[c] * t00;
    h01 += wz.w[c] * t11;
    h02 += wz.d[c] * t10;
    h12 += wz.d[c] * t01;
  }
  // Chain rule to Cartesian bohr: u = M (r − origin), so ∇ = Mᵀ ∇_u and
  // H = Mᵀ H_u M.
  const std::array<double, 3> gu{g0, g1, g2};
  const Matrix3 hu{{{h00, h01, h02}, {h01, h11, h12}, {h02, h12, h22}}};
  const Matrix3& m = inverse_steps_;
  SplineSample sample;
  sample.value = v;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t a = 0; a < 3; ++a) sample.gradient[i] += m[a][i] * gu[a];
  }
  Matrix3 hm{};  // H_u M
  for (std::size_t a = 0; a < 3; ++a) {
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t b = 0; b < 3; ++b) hm[a][j] += hu[a][b] * m[b][j];
    }
  }
  // Computes the upper triangle and copies it, so the Hessian is exactly symmetric despite
  // rounding.
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = i; j < 3; ++j) {
      double sum = 0.0;
      for (std::size_t a = 0; a < 3; ++a) sum += m[a][i] * hm[a][j];
      sample.hessian[i][j] = sample.hessian[j][i] = sum;
    }
  }
  if (scale_ == SplineScale::logarithmic) {
    // ρ = exp(s): ∇ρ = ρ ∇s and H = ρ (H_s + ∇s ∇sᵀ).
    const double rho = std::exp(sample.value);
    // The Hessian comes first because it needs the logarithm's gradient, which the next loop
    // overwrites. In one dimension, with ρ = 3, slope 2 and no curvature of the logarithm, it
    // gives 3 · (0 + 4) = 12; a gradient already scaled to 6 would give 108.
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = i; j < 3; ++j) {
        sample.hessian[i][j] = sample.hessian[j][i] = rho * (sample.hessian[i][j] + sample.gradient[i] * sample.gradient[j]);
      }
    }
    for (double& g : sample.gradient) g *= rho;
    sample.value = rho;
  }
  return sample;
}

}  // namespace nerovix
