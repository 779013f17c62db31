/*
 * Checks the cube reader on texts built in memory, then the same reading through a path on disk,
 * and last the choice of a format from a file name alone. The helper numbers the grid values 0 to
 * 23 in file order, so a value read back tells which place in the file it came from. Good texts
 * are followed into the Volume's fields and its order in memory; broken ones are a good text with
 * one edit, or the helper called with one bad part. The line numbers in the expected messages are
 * counted on the helper's layout, so a line added there shifts them.
 */
#include "formats/cube_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "readers/plot_window.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;

namespace {

// 2 x 3 x 4 points; value number n of the file (third axis fastest) is n.
std::string cube_of(const std::string& atoms_line, const std::string& axes, const std::string& atoms,
                    const std::string& after_atoms = "") {
  std::string text = " water density\n second comment\n" + atoms_line + "\n" + axes + atoms + after_atoms;
  for (int n = 0; n < 24; ++n) text += std::to_string(n) + ".0" + (n % 6 == 5 ? "\n" : " ");
  return text;
}

// Each axis has its own count and its own step, so that axes taken in the wrong order change the
// counts, the steps and the positions.
const std::string orthogonal_axes = "    2    0.5  0.0  0.0\n    3    0.0  0.25 0.0\n    4    0.0  0.0  0.2\n";
// Each line is the atomic number, the nuclear charge and x, y, z. The spacing matters too: one
// failure case finds the third atom by its exact text.
const std::string water_atoms = "  8  8.0  0.0  0.2  0.0\n  1  1.0  1.4 -0.9  0.0\n  1  1.0 -1.4 -0.9  0.0\n";

}  // namespace

TEST(CubeReader, ReadsHeaderAtomsAndValuesFirstAxisFastest) {
  const Volume v = read_cube(cube_of("    3   -1.0  -2.0  -3.0", orthogonal_axes, water_atoms), "w.cube");
  EXPECT_EQ(v.title, " water density");
  EXPECT_EQ(v.structure, StructureKind::molecule);
  EXPECT_FALSE(v.periodic);
  EXPECT_FALSE(v.lattice.has_value());
  EXPECT_FALSE(v.orbital.has_value());
  EXPECT_EQ(v.counts, (std::array<long long, 3>{2, 3, 4}));
  EXPECT_EQ(v.origin.x, -1.0);
  EXPECT_EQ(v.origin.z, -3.0);
  EXPECT_EQ(v.steps[1].y, 0.25);
  EXPECT_EQ(v.steps[2].z, 0.2);
  EXPECT_TRUE(v.orthogonal());
  ASSERT_EQ(v.atoms.size(), 3u);
  EXPECT_EQ(v.atoms[0].atomic_number, 8);
  EXPECT_EQ(v.atoms[2].atomic_number, 1);
  EXPECT_EQ(v.atoms[2].position.x, -1.4);
  EXPECT_EQ(v.atoms[2].position.y, -0.9);
  ASSERT_EQ(v.values.size(), 24u);
  for (long long i = 0; i < 2; ++i) {
    for (long long j = 0; j < 3; ++j) {
      // The file runs the third axis fastest, so point (1, 2, 3) is value (1 * 3 + 2) * 4 + 3 =
      // 23, the last one.
      for (long long k = 0; k < 4; ++k) EXPECT_EQ(v.at(i, j, k), static_cast<double>((i * 3 + j) * 4 + k));
    }
  }
  // So the reader reorders: the second value in memory is 12.0, the file's thirteenth, since one
  // step along the first axis skips 3 * 4 values of the file.
  EXPECT_EQ(v.values[1], v.at(1, 0, 0));  // the first axis runs fastest in memory
  // Origin plus index times step on each axis: -1 + 1 * 0.5, -2 + 2 * 0.25 and -3 + 3 * 0.2.
  const Point3 p = v.position(1, 2, 3);
  EXPECT_DOUBLE_EQ(p.x, -0.5);
  EXPECT_DOUBLE_EQ(p.y, -1.5);
  EXPECT_DOUBLE_EQ(p.z, -2.4);
}

TEST(CubeReader, GeneralAxesInAngstromBecomeBohr) {
  // Negative counts: lengths in Å. A monoclinic-like set of axes.
  const std::string axes = "   -2    0.5  0.0  0.0\n   -3    0.1  0.25 0.0\n   -4    0.0  0.05 0.2\n";
  // The sign of the counts governs the origin and the atoms as well as the steps, so all three are
  // divided by bohr_to_ang. The counts themselves come out positive.
  const Volume v = read_cube(cube_of("    1    1.0  0.0  0.0", axes, "  6  6.0  0.529177  0.0  0.0\n"), "g.cube");
  EXPECT_EQ(v.counts, (std::array<long long, 3>{2, 3, 4}));
  EXPECT_FALSE(v.orthogonal());
  EXPECT_DOUBLE_EQ(v.origin.x, 1.0 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(v.steps[1].x, 0.1 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(v.steps[2].y, 0.05 / bohr_to_ang);
  // The text gives the Bohr radius in Å to six decimals only, so the result is 1 to within about
  // 4e-7; the other lengths compare exactly because the same division is made here.
  EXPECT_NEAR(v.atoms[0].position.x, 1.0, 1e-6);
  EXPECT_EQ(v.at(1, 2, 3), 23.0);
}

TEST(CubeReader, OneOrbitalIsRead) {
  // A negative atom count announces a list of orbitals after the atoms: how many, then their
  // numbers. Here it lists one orbital, number 5, and the atom count is still three.
  const Volume one = read_cube(cube_of("   -3   0.0 0.0 0.0", orthogonal_axes, water_atoms, "    1    5\n"), "mo.cube");
  EXPECT_EQ(one.orbital, 5);
  EXPECT_EQ(one.quantity, VolumeQuantity::orbital);
  EXPECT_EQ(one.atoms.size(), 3u);
  // Had a field of the orbital list been taken for a value, this point would not hold 1.
  EXPECT_EQ(one.at(0, 0, 1), 1.0);
  // The orbital list may share its line with the first values.
  const Volume same_line =
      read_cube(cube_of("   -3   0.0 0.0 0.0", orthogonal_axes, water_atoms, "    1    5 "), "mo.cube");
  EXPECT_EQ(same_line.at(1, 2, 3), 23.0);
}

// Two orbitals, 5 and 6: the file's values alternate between them, point by
// point; 12 points of 2 x 2 x 3, so value n of the file belongs to orbital
// 5 + n % 2 at point n / 2 (third axis fastest).
TEST(CubeReader, SeveralOrbitalsAreChosenByPlaceOrNumber) {
  std::string text = " mo\n two orbitals\n   -1 0 0 0\n    2 0.5 0 0\n    2 0 0.5 0\n    3 0 0 0.5\n"
                     "  8  8.0  0.0  0.0  0.0\n    2    5    6\n";
  for (int n = 0; n < 24; ++n) text += std::to_string(n) + ".0" + (n % 6 == 5 ? "\n" : " ");
  // Checks one orbital's whole grid; offset is its place among the values of a point, 0 for the
  // first orbital and 1 for the second.
  const auto expect_orbital = [](const Volume& v, long long orbital, int offset) {
    EXPECT_EQ(v.orbital, orbital);
    for (long long i = 0; i < 2; ++i) {
      for (long long j = 0; j < 2; ++j) {
        // Point (1, 0, 2) is number 2 + 3 * (0 + 2 * 1) = 8 in the file, so it holds 16 for
        // orbital 5 and 17 for orbital 6.
        for (long long k = 0; k < 3; ++k) EXPECT_EQ(v.at(i, j, k), 2.0 * static_cast<double>(k + 3 * (j + 2 * i)) + offset);
      }
    }
  };
  // With no choice given, the first orbital listed is read. A block is a place in the list counted
  // from 1, while an orbital is looked up by its number, so block 2 and orbital 6 are the same
  // grid.
  expect_orbital(read_cube(text, "mo.cube"), 5, 0);
  expect_orbital(read_cube(text, "mo.cube", {.block = 2}), 6, 1);
  expect_orbital(read_cube(text, "mo.cube", {.orbital = 6}), 6, 1);
  EXPECT_EQ(failure_of([&] { read_cube(text, "mo.cube", {.block = 3}); }),
            "mo.cube, line 8: lists 2 orbitals (5, 6), so no block 3");
  EXPECT_EQ(failure_of([&] { read_cube(text, "mo.cube", {.orbital = 7}); }),
            "mo.cube, line 8: lists the orbitals 5, 6, not orbital 7");
  const std::string density = cube_of("    3   -1.0  -2.0  -3.0", orthogonal_axes, water_atoms);
  EXPECT_EQ(failure_of([&] { read_cube(density, "c.cube", {.block = 2}); }),
            "c.cube, line 10: holds one grid, not 2 (only a cube of several orbitals holds more)");
}

TEST(CubeReader, CrlfLineEndsReadAsLineFeeds) {
  std::string text = cube_of("    3   -1.0  -2.0  -3.0", orthogonal_axes, water_atoms);
  std::string crlf;
  // Each line feed becomes two characters and all else is copied, so the two texts differ in
  // nothing but their line ends.
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const Volume lf = read_cube(text, "a.cube");
  const Volume dos = read_cube(crlf, "a.cube");
  // The title is taken as a whole line, leading blank included, so a carriage return left at its
  // end would show here.
  EXPECT_EQ(dos.title, lf.title);
  EXPECT_EQ(dos.values, lf.values);
  EXPECT_EQ(dos.atoms[1].position.x, lf.atoms[1].position.x);
}

TEST(CubeReader, BadFilesFailNamingFileLineAndField) {
  const std::string good = cube_of("    3   -1.0  -2.0  -3.0", orthogonal_axes, water_atoms);
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {good.substr(0, good.rfind("23.0")), "c.cube, line 13: the values end after 23 values, the grid asks for 24"},
      {good.substr(0, good.size() - 1) + " 24.0\n", "c.cube, line 13: field 7 is one more of the values than the 24 the grid asks for"},
      {good + "\n\n 24.0\n", "c.cube, line 16: field 1 is one more of the values than the 24 the grid asks for"},
      {cube_of("    3   -1.0  x  -3.0", orthogonal_axes, water_atoms), "c.cube, line 3: field 3 (origin y) is \"x\", not a number"},
      {cube_of("    3   -1.0  -2.0  -3.0  2", orthogonal_axes, water_atoms), "c.cube, line 3: field 5 says 2 values per point; a volume holds one"},
      {cube_of("    3   0 0 0", "   2 0.5 0 0\n  -3 0 0.25 0\n   4 0 0 0.2\n", water_atoms),
       "c.cube, line 5: field 1 (second axis point count) has another sign than the first axis's"},
      {cube_of("    3   0 0 0", "   2 0.5 0 0\n   0 0 0.25 0\n   4 0 0 0.2\n", water_atoms),
       "c.cube, line 5: field 1 (second axis point count) is 0, not a usable point count"},
      {cube_of("    3   0 0 0", orthogonal_axes, "  8  8.0  0.0  0.2  0.0\n  0  1.0  1.4 -0.9  0.0\n  1  1.0 -1.4 -0.9  0.0\n"),
       "c.cube, line 8: field 1 (atomic number) is 0, not one of 1 to 112"},
      {cube_of("    3   0 0 0", orthogonal_axes, "  8  8.0  0.0  0.2\n"), "c.cube, line 7: has no field 5 (atom z)"},
      {good.substr(0, good.find("  1  1.0 -1.4")), "c.cube: ends before atom 3 of 3"},
      {std::string(good).replace(good.find(" 7.0 "), 5, " 7,0 "), "c.cube, line 11: field 2 (values) is \"7,0\", not a number"},
      {std::string(good).replace(good.find(" 7.0 "), 5, " 1e400 "),
       "c.cube, line 11: field 2 (values) is \"1e400\", not a number within the range of a double"},
      {std::string(good).replace(good.find(" 7.0 "), 5, " -9.9e999 "), "c.cube, line 11: field 2 (values) is \"-9.9e999\", not a number within"},
      {cube_of("    3   -1.0  1e400  -3.0", orthogonal_axes, water_atoms),
       "c.cube, line 3: field 3 (origin y) is \"1e400\", not a number within the range of a double"},
      {cube_of("    3   0 0 0", "   2 0.5 0 0\n   3 0 1E+309 0\n   4 0 0 0.2\n", water_atoms),
       "c.cube, line 5: field 3 (second axis step y) is \"1E+309\", not a number within the range of a double"},
  };
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { read_cube(c.text, "c.cube"); });
    // Only the start of the message is compared, as long as the expected text, so a case may stop
    // before the end of the sentence. The full message is printed when they differ.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
}

TEST(CubeReader, ReadsAFileByPath) {
  nerovix::testing::TempDir dir;
  const std::string path = dir.write("w.cube", cube_of("    3   -1.0  -2.0  -3.0", orthogonal_axes, water_atoms));
  const Volume v = read_volume_file(path);
  EXPECT_EQ(v.file, path);
  EXPECT_EQ(v.at(1, 2, 3), 23.0);
  // Position 0 means that the message opens with the path, the same place where the other failures
  // name their file.
  EXPECT_EQ(failure_of([&] { read_volume_file(dir.path() + "/missing.cube"); }).find(dir.path() + "/missing.cube"), 0u);
}

TEST(VolumeFormat, IsToldByTheFileName) {
  // Only the last part of a path counts, a closing .gz is set aside first, and an extension needs
  // a name before it. Extensions match in either case, but VASP's own names only in capitals, and
  // inside a longer name only when set off: Fe3O4.CHGCAR and CHGCAR_relaxed match, MYCHGCAR does
  // not.
  const std::pair<const char*, std::optional<VolumeFormat>> cases[] = {
      {"water.cube", VolumeFormat::cube},   {"dir.x/W.CUB", VolumeFormat::cube},   {"mgo.xsf", VolumeFormat::xsf},
      {"water.cube.gz", VolumeFormat::cube}, {"mgo.XSF.gz", VolumeFormat::xsf},
      {"run/CHGCAR", VolumeFormat::vasp},   {"CHG", VolumeFormat::vasp},           {"CHGCAR_relaxed", VolumeFormat::vasp},
      {"CHGCAR.gz", VolumeFormat::vasp},    {"AECCAR0", VolumeFormat::vasp},       {"AECCAR1", VolumeFormat::vasp},
      {"AECCAR2", VolumeFormat::vasp},      {"PARCHG", VolumeFormat::vasp},        {"ELFCAR", VolumeFormat::vasp},
      {"LOCPOT", VolumeFormat::vasp},       {"Fe3O4.CHGCAR", VolumeFormat::vasp},  {"mgo_AECCAR2.gz", VolumeFormat::vasp},
      {"si-LOCPOT", VolumeFormat::vasp},    {"relaxed.vasp", VolumeFormat::vasp},  {"cell.VASP", VolumeFormat::vasp},
      {"chgcar", std::nullopt},             {".cube", std::nullopt},               {"MYCHGCAR", std::nullopt},
      {"water.cube/project", std::nullopt}, {"pl2d_20_1_x", std::nullopt},         {"notes.gz", std::nullopt},
      {"rho.vti", VolumeFormat::vtk},       {"cell.VTS.gz", VolumeFormat::vtk},    {".vti", std::nullopt},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(volume_format_of(name), format) << name;
  // The test creates no such file, and still the complaint is about the name: it is judged before
  // the contents matter.
  EXPECT_EQ(failure_of([] { read_volume_file("notes.txt"); }),
            "notes.txt: is not named as a volume file: view takes a project directory or a Gaussian cube file "
            "(.cube, .cub), an XSF file (.xsf) or a file of VASP's volume family (CHGCAR, CHG, AECCAR0/1/2, PARCHG, "
            "ELFCAR, LOCPOT, *.vasp, or a name holding one, such as NAME.CHGCAR) or VTK XML image data or a structured "
            "grid (.vti, .vts), each also gzip-compressed (.gz); --format cube|xsf|vasp|vtk says which");
}
