/*
 * Checks how the map window is put together from the outputs of two slices: slice000 supplies the
 * title, the x and y ranges and the lower height, slice100 only the upper height. Some tests write
 * directories and construct Dimensoes from their parent; others pass the texts straight to
 * plot_window_from_texts, which keeps odd layouts short. Plane heights are read in bohr and stored
 * in angstrom, rounded to five decimals. The failure tests cover broken texts, absent outputs and
 * directories that cannot be listed.
 */
#include "readers/plot_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/failure.h"
#include "support/temp_dir.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::TempDir;

namespace {

// The reader finds the block by "ATOMS A,B,C" and then counts lines: the height is field 3 of the
// second line after the marker, the x line is the fourth and the y line the fifth. Adding or
// dropping a line here shifts all three.
std::string window_block(const std::string& z, const std::string& x_line, const std::string& y_line) {
  return " COORD.,AT. N., CELL OF ATOMS A,B,C : 0.000E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      1.890E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      0.000E+00  1.890E+00 " + z + "      0      0     0     0\n"
         " ORIGIN AT ( AU; SYSTEM REF. FRAME) : 0.000E+00  0.000E+00 " + z + "\n" +
         x_line + "\n" + y_line + "\n"
         " \n";
}

// The minimum touches the colon, so the line splits into 9 fields and field 7 is ":-5.000E+00".
const std::string x_range = " X AXIS RANGES AND INCREMENTS (ANG) :-5.000E+00  5.000E+00  1.000E-01";
const std::string y_range = " Y AXIS RANGES AND INCREMENTS (ANG) :-4.000E+00  4.000E+00  8.000E-02";

// The title has to be the third line after STARTING; the date and the blank line fill the two
// places between.
std::string slice_output(const std::string& title, const std::string& z) {
  return " PROPERTIES\n *** STARTING\n date\n\n" + title + "\n"
         " DIRECT LATTICE VECTORS COMPONENTS (BOHR)\n  1 0 0\n  0 1 0\n  0 0 1\n" +
         window_block(z, x_range, y_range) + " END\n";
}

}  // namespace

TEST(Dimensoes, ReadsTheWindowOfSlice000AndTheHeightOfSlice100) {
  TempDir dir;
  dir.write("slice000/pl2d.out", slice_output("  MgO  ", "-3.779E+00"));
  dir.write("slice100/pl2d.out", slice_output("MgO", "3.779E+00"));
  const Dimensoes d(dir.path());
  // The blanks around the title are kept.
  EXPECT_EQ(d.name.get("t"), "  MgO  ");
  EXPECT_EQ(d.xmi, -5.0);
  EXPECT_EQ(d.xma, 5.0);
  EXPECT_EQ(d.x_inc, 0.1);
  EXPECT_EQ(d.ymi, -4.0);
  EXPECT_EQ(d.yma, 4.0);
  EXPECT_EQ(d.y_inc, 0.08);
  // -3.779 bohr times bohr_to_ang, rounded to five decimals.
  EXPECT_EQ(d.zmi, -1.99976);
  EXPECT_EQ(d.zma, 1.99976);
  // The plain difference of the range as read, 5 - (-5), with no unit conversion.
  EXPECT_EQ(d.dim_x_bohr, 10.0);
  EXPECT_EQ(d.dim_y_bohr, 8.0);
  // Written as a subtraction so that it has the same floating-point rounding as the computed
  // value.
  EXPECT_EQ(d.delta_z, 1.99976 - -1.99976);
}

// The value is scaled by 100000 first and the product is rounded, with ties going to the even
// neighbour. Rounding the decimal digits another way could change the last place of a height.
TEST(Dimensoes, RoundsHeightsToFiveDecimalsAfterMultiplying) {
  EXPECT_EQ(round_to_5_decimals(5.0 * bohr_to_ang), 2.64589);
  EXPECT_EQ(round_to_5_decimals(-5.0 * bohr_to_ang), -2.64589);
  EXPECT_EQ(round_to_5_decimals(0.000005), 0.0);   // 0.5 goes to the even 0
  EXPECT_EQ(round_to_5_decimals(0.000015), 0.00002);  // 1.5 goes to 2
}

TEST(Dimensoes, ColonRuleForNineAndTenFields) {
  // Only the x line of slice000 varies; slice100 is always valid, so a failure comes from the line
  // under test.
  const auto window_of = [](const std::string& x_line) {
    return plot_window_from_texts({" x\n" + window_block("0.0", x_line, y_range)}, {window_block("1.0", x_range, y_range)});
  };
  // 9 fields: the minimum sticks to the colon.
  EXPECT_EQ(window_of(" X AXIS RANGES AND INCREMENTS (ANG) :-4.0 4.0 0.5").xmi, -4.0);
  // A colon inside the 7th field is removed too: 1:5 reads 15.
  EXPECT_EQ(window_of(" X AXIS RANGES AND INCREMENTS (ANG) 1:5 20.0 0.5").xmi, 15.0);
  // 10 fields: the 8th, 9th and 10th.
  const Dimensoes ten = window_of(" X AXIS RANGES AND INCREMENTS (ANG) : 2.0 6.0 0.25");
  EXPECT_EQ(ten.xmi, 2.0);
  EXPECT_EQ(ten.xma, 6.0);
  EXPECT_EQ(ten.x_inc, 0.25);
  // 10 fields with a colon in the 8th: no number.
  EXPECT_NE(failure_of([&] { window_of(" X AXIS RANGES AND INCREMENTS (ANG) : :2.0 6.0 0.25"); })
                .find("field 8 (x minimum) is \":2.0\", not a number"),
            std::string::npos);
}

TEST(Dimensoes, MarkerPasses) {
  // A title line that holds "(BOHR)": the three lines after it are lattice
  // rows, and the third of them is tested for the window marker.
  const std::string tricky = " STARTING\n a\n b\nTITLE (BOHR)\n r1\n r2\n" + window_block("2.0", x_range, y_range);
  const Dimensoes d = plot_window_from_texts({tricky}, {window_block("4.0", x_range, y_range)});
  EXPECT_EQ(d.name.get("t"), "TITLE (BOHR)");
  EXPECT_EQ(d.zmi, round_to_5_decimals(2.0 * bohr_to_ang));

  // STARTING with exactly two lines after it: the empty title.
  EXPECT_EQ(plot_window_from_texts({window_block("0.0", x_range, y_range) + " STARTING\n a\n b"},
                                   {window_block("0.0", x_range, y_range)})
                .name.get("t"),
            "");

  // Two blocks: the second wins; two outputs: title from one, window from the other.
  const Dimensoes two = plot_window_from_texts(
      {" STARTING\n\n\nFIRST\n", window_block("1.0", x_range, y_range) +
                                     window_block("3.0", " X AXIS RANGES AND INCREMENTS (ANG) :-1.0 1.0 0.5", y_range)},
      {window_block("1.0", x_range, y_range), window_block("6.0", x_range, y_range)});
  // Title and window are searched across all outputs of a slice, so they need not be in the same
  // one.
  EXPECT_EQ(two.name.get("t"), "FIRST");
  // The -1.0 stands only in the second block of slice000; the first block and both slice100 blocks
  // have -5.0.
  EXPECT_EQ(two.xmi, -1.0);
  EXPECT_EQ(two.zmi, round_to_5_decimals(3.0 * bohr_to_ang));
  // For slice100 as well the later window wins, 6.0 over 1.0, although it is in another output.
  EXPECT_EQ(two.zma, round_to_5_decimals(6.0 * bohr_to_ang));

  // No title at all: the name stays unset, which is no failure here.
  EXPECT_FALSE(plot_window_from_texts({window_block("0.0", x_range, y_range)}, {window_block("0.0", x_range, y_range)})
                   .name.is_set());
}

TEST(Dimensoes, Failures) {
  const std::string good100 = window_block("1.0", x_range, y_range);
  const struct {
    std::string slice000, slice100, expected;
  } cases[] = {
      {" nothing here\n", good100, "slice000: no output (*.out) holds the plot window"},
      {window_block("1.0", x_range, y_range), " nothing\n", "slice100: no output (*.out) holds the plot window"},
      {" STARTING\n one\n", good100, "line 2: the file ends before the run title"},
      {" x ATOMS A,B,C\n skip\n 1 2 3\n origin\n" + x_range + "\n", good100, "the file ends before the y line"},
      {" x ATOMS A,B,C\n skip\n 1.0 2.0\n", good100, "line 3: the z line of the plot window has fewer than 3 fields"},
      {" x ATOMS A,B,C\n skip\n 1 2 abc\n o\n" + x_range + "\n" + y_range + "\n", good100,
       "line 3: field 3 (plane height in bohr) is \"abc\", not a number"},
      {" x ATOMS A,B,C\n skip\n 1 2 3\n o\n X AXIS :-1 1\n" + y_range + "\n", good100,
       "line 5: the x line of the plot window has fewer than 9 fields"},
      {window_block("1.0", x_range, y_range), " ATOMS A,B,C\n skip\n", "the file ends before the z line"},
  };
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { plot_window_from_texts({c.slice000}, {c.slice100}); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

TEST(Dimensoes, MissingOutputsNameTheDirectory) {
  TempDir dir;
  // Neither directory exists yet, and slice000 is the one reported.
  EXPECT_NE(failure_of([&] { Dimensoes(dir.path()); }).find(dir.path() + "/slice000: holds no output"),
            std::string::npos);
  dir.write("slice000/pl2d.out", slice_output("t", "1.0"));
  dir.write("slice000/.hidden.out", "junk");
  // Creates slice100 without any .out file, which gives the same message as a directory that does
  // not exist.
  dir.write("slice100/notes.txt", "");
  EXPECT_NE(failure_of([&] { Dimensoes(dir.path()); }).find(dir.path() + "/slice100: holds no output"),
            std::string::npos);
  // An empty base path still gets the slash, so the message starts with "/slice000"; this expects
  // no such directory at the root of the test machine.
  EXPECT_EQ(failure_of([&] { Dimensoes(""); }).find("/slice000: holds no output"), 0u);
}

// A directory that exists but cannot be listed is not an empty one: here
// each of the three directories read is a plain file instead.
TEST(Dimensoes, ADirectoryThatCannotBeListedSaysWhy) {
  for (const std::string directory : {"slice000", "slice100", "trho"}) {
    SCOPED_TRACE(directory);
    TempDir dir;
    dir.write("slice000/pl2d.out", slice_output("t", "1.0"));
    dir.write("slice100/pl2d.out", slice_output("t", "1.0"));
    // The directory has to go before a plain file can take its name; for trho there is nothing to
    // remove.
    std::filesystem::remove_all(dir.path() + "/" + directory);
    dir.write(directory, "a file");
    // Dimensoes reads only the two slice directories, so trho is listed through files_ending_in
    // directly.
    const std::string message = directory == "trho"
                                    ? failure_of([&] { files_ending_in(dir.path() + "/trho", ".out"); })
                                    : failure_of([&] { Dimensoes(dir.path()); });
    // The ending is the system's own error text, so the whole message matches only where the
    // platform words it this way.
    EXPECT_EQ(message, dir.path() + "/" + directory + ": cannot be read as a directory: Not a directory");
  }
}

TEST(Dimensoes, ReadsTheOutputsOfAMapRun) {
  TempDir dir;
  const std::string fixtures = NEROVIX_SOURCE_DIR "/tests/fixtures/";
  dir.write("slice000/pl2d.out", nerovix::testing::read_file(fixtures + "pl2d_slice000.out"));
  dir.write("slice100/pl2d.out", nerovix::testing::read_file(fixtures + "pl2d_slice100.out"));
  const Dimensoes d(dir.path());
  EXPECT_EQ(d.name.get("t"), " MgO");
  EXPECT_EQ(d.xmi, -5.0);
  EXPECT_EQ(d.yma, 5.0);
  EXPECT_EQ(d.y_inc, 0.1);
  EXPECT_EQ(d.zmi, round_to_5_decimals(-3.779 * bohr_to_ang));
  EXPECT_EQ(d.zma, round_to_5_decimals(3.779 * bohr_to_ang));
  // The literal checks the height independently of round_to_5_decimals, which the two lines above
  // also use for their expected values.
  EXPECT_EQ(d.zmi, -1.99976);
}
