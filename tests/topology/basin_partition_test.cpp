// The basins of sums of Gaussians, whose dividing surfaces are known: by
// symmetry for two alike, and for a rock-salt crystal by its charges being
// the same however the cell is gridded.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "base/failure.h"
#include "topology/basin_atoms.h"
#include "topology/basin_partition.h"

using namespace nerovix;

namespace {

struct Gaussian {
  Point3 centre;
  double electrons;
  double exponent;  // bohr⁻²
};

double gaussian_at(const Gaussian& g, double x, double y, double z) {
  const double r2 = (x - g.centre.x) * (x - g.centre.x) + (y - g.centre.y) * (y - g.centre.y) +
                    (z - g.centre.z) * (z - g.centre.z);
  return g.electrons * std::pow(g.exponent / std::numbers::pi, 1.5) * std::exp(-g.exponent * r2);
}

// A box grid of `count` points per axis `step` apart from `origin`.
Volume box_of(const std::vector<Gaussian>& gaussians, Point3 origin, double step, std::array<long long, 3> count) {
  Volume v;
  v.file = "gaussians";
  v.origin = origin;
  v.steps = {Point3{step, 0, 0}, Point3{0, step, 0}, Point3{0, 0, step}};
  v.counts = count;
  for (long long k = 0; k < count[2]; ++k) {
    for (long long j = 0; j < count[1]; ++j) {
      for (long long i = 0; i < count[0]; ++i) {
        const Point3 p = v.position(double(i), double(j), double(k));
        double sum = 0;
        for (const Gaussian& g : gaussians) sum += gaussian_at(g, p.x, p.y, p.z);
        v.values.push_back(sum);
      }
    }
  }
  return v;
}

// The populations in the order of the Gaussians, each from the basin whose
// maximum lies nearest its centre.
std::vector<double> populations(const Volume& v, const std::vector<Gaussian>& gaussians, double vacuum) {
  const BasinPartition partition(v, {.vacuum = vacuum});
  const BasinSums sums = partition.integrate(v.values);
  std::vector<double> out(gaussians.size(), 0.0);
  for (std::size_t b = 0; b < partition.maxima().size(); ++b) {
    const Point3 m = partition.maxima()[b].position;
    std::size_t nearest = 0;
    double best = 1e300;
    for (std::size_t g = 0; g < gaussians.size(); ++g) {
      const Point3 c = gaussians[g].centre;
      const double d = std::hypot(m.x - c.x, m.y - c.y, m.z - c.z);
      if (d < best) best = d, nearest = g;
    }
    out[nearest] += sums.content[b];
  }
  return out;
}

TEST(BasinPartition, TwoAlikeGaussiansHoldHalfEachWhereverTheGridLies) {
  const std::vector<Gaussian> pair{{{0, 0, -0.9}, 1.0, 1.1}, {{0, 0, 0.9}, 1.0, 1.1}};
  struct Case {
    const char* grid;
    Point3 origin;
    std::array<long long, 3> counts;
  };
  // The dividing plane z = 0 through grid points, halfway between them, and
  // a third of the way; a box that reaches further on one side.
  const Case cases[] = {
      {"plane on grid points", {-4.0, -4.0, -5.0}, {81, 81, 101}},
      {"plane between points", {-4.0, -4.0, -4.95}, {81, 81, 100}},
      {"plane a third of a step off", {-3.97, -4.03, -4.9667}, {81, 81, 101}},
      {"lopsided box", {-4.0, -3.5, -4.01}, {79, 76, 91}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    const Volume v = box_of(pair, c.origin, 0.1, c.counts);
    const BasinPartition partition(v, {.vacuum = 0.0});
    ASSERT_EQ(partition.maxima().size(), 2u);
    const BasinSums sums = partition.integrate(v.values);
    const double held = sums.content[0] + sums.content[1] + sums.vacuum_content;
    EXPECT_NEAR(held, sums.total, 1e-12 * sums.total);
    EXPECT_NEAR(sums.content[0], held / 2, 1e-4 * held);
    EXPECT_NEAR(sums.content[1], held / 2, 1e-4 * held);
  }
}

// The populations of two unlike Gaussians on the z axis from their axial
// symmetry alone: the zero-flux surface is the gradient path that descends
// from the saddle on the axis, traced in the (r, z) half-plane; below it
// the density integrates over z in closed form (erf) and over r by the
// trapezoid rule.
struct AxialReference {
  Gaussian low, high;  // centres on the z axis, low below high

  double rho(double r, double z) const { return gaussian_at(low, r, 0, z) + gaussian_at(high, r, 0, z); }
  std::array<double, 2> gradient(double r, double z) const {  // d/dr, d/dz
    std::array<double, 2> g{0, 0};
    for (const Gaussian& a : {low, high}) {
      const double value = gaussian_at(a, r, 0, z);
      g[0] += -2 * a.exponent * r * value;
      g[1] += -2 * a.exponent * (z - a.centre.z) * value;
    }
    return g;
  }
  double saddle() const {
    double a = low.centre.z, b = high.centre.z;
    // dρ/dz falls through zero upwards from the lower maximum's side.
    for (int n = 0; n < 200; ++n) {
      const double m = (a + b) / 2;
      const double slope = gradient(0, m)[1];
      const double left = gradient(0, a + 1e-3)[1];
      ((slope < 0) == (left < 0) ? a : b) = m;
    }
    return (a + b) / 2;
  }
  // The basin of `low`: the density below the surface z(r).
  double low_population() const {
    // The surface, descending by unit-speed Runge-Kutta steps.
    std::vector<std::array<double, 2>> path{{0.0, saddle()}};
    const double h = 1e-4;
    std::array<double, 2> p{1e-6, path[0][1]};
    auto down = [&](std::array<double, 2> q) {
      const auto g = gradient(q[0], q[1]);
      const double n = std::hypot(g[0], g[1]);
      return std::array<double, 2>{-g[0] / n, -g[1] / n};
    };
    while (p[0] < 12.0) {
      const auto k1 = down(p);
      const auto k2 = down({p[0] + h / 2 * k1[0], p[1] + h / 2 * k1[1]});
      const auto k3 = down({p[0] + h / 2 * k2[0], p[1] + h / 2 * k2[1]});
      const auto k4 = down({p[0] + h * k3[0], p[1] + h * k3[1]});
      p = {p[0] + h / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]),
           p[1] + h / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1])};
      path.push_back(p);
    }
    double sum = 0;
    auto below = [&](std::size_t n) {
      const double r = path[n][0], z = path[n][1];
      double s = 0;
      for (const Gaussian& a : {low, high}) {
        const double norm = a.electrons * std::pow(a.exponent / std::numbers::pi, 1.5);
        s += norm * std::exp(-a.exponent * r * r) * std::sqrt(std::numbers::pi / a.exponent) / 2 *
             (1 + std::erf(std::sqrt(a.exponent) * (z - a.centre.z)));
      }
      return 2 * std::numbers::pi * r * s;
    };
    for (std::size_t n = 1; n < path.size(); ++n) sum += (path[n][0] - path[n - 1][0]) * (below(n) + below(n - 1)) / 2;
    return sum;
  }
};

TEST(BasinPartition, TwoUnlikeGaussiansAgreeWithTheAxialReferenceAsTheStepHalves) {
  const AxialReference reference{{{0, 0, -1.0}, 1.0, 1.5}, {{0, 0, 1.0}, 2.0, 0.8}};
  const double expected = reference.low_population();
  ASSERT_GT(expected, 0.5);
  ASSERT_LT(expected, 1.5);
  std::vector<double> errors;
  for (const double step : {0.2, 0.1, 0.05}) {
    const long long across = std::llround(11.0 / step) + 1;
    const long long along = std::llround(13.0 / step) + 1;
    // Off-centre, so no plane of symmetry falls on the grid.
    const Volume v = box_of({reference.low, reference.high}, {-5.513, -5.477, -6.5}, step, {across, across, along});
    const std::vector<double> found = populations(v, {reference.low, reference.high}, 0.0);
    errors.push_back(std::abs(found[0] - expected));
    EXPECT_NEAR(found[0] + found[1], 3.0, 1e-6) << step;
  }
  EXPECT_LT(errors[2], 0.01) << "at 0.05 bohr";
  EXPECT_LT(errors[2], errors[0]) << "from 0.2 to 0.05 bohr";
  EXPECT_LT(errors[1], errors[0]) << "from 0.2 to 0.1 bohr";
  ::testing::Test::RecordProperty("errors", std::to_string(errors[0]) + " " + std::to_string(errors[1]) + " " +
                                                std::to_string(errors[2]));
}

TEST(BasinPartition, VacuumHoldsThePointsBelowItsLevel) {
  const std::vector<Gaussian> one{{{0, 0, 0}, 2.0, 0.8}};
  const Volume v = box_of(one, {-4, -4, -4}, 0.2, {41, 41, 41});
  const BasinPartition partition(v, {.vacuum = 1e-3});
  ASSERT_EQ(partition.maxima().size(), 1u);
  const BasinSums sums = partition.integrate(v.values);
  std::size_t below = 0;
  double below_content = 0;
  for (const double value : v.values) {
    if (value < 1e-3) ++below, below_content += value;
  }
  const double voxel = 0.2 * 0.2 * 0.2;
  EXPECT_NEAR(sums.vacuum_volume, double(below) * voxel, 1e-9);
  EXPECT_NEAR(sums.vacuum_content, below_content * voxel, 1e-12);
  EXPECT_NEAR(sums.content[0] + sums.vacuum_content, sums.total, 1e-12);
  EXPECT_NEAR(sums.volume[0] + sums.vacuum_volume, 41.0 * 41 * 41 * voxel, 1e-9);
  // The box's faces bound the basin where the vacuum does not.
  EXPECT_GT(partition.boundary_distances()[0], 0.0);
}

TEST(BasinPartition, ThreadCountChangesNothing) {
  const std::vector<Gaussian> three{{{0, 0, -1}, 1.0, 1.0}, {{0.3, 0.8, 0.6}, 2.0, 0.7}, {{-0.9, 0, 0.4}, 1.5, 1.3}};
  const Volume v = box_of(three, {-3, -3, -3}, 0.15, {41, 40, 43});
  const BasinPartition one(v, {.vacuum = 1e-4, .threads = 1});
  const BasinSums a = one.integrate(v.values);
  for (const unsigned threads : {2u, 7u, 16u}) {
    const BasinPartition many(v, {.vacuum = 1e-4, .threads = threads});
    const BasinSums b = many.integrate(v.values);
    EXPECT_EQ(a.content, b.content) << threads << " threads";
    EXPECT_EQ(a.volume, b.volume) << threads << " threads";
    EXPECT_EQ(one.boundary_distances(), many.boundary_distances());
  }
}

// Rock salt: cations of 10 electrons and anions of 18 on the two fcc
// lattices of a cubic cell, summed over enough images to be periodic.
struct RockSalt {
  double a = 10.6;  // bohr
  std::vector<Gaussian> ions(bool cation) const {
    std::vector<Gaussian> out;
    const double shift = cation ? 0.0 : 0.5;
    for (const auto& f : {std::array<double, 3>{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}) {
      out.push_back({{(f[0] + shift) * a, f[1] * a, f[2] * a}, cation ? 10.0 : 18.0, cation ? 1.3 : 0.45});
    }
    return out;
  }
  double density(double x, double y, double z) const {
    double sum = 0;
    for (const bool cation : {true, false}) {
      for (const Gaussian& g : ions(cation)) {
        for (int i = -1; i <= 1; ++i) {
          for (int j = -1; j <= 1; ++j) {
            for (int k = -1; k <= 1; ++k) sum += gaussian_at(g, x + i * a, y + j * a, z + k * a);
          }
        }
      }
    }
    return sum;
  }
};

Volume crystal(const RockSalt& salt, const std::array<Point3, 3>& cell, long long points, bool conventional) {
  Volume v;
  v.file = conventional ? "rock salt (cubic cell)" : "rock salt (primitive cell)";
  v.structure = StructureKind::crystal;
  v.periodic = true;
  v.lattice = cell;
  v.counts = {points, points, points};
  for (int n = 0; n < 3; ++n) {
    v.steps[n] = {cell[n].x / double(points), cell[n].y / double(points), cell[n].z / double(points)};
  }
  for (const bool cation : {true, false}) {
    for (const Gaussian& g : salt.ions(cation)) {
      v.atoms.push_back({cation ? 11 : 17, g.centre});
      if (!conventional) break;
    }
  }
  for (long long k = 0; k < points; ++k) {
    for (long long j = 0; j < points; ++j) {
      for (long long i = 0; i < points; ++i) {
        const Point3 p = v.position(double(i), double(j), double(k));
        v.values.push_back(salt.density(p.x, p.y, p.z));
      }
    }
  }
  return v;
}

TEST(BasinPartition, RockSaltChargesAreTheSameOnTheCubicAndTheLeaningCell) {
  const RockSalt salt;
  const double a = salt.a;
  const Volume cubic = crystal(salt, {Point3{a, 0, 0}, Point3{0, a, 0}, Point3{0, 0, a}}, 64, true);
  const Volume primitive =
      crystal(salt, {Point3{0, a / 2, a / 2}, Point3{a / 2, 0, a / 2}, Point3{a / 2, a / 2, 0}}, 40, false);
  struct Result {
    double cation = 0, anion = 0, total = 0, held = 0;
  };
  auto charges = [](const Volume& v) {
    const BasinPartition partition(v, {.vacuum = 0.0});
    const BasinSums sums = partition.integrate(v.values);
    const std::vector<BasinOwner> owners = basin_owners(v, partition.maxima());
    Result r;
    std::size_t cations = 0, anions = 0;
    for (std::size_t b = 0; b < owners.size(); ++b) {
      EXPECT_TRUE(owners[b].at_atom) << b;
      const bool cation = v.atoms[owners[b].atom].atomic_number == 11;
      (cation ? r.cation : r.anion) += sums.content[b];
      ++(cation ? cations : anions);
      r.held += sums.content[b];
    }
    r.cation /= double(cations);
    r.anion /= double(anions);
    r.total = sums.total;
    return r;
  };
  const Result c = charges(cubic);
  const Result p = charges(primitive);
  // The cell's electrons: 4 or 1 formula units of 28.
  EXPECT_NEAR(c.total, 112.0, 1e-6);
  EXPECT_NEAR(p.total, 28.0, 1e-6);
  EXPECT_NEAR(c.held, c.total, 1e-9);
  EXPECT_NEAR(p.held, p.total, 1e-9);
  EXPECT_NEAR(c.cation + c.anion, 28.0, 1e-6);
  EXPECT_NEAR(p.cation, c.cation, 0.02);
  EXPECT_NEAR(p.anion, c.anion, 0.02);
  // Tight ions: the cation keeps nearly all of its 10 electrons.
  EXPECT_NEAR(c.cation, 10.0, 0.3);
}

TEST(BasinPartition, StepsThatSpanNoVolumeFailNamingTheFile) {
  Volume v;
  v.file = "flat.cube";
  v.counts = {2, 2, 2};
  v.steps = {Point3{1, 0, 0}, Point3{0, 1, 0}, Point3{1, 1, 0}};
  v.values.assign(8, 1.0);
  try {
    const BasinPartition partition(v);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("flat.cube"), std::string::npos) << failure.what();
  }
}

}  // namespace
