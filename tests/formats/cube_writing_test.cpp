/*
 * Checks the cube writer from three sides: ASE reads the files back and must find the same numbers
 * to the last bit, the text is compared line by line with the layout, and a volume whose counts
 * and values disagree must leave the disk as it was. One helper supplies the header, axes and
 * atoms for all of them, and each test brings its own values and counts.
 */
#include "formats/cube_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "base/text_lines.h"
#include "support/cube_read_back.h"
#include "support/failure_of.h"
#include "support/telling_values.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_back_cube;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;
using nerovix::testing::expect_same_values;
using nerovix::testing::extreme_values;
using nerovix::testing::telling_values;

namespace {

// Takes values and counts as they come, without comparing them, so that the last test can build a
// volume that contradicts itself.
CubeVolume volume_of(const std::vector<double>& values, std::array<long long, 3> counts) {
  CubeVolume cube;
  cube.comment1 = "first";
  cube.comment2 = "second";
  // Numbers with many digits stand beside short ones, so both long and short decimal forms pass
  // through the writer.
  cube.origin = {-9.448630669606258, -7.558904535685007, -3.779};
  cube.counts = counts;
  // Three different step lengths, so that exchanged axes show in the cell as well as in the
  // counts.
  cube.steps = {Point3{0.1889726133921252, 0.0, 0.0}, Point3{0.0, 0.15117809071370015, 0.0},
                Point3{0.0, 0.0, 0.3779}};
  // The third atom brings a very small negative coordinate and a negative zero.
  cube.atoms = {{12, {0.0, 0.0, 0.0}}, {8, {2.8145, -2.8145, 3.9804}}, {1, {-1.0e-9, 7.5, -0.0}}};
  cube.values = values;
  return cube;
}

}  // namespace

TEST(CubeFile, AseReadsBackEveryValueAndTheAxesOfANonSquareGrid) {
  TempDir dir;
  // Three points along x, two along y, four along z: each axis its own
  // count, so a swap of any two shows.
  const auto values = telling_values(3, 2, 4);
  const CubeVolume cube = volume_of(values, {3, 2, 4});
  const std::string file = dir.path() + "/volume.cube";
  write_cube_file(file, cube);

  const auto back = read_back_cube(file);
  ASSERT_TRUE(back.read);
  ASSERT_EQ(back.shape, (std::vector<long long>{3, 2, 4}));
  ASSERT_EQ(back.data.size(), values.size());
  for (long long x = 0; x < 3; ++x) {
    for (long long y = 0; y < 2; ++y) {
      for (long long z = 0; z < 4; ++z) {
        // ASE's array runs the last axis fastest: point (2, 1, 3) is element (2 * 2 + 1) * 4 + 3 =
        // 23 and holds 2 + 10 + 300 + 1/3. The third has no finite binary or decimal form, so a
        // digit too few in the file breaks the equality.
        EXPECT_EQ(back.data[static_cast<std::size_t>((x * 2 + y) * 4 + z)],
                  static_cast<double>(x + 10 * y + 100 * z) + 1.0 / 3.0)
            << x << " " << y << " " << z;
      }
    }
  }
  // The lengths come back in Å, so they are expected with the Bohr radius the reading side itself
  // reports. The comparison is exact, and the order of the factors is part of it: count times b
  // first, then the step, as another order may round differently.
  const double b = back.bohr;
  EXPECT_EQ(back.origin, (std::array<double, 3>{cube.origin.x * b, cube.origin.y * b, cube.origin.z * b}));
  EXPECT_EQ(back.cell[0], (std::array<double, 3>{3 * b * 0.1889726133921252, 0.0, 0.0}));
  EXPECT_EQ(back.cell[1], (std::array<double, 3>{0.0, 2 * b * 0.15117809071370015, 0.0}));
  EXPECT_EQ(back.cell[2], (std::array<double, 3>{0.0, 0.0, 4 * b * 0.3779}));
  EXPECT_EQ(back.numbers, (std::vector<long long>{12, 8, 1}));
  ASSERT_EQ(back.positions.size(), 3u);
  EXPECT_EQ(back.positions[1], (std::array<double, 3>{2.8145 * b, -2.8145 * b, 3.9804 * b}));
  EXPECT_EQ(back.positions[2], (std::array<double, 3>{-1.0e-9 * b, 7.5 * b, -0.0 * b}));
}

TEST(CubeFile, ExtremeValuesReadBackExactly) {
  TempDir dir;
  const std::vector<double> values = extreme_values();
  const std::string file = dir.path() + "/extremes.cube";
  // The counts must multiply to the number of extreme values, ten, or the writer refuses the
  // volume.
  write_cube_file(file, volume_of(values, {1, 1, 10}));
  const auto back = read_back_cube(file);
  ASSERT_TRUE(back.read);
  expect_same_values(back.data, values);
}

TEST(CubeFile, HeaderAndValueLinesAsTheFormatLaysThemOut) {
  const auto values = telling_values(2, 1, 8);
  CubeVolume cube = volume_of(values, {2, 1, 8});
  // A line break inside a comment would push every later header line down by one; it is written as
  // a question mark, and so is the tab.
  cube.comment1 = "project /data/two\nlines";
  cube.comment2 = "tab\there";
  cube.atoms.resize(1);
  const std::string text = cube_text(cube);
  const auto lines = split_lines(text);
  // Two comments, the line of atom count and origin, three axes, one atom, then two lines for each
  // of the two x positions: 11 lines.
  ASSERT_EQ(lines.size(), 2u + 1 + 3 + 1 + 2 * 2);
  EXPECT_EQ(lines[0], "project /data/two?lines");
  EXPECT_EQ(lines[1], "tab?here");
  // Numbers take only the digits they need, with at least one after the point: -3.779 stays short,
  // while the origin's x keeps sixteen.
  EXPECT_EQ(lines[2], "1 -9.448630669606258E+00 -7.558904535685007E+00 -3.779E+00");
  EXPECT_EQ(lines[3], "2 1.889726133921252E-01 0.0E+00 0.0E+00");
  EXPECT_EQ(lines[5], "8 0.0E+00 0.0E+00 3.779E-01");
  // The second field, the nuclear charge, repeats the atomic number as a real number.
  EXPECT_EQ(lines[6], "12 1.2E+01 0.0E+00 0.0E+00 0.0E+00");
  // x = 0: its eight values along z, six then two; then x = 1.
  EXPECT_EQ(lines[7], " 3.333333333333333E-01 1.0033333333333333E+02 2.0033333333333334E+02 "
                      "3.003333333333333E+02 4.003333333333333E+02 5.003333333333333E+02");
  EXPECT_EQ(lines[8], " 6.003333333333334E+02 7.003333333333334E+02");
  // Each run along z starts a new line even though the one before holds only two values; this is x
  // = 1, z = 0, which is 1 + 1/3.
  EXPECT_EQ(split_fields(lines[9]).front(), "1.3333333333333333E+00");
  EXPECT_EQ(split_fields(lines[10]).size(), 2u);
}

TEST(CubeFile, AValueCountThatDoesNotFitTheCountsWritesNothing) {
  TempDir dir;
  const auto values = telling_values(3, 2, 4);
  const std::string file = dir.write("kept.cube", "old content");
  // The 24 values meet counts that ask for 30 and for 0.
  for (const auto counts : {std::array<long long, 3>{3, 2, 5}, std::array<long long, 3>{0, 2, 4}}) {
    const std::string message = failure_of([&] { write_cube_file(file, volume_of(values, counts)); });
    EXPECT_NE(message.find("cannot hold 24 values"), std::string::npos) << message;
  }
  EXPECT_EQ(read_file(file), "old content");
  // The old file is the directory's only entry, so no half-written or temporary file is left
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}
