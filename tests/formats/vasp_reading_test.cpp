/*
 * Checks the reader of VASP's volume files on texts built in memory, from the head with its cell
 * and atoms to the choice among several grids. The helper writes value n as 24 n into a cell of 24
 * Å³, so a density read back is n electrons per Å³, turned into bohr units by one constant. The
 * refused files are that text with a single edit, and their messages count lines on its layout.
 * The last tests cover what changes the reading: the block, the quantity held, given species and
 * zero padding.
 */
#include "formats/vasp_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "readers/plot_window.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;

namespace {

// Turns a density per Å³ into one per bohr³: a cubic bohr is this many Å³, so it holds this share
// of the electrons.
constexpr double bohr3 = bohr_to_ang * bohr_to_ang * bohr_to_ang;

// A 2 x 3 x 2 grid in a 2 x 3 x 4 Å cell (24 Å³); value number n is 24 n.
std::string chgcar(const std::string& head, const std::string& after = "") {
  std::string text = head + "\n   2   3   2\n";
  for (int n = 0; n < 12; ++n) text += " " + std::to_string(24 * n) + ".0" + (n % 5 == 4 ? "\n" : "");
  return text + "\n" + after;
}

const std::string vasp5_head =
    "MgO test\n 1.0\n 2.0 0.0 0.0\n 0.0 3.0 0.0\n 0.0 0.0 4.0\n Mg O\n 1 1\nDirect\n 0.0 0.0 0.0\n 0.5 0.5 0.5\n";

const std::string augmentation =
    "augmentation occupancies   1  4\n  0.1 0.2 0.3 0.4\naugmentation occupancies   2  4\n  0.1 0.2 0.3 0.4\n";

}  // namespace

TEST(VaspReader, ValuesAreDividedByTheCellVolumeInBohrCubed) {
  const Volume v = read_vasp_volume(chgcar(vasp5_head, augmentation), "CHGCAR");
  EXPECT_EQ(v.title, "MgO test");
  EXPECT_EQ(v.structure, StructureKind::crystal);
  EXPECT_TRUE(v.periodic);
  EXPECT_EQ(v.counts, (std::array<long long, 3>{2, 3, 2}));
  // No end points: the steps are the lattice vectors over the counts.
  EXPECT_DOUBLE_EQ(v.steps[0].x, 1.0 / bohr_to_ang);
  // The cell edges of 2, 3 and 4 Å over 2, 3 and 2 points give steps of 1, 1 and 2 Å.
  EXPECT_DOUBLE_EQ(v.steps[1].y, 1.0 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(v.steps[2].z, 2.0 / bohr_to_ang);
  EXPECT_EQ(v.origin.x, 0.0);
  ASSERT_TRUE(v.lattice.has_value());
  EXPECT_DOUBLE_EQ((*v.lattice)[2].z, 4.0 / bohr_to_ang);
  ASSERT_EQ(v.atoms.size(), 2u);
  EXPECT_EQ(v.atoms[0].atomic_number, 12);
  EXPECT_EQ(v.atoms[1].atomic_number, 8);
  // Direct positions are fractions of the lattice vectors: half of 3 Å.
  EXPECT_DOUBLE_EQ(v.atoms[1].position.y, 1.5 / bohr_to_ang);
  ASSERT_EQ(v.values.size(), 12u);
  // The flat index is compared with the file's own order: VASP runs the first axis fastest, as the
  // Volume does in memory.
  for (std::size_t n = 0; n < 12; ++n) EXPECT_DOUBLE_EQ(v.values[n], static_cast<double>(n) * bohr3) << n;
}

TEST(VaspReader, Vasp4TitleSpeciesCartesianPositionsAndAVolumeForScale) {
  // A negative scale is the cell volume: 192 Å³ doubles the 24 Å³ cell's edges.
  const std::string head =
      "Mg O\n -192.0\n 2.0 0.0 0.0\n 0.0 3.0 0.0\n 0.0 0.0 4.0\n 1 1\nSelective dynamics\nCartesian\n"
      " 0.0 0.0 0.0 T T T\n 1.0 1.5 2.0 F F F\n";
  const Volume v = read_vasp_volume(chgcar(head), "CHG");
  EXPECT_EQ(v.atoms[0].atomic_number, 12);
  // The factor is the cube root of 192 / 24 = 8, that is 2. It applies to Cartesian positions as
  // it does to the lattice, so z goes from 2 to 4 Å.
  EXPECT_DOUBLE_EQ(v.atoms[1].position.z, 4.0 / bohr_to_ang);
  EXPECT_DOUBLE_EQ((*v.lattice)[0].x, 4.0 / bohr_to_ang);
  // The division is by the scaled volume, 192 Å³, not by the 24 Å³ of the vectors as written.
  EXPECT_DOUBLE_EQ(v.values[1], 24.0 / 192.0 * bohr3);
}

TEST(VaspReader, TheSecondGridOfASpinPolarisedRunIsNotRead) {
  // The second grid breaks off after 5 of its 12 values, and the default reading still succeeds:
  // it asks only for the first grid to be complete.
  const Volume v = read_vasp_volume(chgcar(vasp5_head, "   2   3   2\n 9 9 9 9 9\n"), "CHG");
  EXPECT_EQ(v.values.size(), 12u);
  EXPECT_DOUBLE_EQ(v.values[11], 11.0 * bohr3);
}

TEST(VaspReader, BadFilesFailNamingFileLineAndField) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string good = chgcar(vasp5_head, augmentation);
  const Case cases[] = {
      {std::string(good).replace(good.find(" 264.0"), 6, "") , "CHGCAR, line 16: the grid values end after 11 values, the grid asks for 12"},
      {std::string(good).replace(good.find(" 264.0"), 6, " 264.0 1.0"), "CHGCAR, line 15: field 3 is one more of the grid values than the 12"},
      {chgcar(vasp5_head, " 1.0 2.0\n"), "CHGCAR, line 16: field 1 is one more of the grid values than the 12"},
      {chgcar(vasp5_head, "hello\n"), "CHGCAR, line 16: field 1 is \"hello\" after the grid values"},
      {std::string(good).replace(good.find(" Mg O"), 5, " Mg O N"), "CHGCAR, line 7: gives 2 atom counts for 3 species"},
      {std::string(good).replace(good.find(" Mg O"), 5, " Mg Qq"), "CHGCAR, line 6: names species that are not chemical symbols"},
      {std::string(good).replace(good.find(" Mg O\n"), 6, "").replace(0, 8, "test"),
       "CHGCAR, line 6: gives atom counts for 2 species, but no line names them (a VASP 4 file) and the title \"test\" "
       "does not either: give them with --species, in the order of the counts (--species Fe,O)"},
      {std::string(good).replace(good.find("Direct"), 6, "Fractional"), "CHGCAR, line 8: is \"Fractional\", not Direct or Cartesian"},
      {std::string(good).replace(good.find(" 1.0\n"), 5, " 0.0\n"), "CHGCAR, line 2: field 1 (scale factor) is 0 or not finite"},
      {std::string(good).replace(good.find("   2   3   2"), 12, "   2   0   2"), "CHGCAR, line 12: field 2 (grid point count 2) is 0"},
      {std::string(good).replace(good.find(" 264.0"), 6, " 1e400"),
       "CHGCAR, line 15: field 2 (grid values) is \"1e400\", not a number within the range of a double"},
      {std::string(good).replace(good.find(" 0.0 3.0 0.0"), 12, " 0.0 1e400 0.0"),
       "CHGCAR, line 4: field 2 (lattice vector 2 y) is \"1e400\", not a number within the range of a double"},
  };
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { read_vasp_volume(c.text, "CHGCAR"); });
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
}

// A spin-polarised CHGCAR: the total density, its augmentation, then the
// counts again and the magnetisation (value n is 240 n), with its own.
TEST(VaspReader, TheBlockPicksTheGridAndAMissingOneNamesWhatTheFileHolds) {
  // The augmentation lines between the grids must be passed over to reach the second line of
  // counts.
  std::string spin = chgcar(vasp5_head, augmentation) + "\n   2   3   2\n";
  for (int n = 0; n < 12; ++n) spin += " " + std::to_string(240 * n) + ".0" + (n % 5 == 4 ? "\n" : "");
  spin += "\n" + augmentation;
  const Volume total = read_vasp_volume(spin, "CHGCAR");
  const Volume magnetisation = read_vasp_volume(spin, "CHGCAR", {.block = 2});
  EXPECT_EQ(magnetisation.counts, total.counts);
  EXPECT_EQ(magnetisation.atoms.size(), 2u);
  // 240 n against 24 n: the second grid is divided by the same cell volume, so the ratio of ten
  // stays.
  for (std::size_t n = 0; n < 12; ++n) EXPECT_DOUBLE_EQ(magnetisation.values[n], 10.0 * total.values[n]) << n;
  // Blocks count from 1, and a missing one is refused with the number of grids found, here two and
  // below one.
  EXPECT_EQ(failure_of([&] { read_vasp_volume(spin, "CHGCAR", {.block = 3}); }),
            "CHGCAR: holds 2 grids, so no block 3 (a spin-polarised run's second grid is its magnetisation)");
  EXPECT_EQ(failure_of([&] { read_vasp_volume(chgcar(vasp5_head), "CHG", {.block = 2}); }),
            "CHG: holds 1 grid, so no block 2 (a spin-polarised run's second grid is its magnetisation)");
}

TEST(VaspReader, TheElfAndThePotentialAreNotDividedByTheCellVolume) {
  for (const VolumeQuantity holds : {VolumeQuantity::elf, VolumeQuantity::potential}) {
    // The fourth argument says what the file holds when the reading options, empty here, do not.
    const Volume v = read_vasp_volume(chgcar(vasp5_head), "ELFCAR", {}, holds);
    EXPECT_EQ(v.quantity, holds);
    // Value 3 as written, 24 * 3. Treated as a density it would be 3 * bohr3.
    EXPECT_EQ(v.values[3], 72.0);
  }
  // Told it is a potential, a CHGCAR's values stay as written too.
  EXPECT_EQ(read_vasp_volume(chgcar(vasp5_head), "CHGCAR", {.quantity = VolumeQuantity::potential}).values[3], 72.0);
}

// Where pymatgen and ASE are tolerant, so are we; everything else stays refused.
TEST(VaspReader, ZeroPaddingAndGivenSpeciesAreTakenOtherFaultsRefused) {
  // 12 values, 5 a line: the last line of 2 padded to 5 with zeros.
  const std::string padded = std::string(chgcar(vasp5_head)).replace(chgcar(vasp5_head).rfind(" 264.0"), 6,
                                                                     " 264.0 0.0 0.00000E+00 0");
  // The zeros are fields 3 to 5 of the last line, in three spellings. They are dropped, and value
  // 11 is still the last of the grid.
  EXPECT_DOUBLE_EQ(read_vasp_volume(padded, "CHGCAR").values[11], 11.0 * bohr3);
  const std::string vasp4 = std::string(chgcar(vasp5_head)).replace(chgcar(vasp5_head).find(" Mg O\n"), 6, "").replace(0, 8, "test");
  // Atomic numbers in the order of the atom counts, one for each count: the first atom becomes
  // iron, the second oxygen.
  const Volume given = read_vasp_volume(vasp4, "CHGCAR", {.species = {26, 8}});
  EXPECT_EQ(given.atoms[0].atomic_number, 26);
  EXPECT_EQ(given.atoms[1].atomic_number, 8);
  struct Case {
    std::string text;
    VolumeReading reading;
    std::string message;
  };
  // Padding must be zeros to the end: with a 1 in field 5 the line is refused, and the message
  // names that field rather than the zeros before it. Given species must match the counts in
  // number, and must not contradict names already in the file.
  const Case cases[] = {
      {std::string(padded).replace(padded.rfind(" 0\n"), 3, " 1\n"), {},
       "CHGCAR, line 15: field 5 is one more of the grid values than the 12"},
      {vasp4, {.species = {26}}, "CHGCAR, line 6: gives atom counts for 2 species, but 1 species are given (--species)"},
      {chgcar(vasp5_head), {.species = {26, 8}}, "CHGCAR, line 7: names its species on line 6, and other ones are given"},
      {chgcar(vasp5_head), {.block = 0}, "CHGCAR, line 13: holds no grid 0; its grids count from 1"},
  };
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { read_vasp_volume(c.text, "CHGCAR", c.reading); });
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
}
