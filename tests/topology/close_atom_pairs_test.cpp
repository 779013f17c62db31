#include "topology/close_atom_pairs.h"

#include <gtest/gtest.h>

using namespace nerovix;

namespace {

// Covalent radii (Å) of the elements the cases use.
double radius(long long z) {
  switch (z) {
    case 1: return 0.31;
    case 7: return 0.71;
    case 11: return 1.66;
    case 17: return 1.02;
    default: return 1.0;
  }
}

GridCriticalPoint nucleus_of(long long atom) {
  GridCriticalPoint p;
  p.atom = atom;
  return p;
}

GridCriticalPoint bond_between(const Volume& volume, long long a, long long b, Point3 shift = {}) {
  GridCriticalPoint p;
  p.kind = CriticalPointKind::bond;
  p.bonded_atoms = {a, b};
  const Point3 end = volume.atoms[static_cast<std::size_t>(b)].position;
  p.path_ends = {volume.atoms[static_cast<std::size_t>(a)].position, {end.x + shift.x, end.y + shift.y, end.z + shift.z}};
  return p;
}

}  // namespace

TEST(CloseAtomPairs, PairsWithinReachAndWithoutABondPointAreCounted) {
  // Ammonia-like: N at the origin, three hydrogens 1.9 bohr away (1.0 Å,
  // within 1.2 × 1.02 Å), each pair of hydrogens 3.1 bohr apart (beyond
  // 1.2 × 0.62 Å).
  Volume molecule;
  molecule.atoms = {{7, {0, 0, 0}}, {1, {1.9, 0, 0}}, {1, {-0.95, 1.65, 0}}, {1, {-0.95, -1.65, 0}}};
  // A cubic cell of 10.66 bohr holding a sodium and a chlorine 5.33 bohr
  // (2.82 Å) apart along x: Na–Cl within reach of 1.2 × 2.68 Å both ways
  // along x, through the cell and through its image; every other image
  // beyond it, and Na–Na, Cl–Cl one cell apart too.
  Volume salt;
  salt.periodic = true;
  salt.counts = {10, 10, 10};
  salt.steps = {Point3{1.066, 0, 0}, Point3{0, 1.066, 0}, Point3{0, 0, 1.066}};
  salt.atoms = {{11, {0, 0, 0}}, {17, {5.33, 0, 0}}};
  // Two sodium atoms 3 bohr apart: both metals, never counted.
  Volume metal;
  metal.atoms = {{11, {0, 0, 0}}, {11, {3.0, 0, 0}}};

  GridTopology ammonia_all, ammonia_one, ammonia_valence, salt_one, salt_none, metal_none;
  for (long long n = 0; n < 4; ++n) {
    ammonia_all.points.push_back(nucleus_of(n));
    ammonia_one.points.push_back(nucleus_of(n));
  }
  for (long long h = 1; h <= 3; ++h) ammonia_all.points.push_back(bond_between(molecule, 0, h));
  ammonia_one.points.push_back(bond_between(molecule, 0, 2));
  ammonia_valence.points.push_back(nucleus_of(1));  // the others without a maximum: nothing to miss
  for (const long long n : {0, 1}) salt_one.points.push_back(nucleus_of(n)), salt_none.points.push_back(nucleus_of(n));
  salt_one.points.push_back(bond_between(salt, 0, 1, {-10.66, 0, 0}));  // to the image one cell back
  metal_none.points = {nucleus_of(0), nucleus_of(1)};

  struct Case {
    const char* name;
    const Volume& volume;
    const GridTopology& topology;
    long long missing;
  };
  const Case cases[] = {
      {"ammonia, every bond", molecule, ammonia_all, 0},
      {"ammonia, one bond", molecule, ammonia_one, 2},
      {"ammonia, a valence density", molecule, ammonia_valence, 0},
      {"Na-Cl, one of two bonds", salt, salt_one, 1},
      {"Na-Cl, no bond", salt, salt_none, 2},
      {"two metal atoms", metal, metal_none, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(close_pairs_without_bond_point(c.volume, c.topology, radius), c.missing) << c.name;
  }
}

TEST(CloseAtomPairs, MetalsAreTheElementsThatAreNotNonMetals) {
  for (const long long z : {1, 6, 7, 8, 14, 17, 32, 54}) EXPECT_TRUE(is_non_metal(z)) << z;
  for (const long long z : {3, 11, 12, 13, 26, 29, 50, 79, 92}) EXPECT_FALSE(is_non_metal(z)) << z;
}
