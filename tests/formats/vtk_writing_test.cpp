/*
 * Writes VTK image data from arrays held in memory, reads the file back and compares grid, arrays
 * and texts without any tolerance. The writer pulls its values through an interface, one array
 * index at a time, and the tests' implementation of it records what was asked for. Further tests
 * cover values at the limits of a double, arrays around the block size, and different thread
 * counts. The last ones make writing fail and check what is left at the target.
 */
#include "formats/vtk_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/bad_targets.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_back_vti;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

// x + 10 y + 100 z + 1000 a for array a, with digits only exact bytes keep.
std::vector<double> telling_values(std::array<long long, 3> counts, long long array) {
  std::vector<double> values;
  // z is the outermost loop, so x runs fastest, the order in which the file stores its points.
  for (long long z = 0; z < counts[2]; ++z) {
    for (long long y = 0; y < counts[1]; ++y) {
      for (long long x = 0; x < counts[0]; ++x) {
        // Each axis has its own decimal digit while its count stays at 10 or below, so a wrong
        // value tells which point it came from: (2, 1, 3) of array 1 gives 2 + 10 + 300 + 1000 =
        // 1312, plus a third.
        values.push_back(static_cast<double>(x + 10 * y + 100 * z + 1000 * array) + 1.0 / 3.0);
      }
    }
  }
  return values;
}

// Hands out views into its own arrays, so it must outlive the write. An index past the last array
// throws from at(). Every request is noted before it is answered, which lets a test check the
// order and number of requests.
class HeldValues : public VtiValues {
 public:
  explicit HeldValues(std::vector<std::vector<double>> arrays) : arrays_(std::move(arrays)) {}
  std::span<const double> values(std::size_t array) override {
    asked.push_back(array);
    return arrays_.at(array);
  }
  std::vector<std::size_t> asked;

 private:
  std::vector<std::vector<double>> arrays_;
};

// The metadata is chosen to be hard to keep: 0.30000000000000004 needs all 17 digits to come back
// as the same double, and the project text holds characters that XML must escape.
VtiImage image_of(std::array<long long, 3> counts, std::vector<std::string> arrays) {
  VtiImage image;
  image.counts = counts;
  image.origin = {-5.0, -4.0, -1.9998};
  image.spacing = {0.1, 0.2, 0.30000000000000004};
  image.texts = {{"project", "/data/a <b> & \"c\""}, {"units", "angstrom"}};
  image.integers = {{"slice count", 20}};
  image.point_arrays = std::move(arrays);
  return image;
}

}  // namespace

TEST(VtiFile, VtkReadsBackEveryArrayAndTheAxesOfANonSquareGrid) {
  TempDir dir;
  // Three different counts, so swapped axes cannot go unnoticed.
  const std::array<long long, 3> counts = {3, 2, 4};
  HeldValues values({telling_values(counts, 0), telling_values(counts, 1)});
  const std::string file = dir.path() + "/volume.vti";
  write_vti_file(file, image_of(counts, {"SURFRHOO", "SURFLAPP"}), values);
  EXPECT_EQ(values.asked, (std::vector<std::size_t>{0, 1})) << "each array once, in order";

  const auto back = read_back_vti(file);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.dimensions, (std::array<long long, 3>{3, 2, 4}));
  EXPECT_EQ(back.origin, (std::array<double, 3>{-5.0, -4.0, -1.9998}));
  EXPECT_EQ(back.spacing, (std::array<double, 3>{0.1, 0.2, 0.30000000000000004}));
  EXPECT_EQ(back.array_order, (std::vector<std::string>{"SURFRHOO", "SURFLAPP"}));
  EXPECT_EQ(back.scalars, "SURFRHOO");
  for (long long a = 0; a < 2; ++a) {
    const auto& array = back.point_arrays.at(a == 0 ? "SURFRHOO" : "SURFLAPP");
    EXPECT_EQ(array.type, "double");
    EXPECT_EQ(array.components, 1);
    // Has to stop the test on failure, as the loops below index up to 3 * 2 * 4 - 1 = 23.
    ASSERT_EQ(array.values.size(), 24u);
    // VTK's point order is x fastest: point (x, y, z) is number x + 3 (y + 2 z).
    for (long long z = 0; z < 4; ++z) {
      for (long long y = 0; y < 2; ++y) {
        for (long long x = 0; x < 3; ++x) {
          EXPECT_EQ(array.values[static_cast<std::size_t>(x + 3 * (y + 2 * z))],
                    static_cast<double>(x + 10 * y + 100 * z + 1000 * a) + 1.0 / 3.0);
        }
      }
    }
  }
  EXPECT_EQ(back.fields.at("project"), (std::vector<std::string>{"/data/a <b> & \"c\""}));
  EXPECT_EQ(back.fields.at("units"), (std::vector<std::string>{"angstrom"}));
  // An integer field is compared as text as well, since the read-back gives every field as
  // strings.
  EXPECT_EQ(back.fields.at("slice count"), (std::vector<std::string>{"20"}));
}

TEST(VtiFile, ExtremeValuesAndArraysOfSeveralBlocksReadBackExactly) {
  TempDir dir;
  // Both zeros, the smallest subnormal, the smallest normal (negated), the largest finite double,
  // the neighbour of 1 and both infinities. There are ten, so the smallest count in the loop below
  // just has room for them.
  std::vector<double> extremes = {0.0, -0.0, 5e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
                                  0.1, -1.0 / 3.0, std::nextafter(1.0, 2.0), INFINITY, -INFINITY};
  // A block holds 256 KiB: 32768 values fill exactly one, 65536 two, and
  // 300000 values make nine full blocks and a part.
  for (const long long count : {10LL, 32768LL, 65536LL, 300000LL}) {
    SCOPED_TRACE(count);
    std::vector<double> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(static_cast<double>(i)) * 1e-3;
    std::copy(extremes.begin(), extremes.end(), values.begin());
    HeldValues held({values});
    const std::string file = dir.path() + "/volume.vti";
    write_vti_file(file, image_of({count, 1, 1}, {"f"}), held, 3);
    const auto back = read_back_vti(file);
    ASSERT_TRUE(back.read);
    const auto& array = back.point_arrays.at("f").values;
    ASSERT_EQ(array.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      ASSERT_EQ(array[i], values[i]) << i;
      // -0.0 == 0.0 holds, so the comparison above would not see a lost sign.
      ASSERT_EQ(std::signbit(array[i]), std::signbit(values[i])) << i;
    }
    // The bytes do not depend on the threads that compress them.
    const std::string bytes = read_file(file);
    write_vti_file(file, image_of({count, 1, 1}, {"f"}), held, 1);
    // Compared inside EXPECT_TRUE so that a difference does not print two whole binary files.
    EXPECT_TRUE(read_file(file) == bytes);
  }
}

TEST(VtiFile, AnArrayOfTheWrongSizeWritesNothing) {
  TempDir dir;
  const std::string file = dir.write("kept.vti", "old content");
  // Array a fits the 24 points and b is one value short, so one good array must not be enough to
  // replace the old file. The directory listing then shows that no partial file stays beside it.
  HeldValues values({telling_values({3, 2, 4}, 0), std::vector<double>(23)});
  EXPECT_EQ(failure_of([&] { write_vti_file(file, image_of({3, 2, 4}, {"a", "b"}), values); }),
            "VTK image data: the array b holds 23 values, not the 24 points of the grid");
  EXPECT_EQ(read_file(file), "old content");
  EXPECT_EQ(nerovix::testing::names_in(dir.path()), (std::vector<std::string>{"kept.vti"}));
}

TEST(VtiFile, BadTargetsFailCleanly) {
  // Noise that does not compress below the size at which the disk is full.
  std::vector<double> noise(4096);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::sin(static_cast<double>(i) * 12.9898) * 43758.5453;
  nerovix::testing::expect_bad_targets_fail_cleanly([&](const std::string& file) {
    HeldValues values({noise});
    write_vti_file(file, image_of({16, 16, 16}, {"noise"}), values);
  });
}
