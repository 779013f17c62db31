// The critical points the stand-in finds in the examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/text_lines.h"
#include "tools/critical_point_search.h"
#include "tools/structure_file.h"

using namespace nerovix;
using namespace nerovix::standin;

namespace {

Structure example(const std::string& name) {
  const std::string path = NEROVIX_SOURCE_DIR "/examples/" + name + "/fort.9";
  return parse_structure(read_text_file(path), path);
}

// The points refer to atoms by index, so the structure they were found in is kept beside them.
struct Found {
  Structure structure;
  std::vector<CriticalPoint> points;
};

// Runs the whole chain for one example: read the structure, take the box to search, build the
// density over that box, then find its critical points.
Found search(const std::string& name) {
  Found found{example(name), {}};
  const auto box = search_box(found.structure);
  const Promolecule density(found.structure, box[0], box[1]);
  found.points = find_critical_points(density);
  return found;
}

// A kind without points gets no entry, so comparing with a literal map also proves that no other
// kind turned up.
std::map<CriticalKind, int> counts(const std::vector<CriticalPoint>& points) {
  std::map<CriticalKind, int> n;
  for (const auto& p : points) ++n[p.kind];
  return n;
}

// The bonded pair as element numbers, lighter first.
std::pair<int, int> elements(const Structure& s, const CriticalPoint& bond) {
  int a = s.atoms[static_cast<std::size_t>(bond.bonded[0].atom)].atomic_number;
  int b = s.atoms[static_cast<std::size_t>(bond.bonded[1].atom)].atomic_number;
  return {std::min(a, b), std::max(a, b)};
}

// Every point is a zero of the gradient whose kind matches its curvatures,
// and every bond point lies between its two atoms.
void expect_genuine(const Found& found) {
  // The numeric value of a kind is its number of positive curvatures: 0 for a nucleus, 1 for a
  // bond, where the density rises only along the path between the atoms.
  for (const auto& p : found.points) {
    int positive = 0;
    for (double lambda : p.eigen.values) positive += lambda > 0;
    EXPECT_EQ(positive, static_cast<int>(p.kind));
    // Nuclei are left out of the gradient bound; the tests check their number and, for water,
    // their positions instead.
    if (p.kind != CriticalKind::nucleus) {
      EXPECT_LT(norm(p.density.gradient), 1e-8);
    }
    if (p.kind != CriticalKind::bond) continue;
    // A bonded atom may be a lattice image, so its position needs the cell as well as the atom
    // index.
    const Vec3 a = site_position(found.structure, p.bonded[0].atom, p.bonded[0].cell);
    const Vec3 b = site_position(found.structure, p.bonded[1].atom, p.bonded[1].cell);
    // The same atom in another cell is a valid partner; the same atom in the same cell is not.
    EXPECT_FALSE(p.bonded[0] == p.bonded[1]);
    // Being nearer to each atom than the atoms are to each other keeps the point between them
    // without demanding a straight bond path.
    EXPECT_LT(norm(p.position - a), norm(b - a));
    EXPECT_LT(norm(p.position - b), norm(b - a));
  }
}

}  // namespace

TEST(CriticalPoints, WaterHasTwoBondsFromOxygenToEachHydrogen) {
  const Found water = search("water");
  EXPECT_EQ(counts(water.points), (std::map<CriticalKind, int>{{CriticalKind::nucleus, 3}, {CriticalKind::bond, 2}}));
  // Nuclei minus bonds plus rings minus cages is 1 for a molecule: here 3 - 2 = 1. A missed point
  // would upset the sum.
  EXPECT_EQ(morse_sum(water.points), 1);
  expect_genuine(water);
  std::set<std::pair<int, int>> pairs;
  for (const auto& p : water.points) {
    if (p.kind == CriticalKind::bond) pairs.insert({p.bonded[0].atom, p.bonded[1].atom});
  }
  // Oxygen is atom 0 and must come first in both pairs; a reversed pair would not match.
  EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{0, 1}, {0, 2}}));
  // The nuclei come first, in atom order, on their atoms.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_LT(norm(water.points[i].position - water.structure.atoms[i].position), 0.01);
  }
}

TEST(CriticalPoints, BenzeneHasTwelveBondsAndOneRingAtItsCentre) {
  const Found benzene = search("benzene");
  EXPECT_EQ(counts(benzene.points), (std::map<CriticalKind, int>{
                                        {CriticalKind::nucleus, 12}, {CriticalKind::bond, 12}, {CriticalKind::ring, 1}}));
  // 12 nuclei - 12 bonds + 1 ring = 1.
  EXPECT_EQ(morse_sum(benzene.points), 1);
  expect_genuine(benzene);
  std::map<std::pair<int, int>, int> bond_kinds;
  for (const auto& p : benzene.points) {
    if (p.kind == CriticalKind::bond) ++bond_kinds[elements(benzene.structure, p)];
    if (p.kind == CriticalKind::ring) {
      // The example is centred on the origin, so the ring point has to lie there.
      EXPECT_LT(norm(p.position), 1e-6);
    }
  }
  EXPECT_EQ(bond_kinds, (std::map<std::pair<int, int>, int>{{{1, 6}, 6}, {{6, 6}, 6}}));
}

TEST(CriticalPoints, TheRockSaltCellIsComplete) {
  const Found mgo = search("mgo");
  // In a periodic cell the same alternating sum is 0, not 1.
  EXPECT_EQ(morse_sum(mgo.points), 0);
  expect_genuine(mgo);
  EXPECT_EQ(counts(mgo.points)[CriticalKind::nucleus], 8);
  int magnesium_oxygen = 0;
  for (const auto& p : mgo.points) {
    if (p.kind == CriticalKind::nucleus) continue;
    // Points must be reported inside one cell, with 0 included and 1 excluded, so that no lattice
    // image is counted a second time.
    const Vec3 f = fractional_of(*mgo.structure.lattice, p.position);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(f[i], 0.0);
      EXPECT_LT(f[i], 1.0);
    }
    if (p.kind == CriticalKind::bond && elements(mgo.structure, p) == std::pair{8, 12}) ++magnesium_oxygen;
  }
  // Each of the four Mg has six O neighbours.
  EXPECT_EQ(magnesium_oxygen, 24);
}
