// The promolecular density: shells, derivatives, images, derived fields.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "readers/plot_window.h"
#include "base/text_lines.h"
#include "tools/atomic_shells.h"
#include "tools/density_fields.h"
#include "tools/promolecule.h"
#include "tools/structure_file.h"

using namespace nerovix;
using namespace nerovix::standin;

namespace {

Structure example(const std::string& name) {
  const std::string path = NEROVIX_SOURCE_DIR "/examples/" + name + "/fort.9";
  return parse_structure(read_text_file(path), path);
}

// Radial integral of one shell by Simpson's rule in the variable r.
double electrons_in(const Shell& shell) {
  // At this radius the exponential has fallen to about exp(-60), near 1e-26, so the part cut off
  // does not count. Scaling by the decay gives tight and diffuse shells the same resolution.
  const double reach = 60.0 / shell.decay;
  // Simpson's rule needs an even number of steps.
  const int steps = 200000;
  const double h = reach / steps;
  double sum = 0.0;
  for (int i = 0; i <= steps; ++i) {
    const double r = i * h;
    // 4 pi r^2 is the area of the sphere at r. Adding rounding2 under the root smooths the cusp at
    // r = 0, and the prefactor has to make up for the change this brings to the integral.
    const double value = 4.0 * std::numbers::pi * r * r * shell.prefactor * std::exp(-shell.decay * std::sqrt(r * r + shell.rounding2));
    // Weights run 1, 4, 2, 4, ..., 2, 4, 1.
    sum += value * (i == 0 || i == steps ? 1.0 : i % 2 ? 4.0 : 2.0);
  }
  return sum * h / 3.0;
}

}  // namespace

TEST(AtomicShells, HoldTheAtomsElectronsAndNormaliseEachShell) {
  for (int z = 1; z <= 112; ++z) {
    SCOPED_TRACE(z);
    const auto shells = atomic_shells(z);
    double electrons = 0.0;
    for (const auto& shell : shells) {
      electrons += shell.electrons;
      // Has to hold before electrons_in runs, which divides by the decay.
      ASSERT_GT(shell.decay, 0.0);
    }
    EXPECT_EQ(electrons, z);
    // The integral is slow, so only every eleventh element is integrated: 1, 12, 23 and so on up
    // to 111.
    if (z % 11 == 1) {
      for (const auto& shell : shells) EXPECT_NEAR(electrons_in(shell), shell.electrons, 1e-6 * shell.electrons);
    }
  }
  // The table covers 1 to 112; the numbers on either side must throw.
  EXPECT_THROW(atomic_shells(0), std::invalid_argument);
  EXPECT_THROW(atomic_shells(113), std::invalid_argument);
}

TEST(AtomicShells, FollowSlatersRules) {
  // Effective charges Z - S of the outermost shell, as textbooks give them.
  struct Case {
    int z;
    double effective_charge;
    double n_star;
  };
  const Case cases[] = {{1, 1.0, 1.0}, {6, 3.25, 2.0}, {8, 4.55, 2.0}, {12, 2.85, 3.0}, {26, 6.25, 3.0}, {30, 4.35, 3.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    const auto shells = atomic_shells(c.z);
    // The last shell is the outermost one, except that iron's expected value belongs to its 3d
    // group, which stands fourth, ahead of 4s.
    const Shell& outer = c.z == 26 ? shells[3] : shells.back();  // Fe: the 3d group
    // The density decays as exp(-2 Z* r / n*), twice the rate of the orbital, so Z* = decay * n* /
    // 2. For zinc a decay of 2 * 4.35 / 3.7 = 2.351 gives back 4.35.
    EXPECT_NEAR(outer.decay * c.n_star / 2.0, c.effective_charge, 1e-12);
  }
  EXPECT_NEAR(atomic_shells(8)[0].decay, 2.0 * 7.7, 1e-12);  // O 1s: Z - 0.30
}

TEST(Promolecule, DerivativesMatchFiniteDifferences) {
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(7);
  for (const char* name : {"water", "mgo"}) {
    SCOPED_TRACE(name);
    const Structure s = example(name);
    // The box reaches beyond the sampled range of -1 to 8, displaced points included.
    const Promolecule p(s, {-2, -2, -2}, {10, 10, 10});
    std::uniform_real_distribution<double> coordinate(-1.0, 8.0);
    for (int trial = 0; trial < 30; ++trial) {
      const Vec3 r{coordinate(random), coordinate(random), coordinate(random)};
      const Density d = p.at(r);
      const double h = 1e-5;
      for (int i = 0; i < 3; ++i) {
        Vec3 plus = r, minus = r;
        plus[i] += h, minus[i] -= h;
        const Density dp = p.at(plus), dm = p.at(minus);
        // The tolerance follows the size of rho as well as the derivative, since the difference of
        // two nearly equal densities loses digits in proportion to rho. The small constant keeps
        // it above zero far from the atoms.
        const double scale = std::fabs(d.rho) + std::fabs(d.gradient[i]) + 1e-6;
        EXPECT_NEAR((dp.rho - dm.rho) / (2 * h), d.gradient[i], 1e-6 * scale);
        for (int j = 0; j < 3; ++j) {
          const double hessian_scale = std::fabs(d.hessian.m[i][j]) + std::fabs(d.rho) + 1e-6;
          // Row i of the Hessian is the change of the whole gradient along axis i.
          EXPECT_NEAR((dp.gradient[j] - dm.gradient[j]) / (2 * h), d.hessian.m[i][j], 1e-5 * hessian_scale);
          // Exact equality: the two halves must be the same numbers, not merely close.
          EXPECT_EQ(d.hessian.m[i][j], d.hessian.m[j][i]);
        }
      }
      // The path without a Hessian must agree with the full one, its Laplacian being the trace of
      // that Hessian.
      const auto light = p.with_laplacian_at(r);
      EXPECT_NEAR(light.rho, d.rho, 1e-14 * d.rho);
      EXPECT_NEAR(light.laplacian, d.hessian.trace(), 1e-10 * (std::fabs(light.laplacian) + 1e-6));
      EXPECT_NEAR(norm(light.gradient - d.gradient), 0.0, 1e-12 * (norm(d.gradient) + 1e-9));
    }
  }
}

TEST(Promolecule, ACrystalIsPeriodicInsideItsBox) {
  const Structure s = example("mgo");
  const auto& l = *s.lattice;
  // Wide enough for the shifted points too: with a cell edge of about 7.96 bohr, samples from -2
  // to 8 move to between -9.96 and 15.96.
  const Promolecule p(s, {-10, -10, -10}, {20, 20, 20});
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-2.0, 8.0);
  for (int trial = 0; trial < 50; ++trial) {
    const Vec3 r{coordinate(random), coordinate(random), coordinate(random)};
    const double rho = p.at(r).rho;
    for (const Vec3& shift : {l[0], l[1], l[2], l[0] + l[1] + l[2], (-1.0) * l[1]}) {
      EXPECT_NEAR(p.at(r + shift).rho, rho, 1e-12 * rho);
    }
  }
}

TEST(Promolecule, TheNucleusIsASharpMaximumOfItsAtom) {
  Structure hydrogen;
  hydrogen.atoms.push_back({1, {0, 0, 0}});
  const Promolecule p(hydrogen, {0, 0, 0}, {0, 0, 0});
  const Density at_nucleus = p.at({0, 0, 0});
  // Close to the hydrogen 1s density exp(-2 r) / pi away from the nucleus.
  for (double r : {0.5, 1.0, 2.0, 4.0}) {
    EXPECT_NEAR(p.at({r, 0, 0}).rho, std::exp(-2.0 * r) / std::numbers::pi, 0.01 * std::exp(-2.0 * r) / std::numbers::pi);
  }
  // By symmetry the gradient at a lone nucleus is exactly zero, and the rounded shell must not
  // turn it into 0 / 0.
  EXPECT_EQ(norm(at_nucleus.gradient), 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_LT(at_nucleus.hessian.m[i][i], -10.0);
}

TEST(DerivedFields, GradientExpansionAndLocalisation) {
  // The Thomas-Fermi constant, about 2.871, which multiplies rho^(5/3).
  const double fermi = 0.3 * std::pow(3.0 * std::numbers::pi * std::numbers::pi, 2.0 / 3.0);
  struct Case {
    double rho;
    Vec3 gradient;
    double laplacian;
    double g, k, v, elf;
  };
  // The expected values follow g = fermi rho^(5/3) + |grad|^2 / (72 rho) + lap / 6, k = g - lap /
  // 4 and v = lap / 4 - 2 g. A Laplacian of 6 adds 1 to g and takes 0.5 from k. With rho = 8 and a
  // gradient of 24, rho^(5/3) = 32, 576 / 576 = 1, and ELF subtracts 576 / 64 = 9 from g.
  const Case cases[] = {
      // A uniform gas: Thomas-Fermi alone, and ELF 1/2.
      {1.0, {0, 0, 0}, 0.0, fermi, fermi, -2 * fermi, 0.5},
      {1.0, {0, 0, 0}, 6.0, fermi + 1.0, fermi - 0.5, 1.5 - 2 * (fermi + 1.0), 1.0 / (1.0 + std::pow((fermi + 1.0) / fermi, 2))},
      {8.0, {0, 0, 24.0}, 0.0, fermi * 32.0 + 1.0, fermi * 32.0 + 1.0, -2 * (fermi * 32.0 + 1.0),
       1.0 / (1.0 + std::pow((fermi * 32.0 + 1.0 - 9.0) / (fermi * 32.0), 2))},
  };
  for (const auto& c : cases) {
    const auto f = derived_fields(c.rho, c.gradient, c.laplacian);
    EXPECT_NEAR(f.g, c.g, 1e-12 * std::fabs(c.g));
    // k and v are differences of terms as large as g, so g sets their tolerance too.
    EXPECT_NEAR(f.k, c.k, 1e-12 * std::fabs(c.g));
    EXPECT_NEAR(f.v, c.v, 1e-12 * std::fabs(c.g));
    EXPECT_NEAR(f.elf, c.elf, 1e-12);
    EXPECT_EQ(f.gradient_norm, norm(c.gradient));
  }
  // Zero density would divide by zero in the gradient term and in ELF; both results must be plain
  // zeros.
  const auto vacuum = derived_fields(0.0, {0, 0, 0}, 0.0);
  EXPECT_EQ(vacuum.elf, 0.0);
  EXPECT_EQ(vacuum.g, 0.0);
}
