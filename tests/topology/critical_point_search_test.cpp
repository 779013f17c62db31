#include "topology/critical_point_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;

namespace {

// Slater-like atoms, e^(−2 |r − centre|) with a rounded cusp, summed.
double atoms_density(const std::vector<Point3>& centres, const Point3& p) {
  double rho = 0.0;
  for (const auto& c : centres) {
    const double dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
    rho += std::exp(-2.0 * std::sqrt(dx * dx + dy * dy + dz * dz + 0.01));
  }
  return rho;
}

Volume sampled(std::array<long long, 3> counts, const Point3& origin, const std::array<Point3, 3>& steps, bool periodic,
                   const std::function<double(const Point3&)>& field) {
  Volume v;
  v.file = "fixture.cube";
  v.counts = counts;
  v.origin = origin;
  v.steps = steps;
  v.periodic = periodic;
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

// Two atoms 2 bohr apart along x, in a box of 0.1 bohr steps from y = low_y
// to 3.
Volume diatomic(double low_y = -3.0) {
  const std::vector<Point3> centres{{-1.0, 0.03, 0.0}, {1.0, 0.03, 0.0}};
  const double h = 0.1;
  const auto n = static_cast<long long>(std::lround((3.0 - low_y) / h)) + 1;
  Volume v = sampled({81, n, 61}, {-4.0, low_y, -3.0}, {Point3{h, 0, 0}, Point3{0, h, 0}, Point3{0, 0, h}}, false,
                         [&](const Point3& p) { return atoms_density(centres, p); });
  for (const auto& c : centres) v.atoms.push_back({1, c});
  return v;
}

}  // namespace

TEST(GridCriticalPoints, DiatomicHasTwoNucleiAndABondPointBetweenThem) {
  const Volume v = diatomic();
  const GridTopology t = find_critical_points(v);
  ASSERT_EQ(t.points.size(), 3u);
  EXPECT_EQ(t.morse.nuclei, 1 + 1);
  EXPECT_EQ(t.morse.bonds, 1);
  EXPECT_TRUE(t.morse.holds());
  EXPECT_EQ(t.points[0].atom, 0);
  EXPECT_EQ(t.points[1].atom, 1);
  EXPECT_EQ(t.points[0].position.x, -1.0);  // nuclei stand at their atoms
  const GridCriticalPoint& bond = t.points[2];
  EXPECT_EQ(bond.kind, CriticalPointKind::bond);
  EXPECT_NEAR(bond.position.x, 0.0, 1e-3);
  EXPECT_NEAR(bond.position.y, 0.03, 1e-3);
  EXPECT_NEAR(bond.position.z, 0.0, 1e-3);
  // Analytic: 2 e^(−2 √1.01).
  EXPECT_NEAR(bond.rho, 2 * std::exp(-2 * std::sqrt(1.01)), 1e-5);
  EXPECT_NEAR(bond.ellipticity, 0.0, 1e-2);  // a cylindrical bond, to the grid's resolution of curvatures
  EXPECT_NEAR(std::fabs(bond.eigenvectors[2].x), 1.0, 1e-6);  // positive curvature along the bond
  EXPECT_NEAR(bond.laplacian, bond.eigenvalues[0] + bond.eigenvalues[1] + bond.eigenvalues[2], 1e-12);
  EXPECT_EQ(bond.bonded_atoms, (std::array<long long, 2>{0, 1}));
  EXPECT_EQ(bond.path_ends[0].x, -1.0);
  EXPECT_EQ(bond.path_ends[1].x, 1.0);
  EXPECT_TRUE(std::isnan(t.points[0].ellipticity));
  EXPECT_EQ(std::string(signature_of(bond.kind)), "(3,-1)");
}

TEST(GridCriticalPoints, ABoxThatCutsTheBondBreaksTheMorseRelationAndSaysSo) {
  // The box's face passes 0.11 bohr from the bond point: the clamped face
  // hides it, and the count says so rather than inventing one.
  const GridTopology t = find_critical_points(diatomic(-0.08));
  EXPECT_EQ(t.morse.nuclei, 2);
  EXPECT_EQ(t.morse.bonds, 0);
  EXPECT_FALSE(t.morse.holds());
  EXPECT_EQ(morse_failure_text(t.morse, "cut.cube"),
            "the critical points of cut.cube break the Morse relation: 2 nuclei - 0 bonds + 0 rings - 0 cages = 2, "
            "a molecule needs 1");
}

TEST(GridCriticalPoints, SkewedPeriodicCellCountsEachPointOnceWithSumZero) {
  // One atom per cell of a monoclinic lattice, with its images: the fewest
  // points a periodic density can have, 1 nucleus, 3 bonds, 3 rings, 1 cage.
  const std::array<Point3, 3> lattice{Point3{3.0, 0, 0}, Point3{0.8, 3.4, 0}, Point3{0, 0, 3.2}};
  const std::array<long long, 3> n{30, 34, 32};
  std::array<Point3, 3> steps;
  for (std::size_t a = 0; a < 3; ++a) {
    const double over = 1.0 / static_cast<double>(n[a]);
    steps[a] = {lattice[a].x * over, lattice[a].y * over, lattice[a].z * over};
  }
  const Point3 atom{1.1, 0.9, 0.7};
  std::vector<Point3> images;
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) {
      for (int k = -3; k <= 3; ++k) {
        images.push_back({atom.x + i * lattice[0].x + j * lattice[1].x, atom.y + j * lattice[1].y, atom.z + k * lattice[2].z});
      }
    }
  }
  Volume v = sampled(n, {0, 0, 0}, steps, true, [&](const Point3& p) { return atoms_density(images, p); });
  v.structure = StructureKind::crystal;
  v.lattice = lattice;
  v.atoms.push_back({1, atom});
  for (const unsigned threads : {1u, 0u}) {
    TopologySettings settings;
    settings.threads = threads;
    const GridTopology t = find_critical_points(v, settings);
    EXPECT_EQ(t.morse.nuclei, 1);
    EXPECT_EQ(t.morse.bonds, 3);
    EXPECT_EQ(t.morse.rings, 3);
    EXPECT_EQ(t.morse.cages, 1);
    EXPECT_EQ(t.morse.sum(), 0);
    EXPECT_TRUE(t.morse.holds());
    for (const auto& p : t.points) {
      if (p.kind == CriticalPointKind::nucleus) continue;
      // Inside the cell: fractional coordinates in [0, 1).
      const double fz = p.position.z / 3.2;
      const double fy = p.position.y / 3.4;
      const double fx = (p.position.x - 0.8 * fy) / 3.0;
      for (const double f : {fx, fy, fz}) {
        EXPECT_GE(f, -1e-12);
        EXPECT_LT(f, 1.0);
      }
    }
    for (const auto& p : t.points) {
      if (p.kind != CriticalPointKind::bond) continue;
      // A bond from the atom to one of its own images: both ends are atom 0,
      // one lattice vector apart.
      EXPECT_EQ(p.bonded_atoms, (std::array<long long, 2>{0, 0}));
      const double dx = p.path_ends[1].x - p.path_ends[0].x, dy = p.path_ends[1].y - p.path_ends[0].y,
                   dz = p.path_ends[1].z - p.path_ends[0].z;
      const double separation = std::sqrt(dx * dx + dy * dy + dz * dz);
      EXPECT_TRUE(std::fabs(separation - 3.0) < 1e-9 || std::fabs(separation - std::hypot(0.8, 3.4)) < 1e-9 ||
                  std::fabs(separation - 3.2) < 1e-9 || std::fabs(separation - std::hypot(2.2, 3.4)) < 1e-9)
          << separation;
    }
  }
}

TEST(GridCriticalPoints, GridsTooSmallForTheSplineFailNamingTheFile) {
  Volume v = diatomic();
  v.counts = {3, 4, 5};
  v.values.resize(60);
  EXPECT_EQ(failure_of([&] { find_critical_points(v); }),
            "fixture.cube: a grid of 3 x 4 x 5 points is too small for critical points (4 along each axis at least)");
}

TEST(GridCriticalPoints, ErrorEstimatesCoverTheTrueErrorsAndGrowWithTheStep) {
  // The diatomic's bond point, exactly at (0, 0.03, 0) with ρ = 2 e^(−2 √1.01),
  // on box grids of 0.1 and 0.2 bohr, and on a periodic cell of odd counts,
  // whose every second point is resampled from the spline.
  const std::vector<Point3> centres{{-1.0, 0.03, 0.0}, {1.0, 0.03, 0.0}};
  const auto density = [&](const Point3& p) { return atoms_density(centres, p); };
  const double exact = 2 * std::exp(-2 * std::sqrt(1.01));
  struct Case {
    const char* name;
    Volume volume;
  };
  const auto box = [&](double h) {
    const auto n = [&](double span) { return static_cast<long long>(std::lround(span / h)) + 1; };
    return sampled({n(8.0), n(6.0), n(6.0)}, {-4.0, -3.0, -3.0}, {Point3{h, 0, 0}, Point3{0, h, 0}, Point3{0, 0, h}},
                   false, density);
  };
  std::vector<Case> cases{{"box of 0.1 bohr", box(0.1)}, {"box of 0.2 bohr", box(0.2)}};
  // A cell of 10.1 x 7.1 x 7.1 bohr around the molecule: its faces, where
  // the density jumps, make points of their own, far from the bond point.
  cases.push_back({"cell of odd counts", sampled({101, 71, 71}, {-5.0, -3.47, -3.5},
                                                  {Point3{0.1, 0, 0}, Point3{0, 0.1, 0}, Point3{0, 0, 0.1}}, true,
                                                  density)});
  std::vector<double> rho_errors;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& centre : centres) c.volume.atoms.push_back({1, centre});
    const GridTopology t = find_critical_points(c.volume);
    const GridCriticalPoint* bond = nullptr;
    for (const auto& p : t.points) {
      if (p.kind == CriticalPointKind::bond && std::hypot(p.position.x, p.position.y - 0.03, p.position.z) < 0.1) bond = &p;
      if (p.kind == CriticalPointKind::nucleus) {
        EXPECT_TRUE(p.at_cusp);
        EXPECT_TRUE(std::isnan(p.rho));
        EXPECT_TRUE(std::isnan(p.errors.rho));
      }
    }
    ASSERT_NE(bond, nullptr);
    const double distance = std::hypot(bond->position.x, bond->position.y - 0.03, bond->position.z);
    EXPECT_GT(bond->errors.rho, 0.0);
    EXPECT_LE(std::fabs(bond->rho - exact), 3 * bond->errors.rho) << bond->rho << " ± " << bond->errors.rho;
    EXPECT_LE(distance, 3 * bond->errors.position + 1e-9) << distance << " ± " << bond->errors.position;
    EXPECT_FALSE(std::isnan(bond->errors.ellipticity));
    rho_errors.push_back(bond->errors.rho);
  }
  EXPECT_GT(rho_errors[1], rho_errors[0]);  // twice the step, a larger error
}

TEST(GridCriticalPoints, WithoutErrorEstimatesTheErrorsStayEmpty) {
  TopologySettings settings;
  settings.estimate_errors = false;
  for (const auto& p : find_critical_points(diatomic(), settings).points) EXPECT_TRUE(std::isnan(p.errors.rho));
}
