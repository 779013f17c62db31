// Basins of psi4's water, a real SCF density nobody here wrote, at two
// spacings of its cube grid.
#include <gtest/gtest.h>

#include "formats/cube_format.h"
#include "support/psi4_density.h"
#include "topology/basin_atoms.h"
#include "topology/basin_partition.h"

using namespace nerovix;
using nerovix::testing::psi4_density_cube;
using nerovix::testing::psi4_water;

namespace {

struct WaterBasins {
  double oxygen = 0, hydrogens = 0, held = 0, integral = 0;
};

WaterBasins water_basins(double spacing) {
  const Volume water = read_cube_file(psi4_density_cube(psi4_water(), spacing));
  const BasinPartition partition(water, {.vacuum = 0.0});
  const BasinSums sums = partition.integrate(water.values);
  const std::vector<BasinOwner> owners = basin_owners(water, partition.maxima());
  WaterBasins w;
  EXPECT_EQ(owners.size(), 3u) << spacing;
  for (std::size_t b = 0; b < owners.size(); ++b) {
    EXPECT_TRUE(owners[b].at_atom) << spacing;
    (water.atoms[owners[b].atom].atomic_number == 8 ? w.oxygen : w.hydrogens) += sums.content[b];
    w.held += sums.content[b];
  }
  w.held += sums.vacuum_content;
  w.integral = sums.total;
  return w;
}

TEST(BasinPsi4, WaterPopulationsAddUpToTheGridAndTheOxygenKeepsItsShareAsTheStepHalves) {
  const WaterBasins coarse = water_basins(0.1);
  const WaterBasins fine = water_basins(0.05);
  for (const WaterBasins& w : {coarse, fine}) {
    EXPECT_NEAR(w.held, w.integral, 1e-4 * w.integral);
    // Ten electrons, less the little that lies beyond 4 bohr of the atoms.
    EXPECT_GT(w.integral, 9.9);
    EXPECT_LT(w.integral, 10.0);
    // Oxygen draws most of the hydrogens' electrons.
    EXPECT_GT(w.oxygen, 9.0);
    EXPECT_LT(w.hydrogens, 1.0);
  }
  EXPECT_NEAR(fine.oxygen, coarse.oxygen, 0.03);
  ::testing::Test::RecordProperty("oxygen", std::to_string(coarse.oxygen) + " " + std::to_string(fine.oxygen));
}

}  // namespace
