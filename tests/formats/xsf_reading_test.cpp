/*
 * Reads XSF texts built in memory and checks the resulting volume: its structure, lattice, atoms,
 * point counts, steps and values. Each text joins an optional structure section to a datagrid
 * whose values are their own running numbers, so an expected value can be worked out from its
 * indices. Much of it turns on one decision, whether a crystal's grid is a periodic cell or a box,
 * which depends on how its spans compare with the lattice vectors. The rest covers refusals with
 * their line and field, and the choice among several datagrids.
 */
#include "formats/xsf_format.h"

#include <gtest/gtest.h>

#include <string>

#include "readers/plot_window.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;

namespace {

// A 3 x 3 x 2 general grid whose value number n (first axis fastest) is n.
std::string grid_block(const std::string& span1 = "2.0 0.0 0.0", const std::string& values_end = "") {
  std::string text =
      "BEGIN_BLOCK_DATAGRID_3D\n density\n BEGIN_DATAGRID_3D_rho\n  3 3 2\n  0.0 0.0 0.0\n  " + span1 +
      "\n  0.0 2.0 0.0\n  0.0 0.0 1.0\n";
  for (int n = 0; n < 18; ++n) text += " " + std::to_string(n) + (n % 5 == 4 ? "\n" : "");
  text += values_end.empty() ? "\n END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n" : values_end;
  return text;
}

// One atom is given by symbol and one by number, and the second carries three more numbers after
// its position, which must not disturb the reading.
const std::string crystal_structure =
    "# rock salt, 2 of its atoms\nCRYSTAL\nPRIMVEC\n 2.0 0.0 0.0\n 0.0 2.0 0.0\n 0.0 0.0 1.0\n"
    "PRIMCOORD\n 2 1\n Mg 0.0 0.0 0.0\n 8 1.0 1.0 0.5 0.01 0.02 0.03\n";

}  // namespace

TEST(XsfReader, CrystalGridSpanningTheCellIsPeriodicWithoutItsEndPlanes) {
  const Volume v = read_xsf(crystal_structure + grid_block(), "mgo.xsf");
  EXPECT_EQ(v.structure, StructureKind::crystal);
  EXPECT_TRUE(v.periodic);
  ASSERT_TRUE(v.lattice.has_value());
  EXPECT_DOUBLE_EQ((*v.lattice)[0].x, 2.0 / bohr_to_ang);
  EXPECT_EQ(v.title, "BEGIN_DATAGRID_3D_rho");
  ASSERT_EQ(v.atoms.size(), 2u);
  EXPECT_EQ(v.atoms[0].atomic_number, 12);
  EXPECT_EQ(v.atoms[1].atomic_number, 8);
  EXPECT_DOUBLE_EQ(v.atoms[1].position.z, 0.5 / bohr_to_ang);
  // 3 x 3 x 2 points with end points: a 2 x 2 x 1 cell, steps of half the span.
  EXPECT_EQ(v.counts, (std::array<long long, 3>{2, 2, 1}));
  EXPECT_DOUBLE_EQ(v.steps[0].x, 1.0 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(v.steps[2].z, 1.0 / bohr_to_ang);
  // The last plane along each axis repeats the first and is dropped. What stays is x, y < 2 at z =
  // 0, where value x + 3 y gives 0, 1, 3, 4.
  EXPECT_EQ(v.values, (std::vector<double>{0, 1, 3, 4}));
}

TEST(XsfReader, GridWithoutStructureIsABoxWithItsEndPoints) {
  const Volume v = read_xsf(grid_block(), "grid.xsf");
  EXPECT_EQ(v.structure, StructureKind::molecule);
  EXPECT_FALSE(v.periodic);
  EXPECT_FALSE(v.lattice.has_value());
  EXPECT_TRUE(v.atoms.empty());
  EXPECT_EQ(v.counts, (std::array<long long, 3>{3, 3, 2}));
  EXPECT_DOUBLE_EQ(v.steps[0].x, 1.0 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(v.steps[2].z, 1.0 / bohr_to_ang);
  ASSERT_EQ(v.values.size(), 18u);
  // 2 + 3 * (1 + 3 * 1) = 14, with the first axis fastest.
  EXPECT_EQ(v.at(2, 1, 1), 14.0);
}

TEST(XsfReader, StructureKindsAndAtomLists) {
  // The grid spans this cell's first two vectors exactly, so the end planes are kept because of
  // the slab and not because of a mismatch there.
  const std::string slab = "SLAB\nPRIMVEC\n 2 0 0\n 0 2 0\n 0 0 9\nPRIMCOORD\n 1 1\n 6 0 0 0\n";
  const Volume on_slab = read_xsf(slab + grid_block(), "s.xsf");
  EXPECT_EQ(on_slab.structure, StructureKind::slab);
  EXPECT_FALSE(on_slab.periodic);  // only crystal cells are periodic grids
  EXPECT_EQ(on_slab.counts[0], 3);

  const Volume atoms = read_xsf("ATOMS\n 1 0.0 0.0 0.0\n H 0.74 0.0 0.0\n" + grid_block(), "h2.xsf");
  EXPECT_EQ(atoms.structure, StructureKind::molecule);
  ASSERT_EQ(atoms.atoms.size(), 2u);
  EXPECT_EQ(atoms.atoms[1].atomic_number, 1);
  EXPECT_DOUBLE_EQ(atoms.atoms[1].position.x, 0.74 / bohr_to_ang);

  // A block without its name line.
  std::string unnamed = grid_block();
  // 9 is the length of " density\n", so the whole line goes and BEGIN_DATAGRID_3D_rho follows the
  // block's opening directly.
  unnamed.erase(unnamed.find(" density\n"), 9);
  EXPECT_EQ(read_xsf(unnamed, "u.xsf").values, read_xsf(grid_block(), "u.xsf").values);

  // A crystal's grid over part of the cell is a box, not a periodic cell.
  const Volume part = read_xsf(crystal_structure + grid_block("1.0 0.0 0.0"), "part.xsf");
  EXPECT_EQ(part.structure, StructureKind::crystal);
  EXPECT_FALSE(part.periodic);
  EXPECT_EQ(part.values.size(), 18u);
}

TEST(XsfReader, BadFilesFailNamingFileLineAndField) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {grid_block("2.0 0.0 0.0", " 18\n END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n"),
       "x.xsf, line 12: field 4 is one more of the datagrid values than the 18 the grid asks for"},
      {grid_block("2.0 0.0 0.0", "\n 18 END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n"),
       "x.xsf, line 13: field 1 is one more of the datagrid values"},
      {grid_block().replace(grid_block().find(" 17"), 3, ""), "x.xsf, line 13: the datagrid values end after 17 values, the grid asks for 18"},
      {grid_block("2.0 0.0 0.0", "\n"), "x.xsf: ends before END_DATAGRID_3D"},
      {grid_block("2.0 0.0 0.0", "\n END_DATAGRID_3D\n"), "x.xsf, line 1: the datagrid block that begins here has no END_BLOCK_DATAGRID_3D"},
      {grid_block("2.0 0.0"), "x.xsf, line 6: holds 2 fields, spanning vector 1 needs 3"},
      {"CRYSTAL\n" + grid_block(), "x.xsf, line 1: is a crystal but gives no lattice vectors (PRIMVEC)"},
      {"ATOMS\n Xx 0 0 0\n" + grid_block(), "x.xsf, line 2: field 1 (atom) is \"Xx\", neither an atomic number nor a chemical symbol"},
      {"ATOMS\n 6 0 0\n" + grid_block(), "x.xsf, line 2: holds 3 fields; an atom is its species and position"},
      {"ANIMSTEPS 2\n" + grid_block(), "x.xsf, line 1: is an animation (ANIMSTEPS)"},
      {"PRIMCOORD\n 3 1\n 6 0 0 0\n", "x.xsf: ends before atom 2 of 3"},
      {"ATOMS\n 6 0 0 0\n", "x.xsf: holds no BEGIN_BLOCK_DATAGRID_3D block, so no volume"},
      {"BEGIN_BLOCK_DATAGRID_3D\n d\n BEGIN_DATAGRID_3D_a\n 1 3 2\n", "x.xsf, line 4: field 1 (point count 1) is 1; a general grid has at least its two end points"},
      {"HELLO\n", "x.xsf, line 1: field 1 is \"HELLO\", not an XSF keyword"},
      {grid_block().replace(grid_block().find(" 17"), 3, " 1e400"),
       "x.xsf, line 12: field 3 (datagrid values) is \"1e400\", not a number within the range of a double"},
      {grid_block().replace(grid_block().find("  0.0 0.0 0.0\n"), 14, "  0.0 -1e400 0.0\n"),
       "x.xsf, line 5: field 2 (origin y) is \"-1e400\", not a number within the range of a double"},
  };
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { read_xsf(c.text, "x.xsf"); });
    // `message` in a case is only the beginning of the failure; the full text is printed when they
    // differ.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
}

// Two datagrids in one block and a third in a block of its own: counted in
// order across blocks; the second holds 100 + n.
TEST(XsfReader, TheBlockPicksADatagridInFileOrder) {
  // Renames the grid and exchanges its values, from the first one up to the closing line, so title
  // and values both tell which datagrid was read.
  std::string second = grid_block();
  second.replace(second.find("BEGIN_DATAGRID_3D_rho"), 21, "BEGIN_DATAGRID_3D_spin");
  std::string values;
  for (int n = 0; n < 18; ++n) values += " " + std::to_string(100 + n) + (n % 5 == 4 ? "\n" : "");
  const std::size_t first_value = second.find(" 0 1 2");
  second.replace(first_value, second.find("\n END_DATAGRID_3D") - first_value, values);
  // One block of the two grids: the second block's grid lines inside the first's.
  const std::string both = grid_block().substr(0, grid_block().find("END_BLOCK")) +
                           second.substr(second.find(" BEGIN_DATAGRID")) + grid_block();
  const Volume rho = read_xsf(crystal_structure + both, "two.xsf");
  const Volume spin = read_xsf(crystal_structure + both, "two.xsf", {.block = 2});
  EXPECT_EQ(rho.title, "BEGIN_DATAGRID_3D_rho");
  EXPECT_EQ(spin.title, "BEGIN_DATAGRID_3D_spin");
  EXPECT_TRUE(spin.periodic);
  // Point (1, 1, 0) is number 1 + 3 = 4 in the file, so the second grid holds 104 there and the
  // third, an unchanged copy of the first, holds 4.
  EXPECT_EQ(spin.at(1, 1, 0), 104.0);
  EXPECT_EQ(read_xsf(crystal_structure + both, "two.xsf", {.block = 3}).at(1, 1, 0), 4.0);
  EXPECT_EQ(failure_of([&] { read_xsf(crystal_structure + both, "two.xsf", {.block = 4}); }),
            "two.xsf: holds 3 datagrids (BEGIN_DATAGRID_3D_rho, BEGIN_DATAGRID_3D_spin, BEGIN_DATAGRID_3D_rho), so no "
            "block 4");
}

// ASE writes a periodic grid of n points with spans of the cell × (n + 1)/n.
TEST(XsfReader, ACrystalGridSpanningTheCellTimesNPlusOneOverNIsTheCellOfItsPoints) {
  // For 3 points along a cell vector of 2.0 the span is 2.0 * 4 / 3 = 2.666667, and for 2 points
  // along 1.0 it is 1.0 * 3 / 2 = 1.5. The first is rounded to six decimals, so the match with the
  // cell has to allow for that.
  std::string grid = grid_block("2.666667 0.0 0.0");
  grid.replace(grid.find("  0.0 2.0 0.0"), 13, "  0.0 2.666667 0.0");
  grid.replace(grid.find("  0.0 0.0 1.0"), 13, "  0.0 0.0 1.5");
  const Volume v = read_xsf(crystal_structure + grid, "ase.xsf");
  EXPECT_TRUE(v.periodic);
  EXPECT_EQ(v.counts, (std::array<long long, 3>{3, 3, 2}));
  // The step is the cell vector divided by the point count, 2.0 / 3. Taken from the rounded span,
  // 2.666667 / 4, it would miss this comparison.
  EXPECT_DOUBLE_EQ(v.steps[0].x, 2.0 / 3.0 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(v.steps[2].z, 0.5 / bohr_to_ang);
  // 2 + 3 * (2 + 3 * 1) = 17, the last value in the file: no end plane is dropped here, as every
  // point is a distinct one of the cell.
  EXPECT_EQ(v.at(2, 2, 1), 17.0);
  // Neither the cell nor the cell × (n + 1)/n: a box.
  EXPECT_FALSE(read_xsf(crystal_structure + grid_block("2.5 0.0 0.0"), "box.xsf").periodic);
}
