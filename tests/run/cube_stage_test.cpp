// The cube stage inside the viewing stages, on a small project written to
// disk, read back by ASE; and its parts: the z axis of the slice heights
// and the atoms.
#include "run/cube_stage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "base/number_text.h"
#include "base/slice_numbers.h"
#include "run/critical_points.h"
#include "run/viewing_stages.h"
#include "support/cube_read_back.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/topology_output.h"
#include "volume_project.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_back_cube;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

using namespace nerovix::testing::volume_project;

std::size_t entry_count(const std::string& directory) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory),
                                                std::filesystem::directory_iterator()));
}

SliceHeight height(long long slice, const std::string& printed) {
  const std::string text = window_block(printed);
  return {slice, "slice" + std::to_string(slice) + ".out", *last_plane_height(text, "out")};
}

}  // namespace

TEST(CubeStage, AseReadsTheProjectsVolumeWindowHeightsAndUnitCellAtoms) {
  TempDir project, out;
  write_project(project, 5);
  const std::string file = out.path() + "/rho.cube";
  view_with_cube(project.path(), "20", file);

  const auto back = read_back_cube(file);
  ASSERT_TRUE(back.read);
  // x along a grid row (3 values), y across rows (2), z through the slices.
  ASSERT_EQ(back.shape, (std::vector<long long>{3, 2, 21}));
  ASSERT_EQ(back.data.size(), 3u * 2 * 21);
  for (long long x = 0; x < 3; ++x) {
    for (long long y = 0; y < 2; ++y) {
      for (long long z = 0; z < 21; ++z) {
        EXPECT_EQ(back.data[static_cast<std::size_t>((x * 2 + y) * 21 + z)], grid_value(5 * z, y, x))
            << x << " " << y << " " << z;
      }
    }
  }
  // The window of the fixture outputs: x and y from -5 Å by 0.1 Å; the
  // heights -3.779 and 3.779 bohr of slices 000 and 100.
  const double b = back.bohr;
  EXPECT_EQ(back.origin, (std::array<double, 3>{-5.0 / bohr_to_ang * b, -5.0 / bohr_to_ang * b, -3.779 * b}));
  EXPECT_EQ(back.cell[0], (std::array<double, 3>{3 * b * (0.1 / bohr_to_ang), 0.0, 0.0}));
  EXPECT_EQ(back.cell[1], (std::array<double, 3>{0.0, 2 * b * (0.1 / bohr_to_ang), 0.0}));
  EXPECT_EQ(back.cell[2], (std::array<double, 3>{0.0, 0.0, 21 * b * ((3.779 - -3.779) / 20)}));
  // The slab's unit cell holds atoms 1, 2 and 4 of four: Mg (212 in the
  // output), O and O, at their positions in bohr as printed.
  EXPECT_EQ(back.numbers, (std::vector<long long>{12, 8, 8}));
  ASSERT_EQ(back.positions.size(), 3u);
  EXPECT_EQ(back.positions[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
  EXPECT_EQ(back.positions[1], (std::array<double, 3>{2.8145 * b, 2.8145 * b, 0.0}));
  EXPECT_EQ(back.positions[2], (std::array<double, 3>{0.0, 0.0, 3.9804 * b}));

  const std::string text = read_file(file);
  EXPECT_EQ(text.rfind("nerovix-viewer " NEROVIX_VERSION ": project " + project.path() + "\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nSURFRHOO, 20 slices (21 layers)"), std::string::npos) << text.substr(0, 200);
  EXPECT_EQ(entry_count(out.path()), 1u);
}

TEST(CubeStage, OnlyTheSlicesOfTheCountMustBeEvenlySpaced) {
  TempDir project, out;
  write_project(project, 1);
  // Slice 001 lies 0.01 bohr off: 20 and 50 slices do not read it, 100 do.
  project.write("slice001/pl2d.out", " MAP RUN\n" + window_block("-3.693E+00"));
  const std::string file = out.path() + "/v.cube";
  for (const char* slices : {"20", "50"}) {
    SCOPED_TRACE(slices);
    std::filesystem::remove(file);
    view_with_cube(project.path(), slices, file);
    const auto back = read_back_cube(file);
    ASSERT_TRUE(back.read);
    EXPECT_EQ(back.shape[2], std::stoll(slices) + 1);
    EXPECT_EQ(back.data[1], grid_value(100 / std::stoll(slices), 0, 0)) << "the second value along z";
  }

  const std::string before = read_file(file);
  const std::string message = failure_of([&] { view_with_cube(project.path(), "100", file); });
  EXPECT_EQ(message.rfind(project.path() + "/slice001/pl2d.out, line 4: the slices are not evenly spaced", 0), 0u)
      << message;
  EXPECT_NE(message.find("between slice000 (-3.779 bohr) and slice100 (3.779 bohr), slice001 would lie at -3.70342"),
            std::string::npos)
      << message;
  EXPECT_TRUE(message.ends_with(" bohr, not at -3.693")) << message;
  EXPECT_EQ(read_file(file), before) << "the cube of the earlier run stays whole";
  EXPECT_EQ(entry_count(out.path()), 1u) << "no temporary file is left";
}

TEST(CubeStage, HeightsAreEvenWithinTheDigitsPrinted) {
  // Four digits, as the map runs print: -2 to 2 Å by 0.2 Å.
  std::vector<SliceHeight> four_digits;
  for (long long s = 0; s <= 100; s += 5) four_digits.push_back(height(s, printed_height(s)));
  const CubeZAxis axis = even_z_axis(four_digits);
  EXPECT_EQ(axis.origin, -3.779);
  EXPECT_EQ(axis.step, (3.779 - -3.779) / 20);

  // Shortest digits of heights made by repeated additions of the step: even
  // within their last digits; a deviation of 1e-9 bohr is not.
  std::vector<SliceHeight> exact;
  double z = -2.0;
  for (long long s = 0; s <= 100; s += 5, z += 0.2) exact.push_back(height(s, number_text(z / bohr_to_ang)));
  EXPECT_NO_THROW(even_z_axis(exact));
  exact[7] = height(35, number_text(exact[7].height.bohr + 1e-9));
  EXPECT_NE(failure_of([&] { even_z_axis(exact); }).find("slice35.out, line 3: the slices are not evenly spaced"),
            std::string::npos);

  // Two units of the fourth digit off is beyond the printing.
  auto off = four_digits;
  off[10] = height(50, "2.000E-03");
  const std::string message = failure_of([&] { even_z_axis(off); });
  EXPECT_NE(message.find("slice050 would lie at "), std::string::npos) << message;
  EXPECT_NE(message.find(" bohr, not at 0.002"), std::string::npos) << message;
  off[10] = height(50, "1.000E-03");
  EXPECT_NO_THROW(even_z_axis(off)) << "one unit is within the two ends' and its own rounding";

  const std::vector<SliceHeight> flat = {height(0, "1.0"), height(50, "1.0"), height(100, "1.0")};
  EXPECT_NE(failure_of([&] { even_z_axis(flat); }).find("span no height, so the slices make no cube file"),
            std::string::npos);
}

TEST(CubeStage, AtomsOfTheUnitCellForACrystalEveryAtomForAMolecule) {
  const struct {
    std::string_view str_type;
    std::vector<long long> numbers;
  } cases[] = {{"Molecule", {6, 8, 1, 7}}, {"Crystal", {6, 8, 7}}};
  for (const auto& c : cases) {
    const std::string text = nerovix::testing::small_molecule().crystal(c.str_type == "Crystal").text();
    const CriticalPointTables tables = read_critical_point_tables(text, "trho.out", c.str_type, false);
    const auto atoms = cube_atoms(tables, c.str_type, "trho.out");
    std::vector<long long> numbers;
    for (const auto& atom : atoms) numbers.push_back(atom.atomic_number);
    EXPECT_EQ(numbers, c.numbers) << c.str_type;
    EXPECT_EQ(atoms.back().bohr.y, -2.0) << "nitrogen 4, in bohr as printed";
  }

  auto odd = nerovix::testing::small_molecule();
  odd.atom({"6.5", "0.0", "0.0", "0.0"});
  const CriticalPointTables tables = read_critical_point_tables(odd.text(), "trho.out", "Molecule", false);
  EXPECT_EQ(failure_of([&] { cube_atoms(tables, "Molecule", "trho/trho.out"); }),
            "trho/trho.out: atom 5 has the ELEMENT 6.5, which is no atomic number for a cube file");
}

// A cube file named through a link lands in the file the link points to,
// which ASE then reads; a target that is no regular file (a FIFO here, a
// device such as /dev/full alike) is refused and stays as it was.
TEST(CubeStage, TheCubeGoesThroughLinksAndNeverReplacesWhatIsNoFile) {
  TempDir project, out;
  write_project(project, 5);
  std::filesystem::create_directory(out.path() + "/data");
  const std::string real = out.write("data/rho.cube", "an older cube");
  const std::string link = out.path() + "/rho.cube";
  std::filesystem::create_symlink("data/rho.cube", link);
  view_with_cube(project.path(), "20", link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  const auto back = read_back_cube(real);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.shape, (std::vector<long long>{3, 2, 21}));
  EXPECT_EQ(entry_count(out.path() + "/data"), 1u) << "no temporary file beside the cube";

  const std::string fifo = out.path() + "/fifo.cube";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string message = nerovix::testing::failure_of([&] { view_with_cube(project.path(), "20", fifo); });
  EXPECT_EQ(message, fifo + ": cannot be written: it is not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}
