/*
 * Tests the spline that carries a sampled density, with its gradient and Hessian, between grid
 * points. A shared helper builds a Volume on deliberately skewed axes, so a mix-up of grid and
 * Cartesian directions would show in the derivatives. Random samples test what holds for whatever
 * data is fitted: passing through the samples, and derivatives that agree with the value. A cosine
 * and a Gaussian then test accuracy against closed forms, on a periodic grid and on a box. The
 * last case fixes where a box grid ends and which grids are refused.
 */
#include "topology/tricubic_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;

namespace {

// A grid with skewed steps, its values sampled from `field`.
Volume sampled(std::array<long long, 3> counts, bool periodic, const std::function<double(const Point3&)>& field) {
  // The file name matters: the refusal message tested at the end begins with it.
  Volume v;
  v.file = "test.cube";
  v.counts = counts;
  v.periodic = periodic;
  v.origin = {-1.0, 0.5, 2.0};
  v.steps = {Point3{0.2, 0.0, 0.0}, Point3{0.05, 0.18, 0.0}, Point3{0.02, -0.03, 0.22}};
  // Sized before the loops, which write by index. The field is called once for each grid point, so
  // one that draws random numbers and ignores its argument still gives a fixed set of samples.
  v.values.resize(v.point_count());
  for (long long k = 0; k < counts[2]; ++k) {
    for (long long j = 0; j < counts[1]; ++j) {
      for (long long i = 0; i < counts[0]; ++i) {
        v.values[v.index(i, j, k)] = field(v.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k)));
      }
    }
  }
  return v;
}

// Works on its own copy of the point, so the caller can shift the same p both ways.
Point3 shifted(Point3 p, std::size_t axis, double by) {
  (axis == 0 ? p.x : axis == 1 ? p.y : p.z) += by;
  return p;
}

}  // namespace

TEST(TricubicSpline, PassesThroughEverySampleOnBothKindsOfGrid) {
  std::mt19937 random(7);
  // Kept above zero because the logarithmic scale takes the logarithm of each sample.
  std::uniform_real_distribution<double> value(0.1, 2.0);
  for (const bool periodic : {false, true}) {
    for (const SplineScale scale : {SplineScale::linear, SplineScale::logarithmic}) {
      const Volume v = sampled({6, 5, 7}, periodic, [&](const Point3&) { return value(random); });
      const TricubicSpline spline(v, 2, scale);
      for (long long k = 0; k < 7; ++k) {
        for (long long j = 0; j < 5; ++j) {
          for (long long i = 0; i < 6; ++i) {
            const double at = spline.at(v.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k))).value;
            EXPECT_NEAR(at, v.at(i, j, k), 1e-12) << periodic << " " << i << " " << j << " " << k;
          }
        }
      }
    }
  }
}

TEST(TricubicSpline, GradientAndHessianAreTheDerivativesOfTheValueOnSkewedGrids) {
  // Internal consistency, independent of how well the samples are fitted:
  // central differences of the value give the gradient, of the gradient
  // the Hessian.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(0.1, 2.0), where(0.2, 0.8);
  for (const bool periodic : {false, true}) {
    const Volume v = sampled({8, 9, 7}, periodic, [&](const Point3&) { return value(random); });
    for (const SplineScale scale : {SplineScale::linear, SplineScale::logarithmic}) {
      const TricubicSpline spline(v, 1, scale);
      for (int trial = 0; trial < 20; ++trial) {
        // The factors are the last indices of the 8 x 9 x 7 grid. Fractions from 0.2 to 0.8 put
        // the first coordinate between 1.4 and 5.6, so the points shifted by h stay inside the box
        // too.
        const Point3 p = v.position(7 * where(random), 8 * where(random), 6 * where(random));
        const SplineSample s = spline.at(p);
        constexpr double h = 1e-5;
        for (std::size_t a = 0; a < 3; ++a) {
          const SplineSample up = spline.at(shifted(p, a, h)), down = spline.at(shifted(p, a, -h));
          // The tolerance grows with the derivative: absolute near zero, relative for large
          // values.
          EXPECT_NEAR(s.gradient[a], (up.value - down.value) / (2 * h), 1e-5 * (1 + std::fabs(s.gradient[a])));
          for (std::size_t b = 0; b < 3; ++b) {
            EXPECT_NEAR(s.hessian[a][b], (up.gradient[b] - down.gradient[b]) / (2 * h), 1e-4 * (1 + std::fabs(s.hessian[a][b])));
            // Compared exactly: the two mirrored entries must be the same number, not merely
            // close.
            EXPECT_EQ(s.hessian[a][b], s.hessian[b][a]);
          }
        }
      }
    }
  }
}

TEST(TricubicSpline, PeriodicSplineFollowsASmoothPeriodicFieldAcrossTheCellFaces) {
  // cos(2π u/n) along the first axis, which the periodic spline must carry
  // smoothly over the face where the cell repeats.
  const long long n = 24;
  // Filled with zeros first to get the layout; the values are then set by index, as the wave
  // follows the grid coordinate and not the Cartesian position.
  Volume v = sampled({n, 6, 6}, true, [](const Point3&) { return 0.0; });
  for (long long k = 0; k < 6; ++k) {
    for (long long j = 0; j < 6; ++j) {
      for (long long i = 0; i < n; ++i) v.values[v.index(i, j, k)] = std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    }
  }
  const TricubicSpline spline(v, 0);
  // −0.5 and 23.5 are the same place one period of 24 apart, midway between the last sample and
  // the first of the next cell. 30.2 repeats 6.2.
  for (const double u : {-0.5, 0.25, 11.7, 23.5, 30.2}) {
    const SplineSample s = spline.at(v.position(u, 2.0, 3.0));
    EXPECT_NEAR(s.value, std::cos(2 * std::numbers::pi * u / n), 2e-5) << u;
    // d/du of the field, back from the Cartesian gradient along the first step.
    const double du = s.gradient[0] * v.steps[0].x + s.gradient[1] * v.steps[0].y + s.gradient[2] * v.steps[0].z;
    EXPECT_NEAR(du, -2 * std::numbers::pi / n * std::sin(2 * std::numbers::pi * u / n), 1e-4) << u;
  }
  // A periodic grid has no outside, so points many cells away are covered as well.
  EXPECT_TRUE(spline.covers(v.position(-40.0, 100.0, 7.0)));
}

TEST(TricubicSpline, LogarithmicScaleFollowsAGaussianWhereTheLinearOneRings) {
  // e^(−a r²) falls by a factor of 10^5 over the box: its logarithm is a
  // quadratic, which the spline of the logarithm carries almost exactly far
  // from the faces, while the spline of the values does not.
  constexpr double a = 1.5;
  // A first grid of zeros serves only to place the centre, which depends on the origin and steps.
  // Its fractional indices keep the peak off every sample.
  Volume v = sampled({30, 30, 30}, false, [](const Point3&) { return 0.0; });
  const Point3 centre = v.position(14.3, 14.6, 14.2);
  const auto gaussian = [&](const Point3& p) {
    const double dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
    return std::exp(-a * (dx * dx + dy * dy + dz * dz));
  };
  v = sampled({30, 30, 30}, false, gaussian);
  const TricubicSpline logarithmic(v, 0, SplineScale::logarithmic), linear(v, 0, SplineScale::linear);
  const double dx = 0.33, dz = -0.21;
  const Point3 p{centre.x + dx, centre.y, centre.z + dz};
  const double exact = gaussian(p);
  const SplineSample l = logarithmic.at(p);
  EXPECT_NEAR(l.value, exact, 1e-7 * exact);
  EXPECT_NEAR(l.gradient[0], -2 * a * dx * exact, 1e-6);
  // The second derivative of e^(−a r²) along x is (−2a + 4a² dx²) times the value: here −3 + 9 ·
  // 0.1089 = −2.02. The mixed one has no −2a term and gives 9 · 0.33 · (−0.21) = −0.62.
  EXPECT_NEAR(l.hessian[0][0], (-2 * a + 4 * a * a * dx * dx) * exact, 1e-5);
  EXPECT_NEAR(l.hessian[0][2], 4 * a * a * dx * dz * exact, 1e-5);
  EXPECT_GT(std::fabs(linear.at(p).hessian[0][0] - (-2 * a + 4 * a * a * dx * dx) * exact),
            100 * std::fabs(l.hessian[0][0] - (-2 * a + 4 * a * a * dx * dx) * exact));
}

TEST(TricubicSpline, BoxCoversItsGridOnlyAndSmallGridsAreRefused) {
  const Volume v = sampled({5, 5, 5}, false, [](const Point3&) { return 1.0; });
  const TricubicSpline spline(v, 0);
  // Five points have indices 0 to 4, and the faces themselves belong to the box; a hundredth of a
  // step beyond one does not.
  EXPECT_TRUE(spline.covers(v.position(0.0, 4.0, 2.0)));
  EXPECT_FALSE(spline.covers(v.position(-0.01, 2.0, 2.0)));
  EXPECT_FALSE(spline.covers(v.position(2.0, 2.0, 4.01)));
  // Three points along a single axis are enough for a refusal, though the other two have five.
  EXPECT_EQ(failure_of([] { TricubicSpline(sampled({5, 3, 5}, false, [](const Point3&) { return 1.0; })); }),
            "test.cube: a grid of 5 x 3 x 5 points is too small for critical points (4 along each axis at least)");
}
