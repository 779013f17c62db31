// The grid search on real SCF densities that nobody here wrote: psi4's
// water and benzene on cube grids of 0.1 bohr.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "formats/cube_format.h"
#include "support/psi4_density.h"
#include "topology/critical_point_search.h"

using namespace nerovix;
using nerovix::testing::psi4_benzene;
using nerovix::testing::psi4_density_cube;
using nerovix::testing::psi4_water;

namespace {

std::array<long long, 4> counts_of(const GridTopology& t) {
  return {t.morse.nuclei, t.morse.bonds, t.morse.rings, t.morse.cages};
}

// Where a bond point stands against the segment between its atoms: the
// fraction of the way from the first, and the distance off the line.
std::pair<double, double> along_bond(const GridCriticalPoint& bond, const Volume& volume) {
  const Point3 a = volume.atoms[static_cast<std::size_t>(bond.bonded_atoms[0])].position;
  const Point3 b = volume.atoms[static_cast<std::size_t>(bond.bonded_atoms[1])].position;
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double px = bond.position.x - a.x, py = bond.position.y - a.y, pz = bond.position.z - a.z;
  const double length2 = ux * ux + uy * uy + uz * uz;
  const double t = (px * ux + py * uy + pz * uz) / length2;
  const double ox = px - t * ux, oy = py - t * uy, oz = pz - t * uz;
  return {t, std::sqrt(ox * ox + oy * oy + oz * oz)};
}

const GridCriticalPoint& only_bond_between(const GridTopology& t, long long a, long long b) {
  const GridCriticalPoint* found = nullptr;
  for (const auto& p : t.points) {
    if (p.kind == CriticalPointKind::bond && p.bonded_atoms == std::array<long long, 2>{a, b}) {
      EXPECT_EQ(found, nullptr) << "two bond points between atoms " << a << " and " << b;
      found = &p;
    }
  }
  if (found == nullptr) throw std::runtime_error("no bond point between atoms " + std::to_string(a) + " and " + std::to_string(b));
  return *found;
}

}  // namespace

TEST(Psi4Densities, WaterHasThreeNucleiAndTwoBondPointsOnItsBonds) {
  // 0.1 bohr, and a coarse 0.2 bohr grid on which the bond points stand
  // three grid steps from the hydrogens.
  for (const double spacing : {0.1, 0.2}) {
    SCOPED_TRACE(spacing);
    const Volume volume = read_cube_file(psi4_density_cube(psi4_water(), spacing));
    ASSERT_EQ(volume.atoms.size(), 3u);
    const GridTopology t = find_critical_points(volume);
    EXPECT_EQ(counts_of(t), (std::array<long long, 4>{3, 2, 0, 0}));
    EXPECT_TRUE(t.morse.holds());
    for (const long long h : {1, 2}) {
      const GridCriticalPoint& bond = only_bond_between(t, 0, h);
      const auto [fraction, off_line] = along_bond(bond, volume);
      EXPECT_GT(fraction, 0.5);  // nearer the hydrogen, as in every O–H bond
      EXPECT_LT(fraction, 1.0);
      EXPECT_LT(off_line, 0.05);
      EXPECT_NEAR(bond.position.z, 0.0, 1e-3);  // on the molecular plane
      EXPECT_LT(bond.eigenvalues[1], 0.0);
      EXPECT_GT(bond.eigenvalues[2], 0.0);
      EXPECT_GT(bond.laplacian, -5.0);
      EXPECT_LT(bond.laplacian, 0.0);  // a shared interaction
      EXPECT_EQ(bond.path_ends[0].y, volume.atoms[0].position.y);
    }
  }
}

TEST(Psi4Densities, WaterBondPointDensityAgreesWithAGridOfHalfTheSpacing) {
  const GridTopology coarse = find_critical_points(read_cube_file(psi4_density_cube(psi4_water(), 0.1)));
  const GridTopology fine = find_critical_points(read_cube_file(psi4_density_cube(psi4_water(), 0.05)));
  ASSERT_EQ(counts_of(fine), counts_of(coarse));
  for (const long long h : {1, 2}) {
    const double rho_coarse = only_bond_between(coarse, 0, h).rho;
    const double rho_fine = only_bond_between(fine, 0, h).rho;
    // 3 significant digits.
    EXPECT_LT(std::fabs(rho_coarse - rho_fine), 5e-4 * rho_fine) << rho_coarse << " " << rho_fine;
  }
}

TEST(Psi4Densities, BenzeneHasTwelveNucleiTwelveBondPointsAndOneRingPoint) {
  const Volume volume = read_cube_file(psi4_density_cube(psi4_benzene(), 0.1));
  ASSERT_EQ(volume.atoms.size(), 12u);
  const GridTopology t = find_critical_points(volume);
  EXPECT_EQ(counts_of(t), (std::array<long long, 4>{12, 12, 1, 0}));
  EXPECT_EQ(t.morse.sum(), 1);
  // Carbons 0 to 5 around the ring, hydrogen 6 + n on carbon n.
  std::set<std::array<long long, 2>> expected;
  for (long long n = 0; n < 6; ++n) {
    expected.insert({std::min(n, (n + 1) % 6), std::max(n, (n + 1) % 6)});
    expected.insert({n, n + 6});
  }
  std::set<std::array<long long, 2>> joined;
  for (const auto& p : t.points) {
    if (p.kind == CriticalPointKind::bond) {
      joined.insert(p.bonded_atoms);
      const auto [fraction, off_line] = along_bond(p, volume);
      EXPECT_GT(fraction, 0.0);
      EXPECT_LT(fraction, 1.0);
      EXPECT_LT(off_line, 0.02);
      EXPECT_NEAR(p.position.z, 0.0, 1e-3);
    }
    if (p.kind == CriticalPointKind::ring) {
      EXPECT_LT(std::hypot(p.position.x, p.position.y, p.position.z), 0.01);  // the ring's centre
      EXPECT_NEAR(p.ellipticity, 0.0, 1e-2);  // two equal curvatures in the plane
    }
  }
  EXPECT_EQ(joined, expected);
}
