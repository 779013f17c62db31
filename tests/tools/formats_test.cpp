// Numbers, the structure file and the keyword input of the stand-in.
#include <gtest/gtest.h>

#include <random>

#include "readers/plot_window.h"
#include "base/text_lines.h"
#include "base/failure.h"
#include "setup/map_input.h"
#include "tools/fortran_numbers.h"
#include "tools/keyword_input.h"
#include "tools/structure_file.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using namespace nerovix::standin;

TEST(FortranNumbers, EFormatWithoutScaleFactor) {
  struct Case {
    double value;
    const char* text;
  };
  // The mantissa lies below 1, so 1.0 becomes 0.1E+01. Rounding may carry into the exponent, as
  // 9.9999999999 shows by turning into 0.1E+02. Negative zero loses its sign, and 1e-120, whose
  // exponent does not fit two digits, is written as zero.
  const Case cases[] = {{1.0, "0.10000000E+01"},          {-1.2345678e-5, "-0.12345678E-04"},
                        {0.0, "0.00000000E+00"},          {-0.0, "0.00000000E+00"},
                        {9.9999999999, "0.10000000E+02"}, {123456789.0, "0.12345679E+09"},
                        {1e-120, "0.00000000E+00"},       {0.5, "0.50000000E+00"}};
  for (const auto& c : cases) EXPECT_EQ(fortran_e(c.value), c.text) << c.value;
}

TEST(FortranNumbers, ReadBackToEightDigits) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  // Stays within two-digit exponents, since smaller values would be written as zero and fail the
  // relative check.
  std::uniform_int_distribution<int> exponent(-90, 90);
  for (int i = 0; i < 2000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    for (const std::string& text : {fortran_e(value), scaled_e(value)}) {
      // Splitting first removes the leading blank that scaled_e puts before a positive number.
      const auto back = parse_number(split_fields(text).at(0));
      ASSERT_TRUE(back) << text;
      // Both forms have eight significant digits. Half a unit in the last one is at worst 5e-9 on
      // a mantissa of 0.1, or 5e-8 on one of 1: a relative 5e-8 either way.
      EXPECT_NEAR(*back, value, 5e-8 * std::fabs(value)) << text;
    }
  }
  // A positive number gets a blank where the minus sign would stand, so both texts have the same
  // width.
  EXPECT_EQ(scaled_e(-5.0), "-5.0000000E+00");
  EXPECT_EQ(scaled_e(5.0), " 5.0000000E+00");
}

TEST(StructureFile, ReadsTitleUnitsLatticeAndAtoms) {
  // One input holds the tolerated irregularities together: comments before and inside a section,
  // an empty line, blanks around the title, a carriage return at a line end, indented rows and an
  // exponent.
  const Structure s = parse_structure(
      "# a comment\n\nTITLE  Two atoms, one cell \nUNITS ANGSTROM\r\nLATTICE\n 1 0 0\n 0 2 0\n 0 0 3\nATOMS\n"
      "  8 0 0 0\n# inside\n  1 0.5 -1 2.5E-1\nEND\n",
      "fort.9");
  EXPECT_EQ(s.title, "Two atoms, one cell");
  ASSERT_TRUE(s.lattice);
  // Positions and lattice vectors are kept in bohr, so ångström input is divided by bohr_to_ang.
  EXPECT_DOUBLE_EQ((*s.lattice)[1].y, 2.0 / bohr_to_ang);
  ASSERT_EQ(s.atoms.size(), 2u);
  EXPECT_EQ(s.atoms[1].atomic_number, 1);
  EXPECT_DOUBLE_EQ(s.atoms[1].position.x, 0.5 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(s.atoms[1].position.z, 0.25 / bohr_to_ang);

  // Without a LATTICE section the structure is a molecule. Bohr input must pass through unchanged,
  // hence the exact comparison, and a missing title is simply empty.
  const Structure bohr = parse_structure("UNITS BOHR\nATOMS\n6 1 2 3\nEND\n", "fort.9");
  EXPECT_FALSE(bohr.lattice);
  EXPECT_EQ(bohr.atoms[0].position.y, 2.0);
  EXPECT_EQ(bohr.title, "");
}

TEST(StructureFile, ErrorsNameTheFileAndTheLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Where the file ends too early, the last line present is named. A lattice image counts as the
  // same place: an atom at x = 2 in a cell of edge 2 lies on the one at 0. The binary case gives
  // its length of 9 explicitly, because its text holds a zero byte at which a plain literal would
  // end.
  const Case cases[] = {
      {"UNITS BOHR\nATOMS\n6 0 0 0\n", "/calc/fort.9, line 3: the file ends before the END of the ATOMS section"},
      {"ATOMS\n6 0 0 0\nEND\n", "/calc/fort.9, line 1: UNITS (ANGSTROM or BOHR) must come before any position"},
      {"UNITS NM\n", "/calc/fort.9, line 1: UNITS takes ANGSTROM or BOHR"},
      {"UNITS BOHR\nATOM\n", "/calc/fort.9, line 2: expected TITLE, UNITS, LATTICE or ATOMS, found \"ATOM\""},
      {"UNITS BOHR\nATOMS\n113 0 0 0\nEND\n", "line 3: atomic number \"113\" is not a whole number from 1 to 112"},
      {"UNITS BOHR\nATOMS\nC 0 0 0\nEND\n", "line 3: atomic number \"C\" is not a whole number"},
      {"UNITS BOHR\nATOMS\n6 0 0\nEND\n", "line 3: an atom line holds the atomic number and x y z"},
      {"UNITS BOHR\nATOMS\n6 0 0 1,5\nEND\n", "line 3: atom position: \"1,5\" is not a number"},
      {"UNITS BOHR\nATOMS\n6 0 0 inf\nEND\n", "line 3: atom position: \"inf\" is not a number"},
      {"UNITS BOHR\nLATTICE\n1 0 0\n0 1 0\nATOMS\n", "line 5: a LATTICE row holds three numbers"},
      {"UNITS BOHR\nLATTICE\n1 0 0\n0 1 0\n1 1 0\nATOMS\n6 0 0 0\nEND\n", "line 5: the three lattice vectors span no volume"},
      {"UNITS BOHR\nATOMS\n6 0 0 0\n1 0 0 0.01\nEND\n", "line 4: atom 2 lies on atom 1"},
      {"UNITS BOHR\nLATTICE\n2 0 0\n0 2 0\n0 0 2\nATOMS\n6 0 0 0\n1 2 0 0\nEND\n",
       "line 8: atom 2 lies on atom 1 or one of its lattice images"},
      {"UNITS BOHR\nUNITS BOHR\n", "line 2: UNITS is given twice"},
      {"UNITS BOHR\nATOMS\nEND\n", "/calc/fort.9: lists no atom"},
      {"TITLE x\n", "/calc/fort.9: has no ATOMS section"},
      {std::string("\x01\x02\0binary", 9), "/calc/fort.9: is not a structure text of the stand-in program"},
  };
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { parse_structure(c.text, "/calc/fort.9"); });
    // The expected text need only occur in the message, so the cases that start with the path also
    // check that the file is named.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(KeywordInput, ReadsTheInputsTheSetUpWrites) {
  const KeywordInput topology = parse_keyword_input(trho_input_text(), "stdin");
  EXPECT_TRUE(topology.topology);

  // The set-up side takes the plane points in ångström with two coordinates and one common height;
  // the parser returns three coordinates in bohr, with the height as z. The ranges stay in
  // ångström on both sides.
  MapInput written;
  written.a = {0.0, 0.0};
  written.b = {1.0, 0.0};
  written.c = {0.0, 1.0};
  // A different double from -1.4, which it would become if rounded to 16 digits; the exact
  // comparison of a.z below relies on the text keeping it.
  written.height = -1.4000000000000001;
  written.x_min = -5, written.x_max = 5, written.x_inc = 0.1;
  written.y_min = -4, written.y_max = 3, written.y_inc = 0.25;
  written.maps = {true, false, true, false, false, false, false, false, true, false, false, true};
  // The leading blank and the two UTF-8 bytes of é must come through untouched.
  written.title = " Mg O \xC3\xA9";
  const KeywordInput map = parse_keyword_input(pl2d_input_text(written), "stdin");
  ASSERT_FALSE(map.topology);
  EXPECT_EQ(map.map.a.z, -1.4000000000000001 / bohr_to_ang);
  EXPECT_EQ(map.map.b.x, 1.0 / bohr_to_ang);
  EXPECT_EQ(map.map.c.y, 1.0 / bohr_to_ang);
  EXPECT_EQ(map.map.y_min, -4.0);
  EXPECT_EQ(map.map.y_inc, 0.25);
  EXPECT_EQ(map.map.maps, written.maps);
  EXPECT_EQ(map.map.title, written.title);
  // (5 + 5) / 0.1 + 1 = 101. The step 0.1 has no exact binary form, so plain truncation could lose
  // the last point.
  EXPECT_EQ(axis_points(map.map.x_min, map.map.x_max, map.map.x_inc), 101);
  // (3 + 4) / 0.25 + 1 = 29.
  EXPECT_EQ(axis_points(map.map.y_min, map.map.y_max, map.map.y_inc), 29);
}

TEST(KeywordInput, ErrorsNameTheLine) {
  MapInput written;
  written.b = {1.0, 0.0};
  written.c = {0.0, 1.0};
  written.x_min = -1, written.x_max = 1, written.x_inc = 0.5;
  written.y_min = -1, written.y_max = 1, written.y_inc = 0.5;
  written.title = "t";
  const std::string good = pl2d_input_text(written);
  // Replaces one line of the valid input, counted from 1 as in the messages, and keeps the rest.
  // Each case thus has a single fault, and the line number in its message can be compared
  // directly.
  const auto with_line = [&](std::size_t number, const std::string& text) {
    auto lines = split_lines(good);
    std::string result;
    for (std::size_t i = 0; i < lines.size(); ++i) result += (i + 1 == number ? text : std::string(lines[i])) + "\n";
    return result;
  };
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"TOPO\nTRHO\n-1\n1,0\n", "stdin, line 5: the input ends before \"END\""},
      {"TOPOLOGY\n", "stdin, line 1: expected \"TOPO\""},
      {"TOPO\nPL3D\n", "stdin, line 2: expected the keyword TRHO or PL2D, found \"PL3D\""},
      {"TOPO\nTRHO\n-1\n1,0\nEND\nmore\n", "stdin, line 6: nothing may follow \"END\""},
      {with_line(13, "-1 1"), "line 13: x range (minimum maximum step, Å): expected 3 numbers, found 2"},
      {with_line(14, "-1 1 0"), "line 14: y range (minimum maximum step, Å): the step must be above 0"},
      {with_line(13, "1 -1 0.5"), "line 13: x range (minimum maximum step, Å): the maximum lies below the minimum"},
      {with_line(13, "0 1 1e-9"), "line 13: x range (minimum maximum step, Å): more than 10001 points"},
      {with_line(15, "1,0,1"), "line 15: the twelve map switches: expected 12 numbers, found 3"},
      {with_line(15, "1,0,1,0,0,0,0,0,0,0,0,2"), "line 15: the map switches are 0 or 1"},
      {with_line(5, "1"), "line 5: the kind of plane point B: the stand-in knows only 0"},
      {with_line(8, "3.0 0.0 0.0"), "line 8: the plane points A, B and C lie on one line"},
      {with_line(6, "1.0 x 0.0"), "line 6: plane point B (x y z, bohr): \"x\" is not a number"},
      {with_line(21, "ENDE"), "line 21: expected \"END\""},
  };
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { parse_keyword_input(c.text, "stdin"); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}
