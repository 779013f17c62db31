/*
 * Checks the XSF writer from two sides: what an outside reader gets back from a written file, and
 * the exact lines of the text itself. The tests share one builder that wraps given values, counts
 * and a structure kind into a complete volume, which is then written into a temporary directory or
 * turned into text in memory. The last two tests cover refusals, where a volume must not be
 * written or the target path is bad.
 */
#include "formats/xsf_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "base/text_lines.h"
#include "support/bad_targets.h"
#include "support/failure_of.h"
#include "support/telling_values.h"
#include "support/temp_dir.h"
#include "support/xsf_read_back.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_back_xsf;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;
using nerovix::testing::expect_same_values;
using nerovix::testing::extreme_values;
using nerovix::testing::telling_values;
using nerovix::testing::xsf_grid_header;

namespace {

// Sizes are not checked here: values and counts go in as given, so a caller can build a volume
// whose counts disagree with its values. Origin and spans differ from axis to axis, so a mix-up
// between axes changes the result.
XsfVolume volume_of(const std::vector<double>& values, std::array<long long, 3> counts, XsfStructure structure) {
  XsfVolume xsf;
  xsf.comment = "first";
  xsf.grid_name = "SURFRHOO";
  xsf.structure = structure;
  xsf.primitive_vectors = {Point3{2.9787, 0.0, 0.0}, Point3{0.0, 2.9787, 0.0}, Point3{0.1, 0.2, 4.2120000000000001}};
  xsf.atoms = {{12, {0.0, 0.0, 0.0}}, {8, {1.48935, -1.48935, 2.106}}, {1, {-1.0e-9, 7.5, -0.0}}};
  xsf.origin = {-5.0, -4.0, -2.0};
  xsf.counts = counts;
  xsf.spans = {Point3{0.2, 0.0, 0.0}, Point3{0.0, 0.1, 0.0}, Point3{0.0, 0.0, 1.2000000000000002}};
  xsf.values = values;
  return xsf;
}

}  // namespace

TEST(XsfFile, AseReadsBackEveryValueAndTheStructureOfEachKind) {
  // Periodicity falls away from the last axis first: three periodic axes for a crystal, then two,
  // one and none.
  const struct {
    XsfStructure structure;
    std::array<bool, 3> pbc;
  } cases[] = {{XsfStructure::crystal, {true, true, true}},
               {XsfStructure::slab, {true, true, false}},
               {XsfStructure::polymer, {true, false, false}},
               {XsfStructure::molecule, {false, false, false}}};
  TempDir dir;
  // Three points along x, two along y, four along z: a swap of axes shows.
  const auto values = telling_values(3, 2, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.structure));
    const XsfVolume xsf = volume_of(values, {3, 2, 4}, c.structure);
    const std::string file = dir.path() + "/volume.xsf";
    write_xsf_file(file, xsf);
    const auto back = read_back_xsf(file);
    // The shape must hold before the loops below index into the data, so these two checks end the
    // test instead of letting it continue.
    ASSERT_TRUE(back.read);
    ASSERT_EQ(back.shape, (std::vector<long long>{3, 2, 4}));
    for (long long x = 0; x < 3; ++x) {
      for (long long y = 0; y < 2; ++y) {
        for (long long z = 0; z < 4; ++z) {
          // The data read back runs fastest along z. For x=2, y=1, z=3 the index is (2*2+1)*4+3 =
          // 23, the last of 24, and the value is 2+10+300+1/3. The third fills the whole mantissa,
          // so a number written with too few digits fails the exact comparison.
          EXPECT_EQ(back.data[static_cast<std::size_t>((x * 2 + y) * 4 + z)],
                    static_cast<double>(x + 10 * y + 100 * z) + 1.0 / 3.0)
              << x << " " << y << " " << z;
        }
      }
    }
    EXPECT_EQ(back.pbc, c.pbc);
    EXPECT_EQ(back.numbers, (std::vector<long long>{12, 8, 1}));
    ASSERT_EQ(back.positions.size(), 3u);
    EXPECT_EQ(back.positions[1], (std::array<double, 3>{1.48935, -1.48935, 2.106}));
    EXPECT_EQ(back.positions[2], (std::array<double, 3>{-1.0e-9, 7.5, -0.0}));
    // A molecule's text carries no lattice vectors, so there is no cell to compare.
    if (c.structure != XsfStructure::molecule) {
      EXPECT_EQ(back.cell[2], (std::array<double, 3>{0.1, 0.2, 4.2120000000000001}));
      EXPECT_EQ(back.cell[0], (std::array<double, 3>{2.9787, 0.0, 0.0}));
    }
    // Grid name, origin and spans are checked in the file's own text, separately from the data
    // read back above.
    const auto header = xsf_grid_header(read_file(file));
    EXPECT_EQ(header.name, "SURFRHOO");
    EXPECT_EQ(header.counts, (std::array<long long, 3>{3, 2, 4}));
    EXPECT_EQ(header.origin, (std::array<double, 3>{-5.0, -4.0, -2.0}));
    EXPECT_EQ(header.spans[2], (std::array<double, 3>{0.0, 0.0, 1.2000000000000002}));
  }
}

TEST(XsfFile, ExtremeValuesReadBackExactly) {
  TempDir dir;
  const std::vector<double> values = extreme_values();
  const std::string file = dir.path() + "/extremes.xsf";
  // The counts multiply to 10, so extreme_values() has to supply exactly ten numbers; any other
  // number would be refused.
  write_xsf_file(file, volume_of(values, {10, 1, 1}, XsfStructure::crystal));
  const auto back = read_back_xsf(file);
  ASSERT_TRUE(back.read);
  expect_same_values(back.data, values);
}

TEST(XsfFile, TheLinesAsTheFormatLaysThemOut) {
  const auto values = telling_values(2, 2, 2);
  XsfVolume xsf = volume_of(values, {2, 2, 2}, XsfStructure::slab);
  // A line break inside the comment would spill the rest onto a line of its own, so it comes out
  // as "?". The space in the grid name becomes "_" in both places where the name appears.
  xsf.comment = "project /data/two\nlines";
  xsf.grid_name = "a b";
  xsf.atoms.resize(1);
  // The split lines are string views, so the text stays in a named variable for as long as they
  // are used.
  const std::string text = xsf_text(xsf);
  const auto lines = split_lines(text);
  // Numbers take the shortest form that reads back as the same double: 4.2120000000000001 becomes
  // 4.212, while 1.2000000000000002 keeps its digits. Each value line is one row along x, with y
  // advancing next and z last.
  const std::vector<std::string_view> expected = {"# project /data/two?lines",
                                                  "SLAB",
                                                  "PRIMVEC",
                                                  " 2.9787 0.0 0.0",
                                                  " 0.0 2.9787 0.0",
                                                  " 0.1 0.2 4.212",
                                                  "PRIMCOORD",
                                                  "1 1",
                                                  "12 0.0 0.0 0.0",
                                                  "BEGIN_BLOCK_DATAGRID_3D",
                                                  "a_b",
                                                  "BEGIN_DATAGRID_3D_a_b",
                                                  "2 2 2",
                                                  " -5.0 -4.0 -2.0",
                                                  " 0.2 0.0 0.0",
                                                  " 0.0 0.1 0.0",
                                                  " 0.0 0.0 1.2000000000000002",
                                                  " 0.3333333333333333 1.3333333333333333",
                                                  " 10.333333333333334 11.333333333333334",
                                                  " 100.33333333333333 101.33333333333333",
                                                  " 110.33333333333333 111.33333333333333",
                                                  "END_DATAGRID_3D",
                                                  "END_BLOCK_DATAGRID_3D"};
  EXPECT_EQ(lines, expected);
  // Only the structure kind changes: the lattice vectors and the atom count line disappear, and
  // the single atom directly follows "ATOMS".
  xsf.structure = XsfStructure::molecule;
  const std::string molecule_text = xsf_text(xsf);
  const auto molecule = split_lines(molecule_text);
  ASSERT_GE(molecule.size(), 4u);
  EXPECT_EQ(molecule[1], "ATOMS");
  EXPECT_EQ(molecule[2], "12 0.0 0.0 0.0");
  EXPECT_EQ(molecule[3], "BEGIN_BLOCK_DATAGRID_3D");
}

TEST(XsfFile, AValueCountThatDoesNotFitTheCountsWritesNothing) {
  TempDir dir;
  const auto values = telling_values(3, 2, 4);
  const std::string file = dir.write("kept.xsf", "old content");
  // The counts ask for 30 points and for none, against 24 values.
  for (const auto counts : {std::array<long long, 3>{3, 2, 5}, std::array<long long, 3>{0, 2, 4}}) {
    const std::string message =
        failure_of([&] { write_xsf_file(file, volume_of(values, counts, XsfStructure::crystal)); });
    EXPECT_NE(message.find("cannot hold 24 values"), std::string::npos) << message;
  }
  EXPECT_EQ(read_file(file), "old content");
  // No second file, such as a partly written one, may remain beside the old one.
  EXPECT_EQ(nerovix::testing::names_in(dir.path()), (std::vector<std::string>{"kept.xsf"}));
}

TEST(XsfFile, BadTargetsFailCleanly) {
  const auto values = telling_values(20, 20, 10);  // about 80 kB of text
  const XsfVolume xsf = volume_of(values, {20, 20, 10}, XsfStructure::crystal);
  nerovix::testing::expect_bad_targets_fail_cleanly([&](const std::string& file) { write_xsf_file(file, xsf); });
}
