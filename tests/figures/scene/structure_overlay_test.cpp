/*
 * Checks the geometry that shows a crystal or molecule in a scene: bonded_pairs finds index pairs
 * of bonded atoms, bond_halves turns the same atoms into coloured half bonds, and cell_edges
 * outlines the unit cell. Structures whose bond counts can be worked out by hand pass through
 * atoms_of and are compared with those counts. The cell test stands apart and needs no atoms.
 */
#include "figures/scene/structure_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace nerovix {
namespace {

// `z` is the atomic number, which is why the third coordinate is called `z_`.
struct Atom {
  long long z;
  double x, y, z_;
};

std::vector<BondAtom> atoms_of(const std::vector<Atom>& list) {
  std::vector<BondAtom> atoms;
  // Both positions of a BondAtom get the same point, so these tests do not tell them apart.
  for (const Atom& a : list) atoms.push_back({a.z, {a.x, a.y, a.z_}, {a.x, a.y, a.z_}});
  return atoms;
}

// Rock salt MgO (a = 4.212 Å): every site of a 3 x 3 x 3 block of half
// cells, Mg where the indices add up even.
std::vector<Atom> rock_salt_block() {
  std::vector<Atom> atoms;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      // `k` runs fastest, so a site has index 9(i + 1) + 3(j + 1) + (k + 1), and later tests rely
      // on this order. The parity test holds for negative sums too: -3 % 2 is -1, not 0, which
      // gives oxygen.
      for (int k = -1; k <= 1; ++k) atoms.push_back({(i + j + k) % 2 == 0 ? 12 : 8, 2.106 * i, 2.106 * j, 2.106 * k});
    }
  }
  return atoms;
}

TEST(StructureOverlay, BondsJoinNeighboursButNeverTwoMetalsNorTwoHydrogens) {
  const std::vector<Atom> water = {{8, 0, 0.1173, 0}, {1, 0.7572, -0.4692, 0}, {1, -0.7572, -0.4692, 0}};
  std::vector<Atom> benzene;
  for (int n = 0; n < 6; ++n) {
    const double angle = n * M_PI / 3;
    // In a regular hexagon the side equals the radius, so neighbouring carbons are 1.397 apart;
    // each hydrogen sits 1.084 further out on the same ray.
    benzene.push_back({6, 1.397 * std::cos(angle), 1.397 * std::sin(angle), 0});
    benzene.push_back({1, 2.481 * std::cos(angle), 2.481 * std::sin(angle), 0});
  }
  const struct {
    const char* name;
    std::vector<Atom> atoms;
    // Whole maps are compared, so a kind of pair not listed must not occur at all. For MgO, 3
    // directions times 9 rows times 2 steps in a row make 54.
    std::map<std::string, int> bonds;  // by the pair's atomic numbers
  } cases[] = {{"water", water, {{"1-8", 2}}},
               {"benzene", benzene, {{"6-6", 6}, {"1-6", 6}}},
               // 3 x 3 x 3 sites: 54 Mg-O edges of the block, none Mg-Mg or O-O.
               {"MgO", rock_salt_block(), {{"8-12", 54}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BondAtom> atoms = atoms_of(c.atoms);
    std::map<std::string, int> found;
    for (const auto& [a, b] : bonded_pairs(atoms)) {
      const long long low = std::min(atoms[a].element, atoms[b].element), high = std::max(atoms[a].element, atoms[b].element);
      // The lower atomic number goes first, so the key does not depend on the order within a pair.
      found[std::to_string(low) + "-" + std::to_string(high)] += 1;
    }
    EXPECT_EQ(found, c.bonds);
  }
}

TEST(StructureOverlay, EveryMgOfRockSaltHasSixOxygenNeighbours) {
  const std::vector<BondAtom> atoms = atoms_of(rock_salt_block());
  std::map<std::size_t, int> bonds_of;
  for (const auto& [a, b] : bonded_pairs(atoms)) {
    bonds_of[a] += 1;
    bonds_of[b] += 1;
  }
  // 9 + 3 + 1 by the order of the block's loops. This is the one site with all six neighbours
  // inside the block.
  const std::size_t centre = 13;  // (0, 0, 0)
  ASSERT_EQ(atoms[centre].element, 12);
  EXPECT_EQ(bonds_of[centre], 6);
  // Halves: each bond split at its middle, each half in its atom's colour.
  const std::vector<BondHalf> halves = bond_halves(atoms);
  // The two halves of a bond stand next to each other and both run to its middle, so entries 0 and
  // 1 share their `to`.
  ASSERT_EQ(halves.size(), 2u * 54u);
  EXPECT_EQ(halves[0].to.x, halves[1].to.x);
  EXPECT_NE(halves[0].colour.r * 65536 + halves[0].colour.g * 256 + halves[0].colour.b,
            halves[1].colour.r * 65536 + halves[1].colour.g * 256 + halves[1].colour.b);
}

TEST(StructureOverlay, TheCellHasTwelveEdgesFourAlongEachVector) {
  const std::array<Point3, 3> vectors{Point3{4, 0, 0}, Point3{1, 3.5, 0}, Point3{0.5, 0.5, 3}};
  const Point3 origin{-1, 2, 0.5};
  const std::vector<SceneSegment> edges = cell_edges(origin, vectors, [](const Point3& p) {
    return Point3{2 * p.x, 2 * p.y, 2 * p.z};  // a placement that doubles
  });
  ASSERT_EQ(edges.size(), 12u);
  int along[3] = {0, 0, 0};
  for (const SceneSegment& e : edges) {
    // Halving undoes the placement, so the edge can be compared with the bare cell vectors. The
    // sign counts: an edge drawn backwards would match none of them.
    const Point3 d{(e.to.x - e.from.x) / 2, (e.to.y - e.from.y) / 2, (e.to.z - e.from.z) / 2};
    for (int v = 0; v < 3; ++v) {
      const Point3& u = vectors[static_cast<std::size_t>(v)];
      if (std::fabs(d.x - u.x) < 1e-12 && std::fabs(d.y - u.y) < 1e-12 && std::fabs(d.z - u.z) < 1e-12) along[v] += 1;
    }
  }
  EXPECT_EQ(along[0], 4);
  EXPECT_EQ(along[1], 4);
  EXPECT_EQ(along[2], 4);
  // The origin goes through the placement as well: -1 becomes -2 and 2 becomes 4.
  EXPECT_DOUBLE_EQ(edges[0].from.x, -2);
  EXPECT_DOUBLE_EQ(edges[0].from.y, 4);
}

}  // namespace
}  // namespace nerovix
