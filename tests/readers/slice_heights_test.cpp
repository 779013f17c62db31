/*
 * Tests how the height of a plotted plane is taken from the printed output of a map run, first
 * from a text in memory and then from a project directory. The text reader has to pick the last
 * block and report its height, the place value of its last printed digit and its line. The
 * directory reader applies this to the slices a count asks for. The project built for it holds
 * outputs for even slices alone, so a count of 50 succeeds while 20 and 100 end at their first
 * absent slice.
 */
#include "readers/slice_heights.h"

#include <gtest/gtest.h>

#include "base/slice_numbers.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::TempDir;

namespace {

std::string block(const std::string& z) {
  return " COORD.,AT. N., CELL OF ATOMS A,B,C : 0.000E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      1.890E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      0.000E+00  1.890E+00 " + z + "      0      0     0     0\n"
         " ORIGIN AT ( AU; SYSTEM REF. FRAME) : 0.000E+00  0.000E+00 " + z + "\n";
}

}  // namespace

TEST(PlaneHeight, TheLastBlockAsPrintedWithThePlaceOfItsLastDigit) {
  const struct {
    std::string text;
    double bohr, last_digit;
    std::size_t line;
  } cases[] = {
      {" title\n" + block("-3.779E+00"), -3.779, 1e-3, 4},
      {block("7.5589045E+00"), 7.5589045, 1e-7, 3},
      {block("4"), 4.0, 1.0, 3},
      {block("1.5e3"), 1500.0, 100.0, 3},
      {block("-0.25"), -0.25, 1e-2, 3},
      {block("2.5E-9223372036854775807"), 0.0, 0.0, 3},
      {block("1.0E+00") + " between\n" + block("2.000E-01"), 0.2, 1e-4, 8},
  };
  for (const auto& c : cases) {
    const auto height = last_plane_height(c.text, "pl2d.out");
    ASSERT_TRUE(height) << c.text;
    // The height must be the exact double of the printed text, while the place value is a computed
    // power of ten and may differ by rounding.
    EXPECT_EQ(height->bohr, c.bohr) << c.text;
    EXPECT_DOUBLE_EQ(height->last_digit, c.last_digit) << c.text;
    EXPECT_EQ(height->line, c.line) << c.text;
  }
  // A text without a block gives an empty result, whereas a block whose height cannot be read is a
  // failure.
  EXPECT_FALSE(last_plane_height(" no block here\n", "pl2d.out"));
  EXPECT_EQ(failure_of([] { last_plane_height(" ATOMS A,B,C\n skip\n 1.0 2.0 x\n", "pl2d.out"); }),
            "pl2d.out, line 3: field 3 (plane height in bohr) is \"x\", not a number");
}

TEST(SliceHeights, EverySliceOfTheCountFromItsLastOutput) {
  TempDir project;
  for (long long s = 0; s <= 100; s += 2) {
    project.write(slice_directory_name(s) + "/pl2d.out", block(std::to_string(s) + ".0"));
  }
  // Of two outputs, read in name order, the later one's block counts.
  project.write("slice050/zz.out", block("-1.0"));
  project.write("slice050/notes.txt", block("-2.0"));
  const auto heights = read_slice_heights(project.path(), 50);
  // 50 steps of 2 give 51 entries, both ends counted; index k is slice 2 * k, so index 25 below is
  // slice 50.
  ASSERT_EQ(heights.size(), 51u);
  EXPECT_EQ(heights[1].slice_number, 2);
  EXPECT_EQ(heights[1].height.bohr, 2.0);
  EXPECT_EQ(heights[1].file, project.path() + "/slice002/pl2d.out");
  EXPECT_EQ(heights[25].height.bohr, -1.0);
  EXPECT_EQ(heights[25].file, project.path() + "/slice050/zz.out");
  EXPECT_EQ(heights[50].height.bohr, 100.0);

  const auto failure = [&](long long n_planos) { return failure_of([&] { read_slice_heights(project.path(), n_planos); }); };
  // The count decides which directories are needed: 20 goes 0, 5, 10 and stops at the absent
  // slice005, and 100 stops at slice001.
  EXPECT_EQ(failure(20), project.path() + "/slice005: holds no output (*.out) of a map run") << "20 take every fifth";
  EXPECT_EQ(failure(100), project.path() + "/slice001: holds no output (*.out) of a map run");
  // Overwrites a good output, to show that an output without a block gets another message than a
  // directory without any output.
  project.write("slice002/pl2d.out", " the run stopped early\n");
  EXPECT_EQ(failure(50), project.path() + "/slice002: no output (*.out) holds the plot window (\"ATOMS A,B,C\")");
}
