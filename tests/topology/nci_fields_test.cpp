/*
 * Checks the reduced density gradient s and the sign(λ₂)·ρ field on sums of Gaussians, whose
 * density and gradient are known in closed form. One helper samples the blobs into a Volume, the
 * fields are computed from those samples alone, and the exact formula at the same grid positions
 * serves as the reference. Other cases fix the sign at symmetric centres, the band left out at the
 * faces, and the middle eigenvalue against a full diagonalisation.
 */
#include "topology/nci_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/symmetric_eigen.h"

namespace nerovix {
namespace {

struct Blob {
  Point3 centre;
  double height, exponent;  // height · exp(−exponent r²)
};

struct Analytic {
  double rho = 0;
  std::array<double, 3> gradient{};
};

Analytic analytic(const std::vector<Blob>& blobs, const Point3& p) {
  Analytic a;
  for (const Blob& b : blobs) {
    const double d[3] = {p.x - b.centre.x, p.y - b.centre.y, p.z - b.centre.z};
    const double value = b.height * std::exp(-b.exponent * (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    a.rho += value;
    // The derivative of h · exp(−e r²) along an axis is −2 e d times the value, so each blob's
    // share is subtracted.
    for (int n = 0; n < 3; ++n) a.gradient[static_cast<std::size_t>(n)] -= 2 * b.exponent * d[n] * value;
  }
  return a;
}

// The blobs sampled every `step` bohr over a box from −4 to 4 bohr.
Volume sampled(const std::vector<Blob>& blobs, double step) {
  Volume v;
  v.file = "blobs";
  // Rounded rather than cut off, since 8 / step may fall just below a whole number. A step of 0.1
  // gives 81 points a side, with index 40 at the origin.
  const auto n = static_cast<long long>(std::llround(8 / step)) + 1;
  v.counts = {n, n, n};
  v.origin = {-4, -4, -4};
  v.steps = {Point3{step, 0, 0}, Point3{0, step, 0}, Point3{0, 0, step}};
  // The first axis runs fastest because the values are appended in turn and later read through
  // v.index.
  for (long long k = 0; k < n; ++k) {
    for (long long j = 0; j < n; ++j) {
      for (long long i = 0; i < n; ++i) {
        v.values.push_back(analytic(blobs, v.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k))).rho);
      }
    }
  }
  return v;
}

// Three atoms, two close enough to share a bond region.
const std::vector<Blob> molecule = {{{-0.7, 0.1, 0}, 1.0, 1.1}, {{0.8, -0.2, 0.1}, 0.8, 0.9}, {{0.2, 1.4, -0.3}, 0.5, 1.3}};

// The largest |s − analytic| over the grid points that matter to the
// picture (s below 2), beyond 0.5 bohr of each centre and 1 bohr of the faces.
double largest_s_error(double step) {
  const Volume v = sampled(molecule, step);
  const NciFields fields = nci_fields(v);
  double largest = 0;
  for (long long k = 0; k < v.counts[2]; ++k) {
    for (long long j = 0; j < v.counts[1]; ++j) {
      for (long long i = 0; i < v.counts[0]; ++i) {
        const Point3 p = v.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k));
        // A limit of 3 bohr in a box that ends at 4 keeps the comparison out of the band at the
        // faces, where the fields are NaN.
        if (std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) > 3) continue;
        bool near_centre = false;
        for (const Blob& b : molecule) {
          near_centre |= std::hypot(p.x - b.centre.x, p.y - b.centre.y, p.z - b.centre.z) < 0.5;
        }
        const Analytic a = analytic(molecule, p);
        const double s = reduced_density_gradient(a.rho, a.gradient);
        if (near_centre || s > 2) continue;
        largest = std::max(largest, std::fabs(fields.s[v.index(i, j, k)] - s));
      }
    }
  }
  return largest;
}

TEST(NciFields, TheReducedGradientOfASumOfGaussiansIsWithinAThousandthAtATenthOfABohrAndShrinksAsTheStepHalves) {
  const double coarse = largest_s_error(0.1);
  const double fine = largest_s_error(0.05);
  EXPECT_LT(coarse, 1e-3);
  // Both steps are measured over the same region, so the ratio shows the error falling with the
  // step and not just being small.
  EXPECT_LT(fine, coarse / 2);
}

TEST(NciFields, BetweenTwoAtomsTheSignIsNegativeAmidThreeItIsPositive) {
  const double step = 0.1;
  // Two atoms 2 bohr apart along x: a bond point at the middle (λ₂ < 0).
  const Volume pair = sampled({{{-1, 0, 0}, 1, 1}, {{1, 0, 0}, 1, 1}}, step);
  // At the middle each blob is 1 bohr away and adds (4 − 2)·e⁻¹ to the curvature along x and
  // −2·e⁻¹ along y and z, so two of the three eigenvalues are negative.
  const NciFields pair_fields = nci_fields(pair);
  const std::size_t middle = pair.index(40, 40, 40);
  EXPECT_DOUBLE_EQ(pair_fields.sign_lambda2_rho[middle], -pair.values[middle]);
  // Three in a ring about the z axis: the ring's centre (λ₂ > 0).
  const double r = 1.2;
  // With exponent 1 the curvature at the centre is (6r² − 6)·exp(−r²) both ways in the plane, and
  // −6·exp(−r²) along z. A radius of 1.2 gives 2.64·exp(−1.44), above zero; a radius under 1 would
  // turn the sign.
  const Volume ring = sampled({{{r, 0, 0}, 1, 1}, {{-r / 2, r * std::sqrt(3.0) / 2, 0}, 1, 1},
                               {{-r / 2, -r * std::sqrt(3.0) / 2, 0}, 1, 1}},
                              step);
  const NciFields ring_fields = nci_fields(ring);
  EXPECT_DOUBLE_EQ(ring_fields.sign_lambda2_rho[middle], ring.values[middle]);
}

TEST(NciFields, PointsWithinOneAndAHalfStepsOfAFaceAreLeftOut) {
  const Volume v = sampled({{{0, 0, 0}, 1, 0.5}}, 0.5);  // 17 points a side
  const NciFields fields = nci_fields(v);
  // Indices 1 and 15 stand one step from a face and are left out; 2 and 14 stand two steps away
  // and are kept.
  for (const long long i : {0, 1, 15, 16}) {
    EXPECT_TRUE(std::isnan(fields.s[v.index(i, 8, 8)])) << i;
    EXPECT_TRUE(std::isnan(fields.sign_lambda2_rho[v.index(8, i, 8)])) << i;
  }
  for (const long long i : {2, 8, 14}) EXPECT_FALSE(std::isnan(fields.s[v.index(8, 8, i)])) << i;
}

TEST(NciFields, TheMiddleEigenvalueIsTheJacobiRotationsOne) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> entry(-2, 2);
  // Edge cases first: a triple eigenvalue, a diagonal out of order whose middle value 2 comes
  // first, and a singular matrix with eigenvalues 0, 1 and 2.
  std::vector<Matrix3> matrices = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{2, 0, 0}, {0, -1, 0}, {0, 0, 5}}},
                                   {{{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}}};
  for (int n = 0; n < 50; ++n) {
    Matrix3 m{};
    for (std::size_t a = 0; a < 3; ++a) {
      // Each draw fills both mirrored entries, as the matrix has to be symmetric.
      for (std::size_t b = a; b < 3; ++b) m[a][b] = m[b][a] = entry(random);
    }
    matrices.push_back(m);
  }
  for (const Matrix3& m : matrices) EXPECT_NEAR(middle_eigenvalue(m), symmetric_eigen(m).values[1], 1e-12);
}

}  // namespace
}  // namespace nerovix
