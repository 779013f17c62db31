#include "readers/critical_point_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/failure.h"
#include "support/temp_dir.h"
#include "support/topology_output.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::TestBcp;
using nerovix::testing::TopologyOutput;

namespace {

const std::string summary_header =
    " ********** C R I T I C A L  P O I N T S  F O U N D **********\n\n  CP  X  Y  Z  TYPE\n ----\n\n\n";

// The summary section with the given lines after the five skipped ones.
CriticalPointList read_section(const std::string& lines) {
  return read_critical_point_list(" CP TYPE                        :  (3,-1)\n" + summary_header + lines, "t");
}

std::string row(int n, const std::string& signature, const std::string& xyz) {
  return "  " + std::to_string(n) + "  " + xyz + "  " + signature + "  1.0E-02  4.0E-02\n";
}

}  // namespace

TEST(CriticalPointList, ReadsTheFixture) {
  const auto list = read_critical_point_list(
      nerovix::testing::read_file(NEROVIX_SOURCE_DIR "/tests/fixtures/trho.out"), "trho.out");
  const std::vector<std::string> xyz = {"x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM"};
  EXPECT_EQ(list.bcp.column_names(), xyz);
  EXPECT_EQ(list.bcp.labels(), (std::vector<long long>{1, 2, 3, 4}));
  EXPECT_EQ(list.bcp.numbers("x_ANGSTROM"), (NumberColumn{0.74468, 0.0, 1.48937, 0.74468}));
  EXPECT_EQ(list.bcp.numbers("z_ANGSTROM"), (NumberColumn{0.0, 1.05317, 1.05317, 2.10634}));
  EXPECT_EQ(list.rcp.labels(), (std::vector<long long>{1}));
  EXPECT_EQ(list.rcp.numbers("y_ANGSTROM"), (NumberColumn{0.74468}));
  EXPECT_EQ(list.ccp.column_names(), xyz);
  EXPECT_EQ(list.ccp.numbers("x_ANGSTROM"), (NumberColumn{1.48937}));
  ASSERT_EQ(list.pairs.size(), 4u);
  EXPECT_EQ(list.pairs[0].elem1, "MG-1");
  EXPECT_EQ(list.pairs[0].elem2, "O-2");
  EXPECT_EQ(list.pairs[2].elem1, "MG-3");
  EXPECT_EQ(list.pairs[3].elem2, "O-4");
  // The BCP rows and pair lines of the fixture, counted from 1.
  EXPECT_EQ(list.bcp_lines, (std::vector<std::size_t>{145, 149, 153, 157}));
  EXPECT_EQ(list.pairs[1].elem1_line, 151u);
  EXPECT_EQ(list.pairs[1].elem2_line, 152u);
}

TEST(CriticalPointList, KindsWithoutPointsAreEmptyTablesWithoutColumns) {
  const auto list = read_section(row(1, "(3,-3)", "0.0 0.0 0.0") + row(2, "(3,-1)", "1.0 2.0 3.0") +
                                 " x\n ATOM C 1\n ATOM O 2\n");
  EXPECT_EQ(list.bcp.row_count(), 1u);
  EXPECT_TRUE(list.rcp.empty());
  EXPECT_TRUE(list.rcp.columns().empty());
  EXPECT_TRUE(list.ccp.empty());
  EXPECT_TRUE(list.ccp.columns().empty());
}

TEST(CriticalPointList, TheSignatureCountEndsTheReading) {
  struct Case {
    const char* name;
    std::string lines;
    NumberColumn rcp_x;
  };
  const std::string equal1 = row(1, "(3,+1)", "1.0 0.0 0.0");
  const std::string attached = row(2, "(3,+1)x", "2.0 0.0 0.0");  // a row, but no count
  const std::string equal3 = row(3, "(3,+1)", "3.0 0.0 0.0");
  const Case cases[] = {
      {"all fields equal a signature", equal1 + equal3, {1.0, 3.0}},
      // T = 2, so the third row is not read.
      {"a signature with characters attached", equal1 + attached + equal3, {1.0, 2.0}},
      // The five-field line adds one to T but is not a row.
      {"a line of five fields", " a b c d (3,-3)\n" + equal1 + attached + equal3, {1.0, 2.0, 3.0}},
      // A block header line has four fields: counted, never a row.
      {"a block header line", " CP TYPE                        :  (3,-1)\n" + equal1 + attached + equal3,
       {1.0, 2.0, 3.0}},
      // Attractor rows count towards T and are rows of no table.
      {"attractors", row(1, "(3,-3)", "9.0 0.0 0.0") + equal1 + attached + equal3, {1.0, 2.0}},
      // T = 3 but the file ends after two rows: the rows read so far stay.
      {"the file ends before T rows", " a b c d (3,+1)\n" + equal1 + attached, {1.0, 2.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = read_section(c.lines);
    ASSERT_FALSE(list.rcp.empty());
    EXPECT_EQ(list.rcp.numbers("x_ANGSTROM"), c.rcp_x);
    EXPECT_EQ(list.rcp.labels().back(), static_cast<long long>(c.rcp_x.size()));
  }
}

TEST(CriticalPointList, PairLinesAreNotRowsAndLabelsKeepTheirLength) {
  // The pair lines hold more than five fields, but the two lines after the
  // skipped one are never examined as rows.
  const auto list = read_section(row(1, "(3,-1)", "1.0 2.0 3.0") + " PATH\n ATOM SI 12 0 0 0 (3,+3)\n" +
                                 " ATOM SI 123 0 0 0\n" + row(2, "(3,+3)", "4.0 5.0 6.0"));
  ASSERT_EQ(list.pairs.size(), 1u);
  EXPECT_EQ(list.pairs[0].elem1, "SI-12");
  EXPECT_EQ(list.pairs[0].elem2, "SI-123");
  // T = 3: the row, the field in the pair line and the CCP row.
  EXPECT_EQ(list.ccp.numbers("z_ANGSTROM"), (NumberColumn{6.0}));
}

TEST(CriticalPointList, ARowOfTwoKindsGoesIntoBothTables) {
  const auto list = read_section("  1  1.0 2.0 3.0  (3,+1) (3,+3)\n" + row(2, "(3,+1)", "4.0 5.0 6.0"));
  EXPECT_EQ(list.rcp.numbers("x_ANGSTROM"), (NumberColumn{1.0, 4.0}));
  EXPECT_EQ(list.ccp.numbers("x_ANGSTROM"), (NumberColumn{1.0}));
}

TEST(CriticalPointList, FailuresNameTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  TopologyOutput one_bcp;
  one_bcp.bcp(TestBcp{});
  const std::string good = one_bcp.text();
  const std::string header_line = " ********** C R I T I C A L  P O I N T S  F O U N D **********\n";
  const Case cases[] = {
      {"no summary header", " nothing\n", "t: no line holds the critical point summary header"},
      {"ends within the five skipped lines", " x\n" + header_line + "\n\n\n",
       "t, line 5: the file ends within the 5 lines after the critical point summary header at line 2"},
      {"coordinate not a number", " x\n" + summary_header + "  1  1.0 2,0 3.0  (3,+1)  0.1\n",
       "t, line 8: the 3rd field (y in angstrom) is \"2,0\", not a number"},
      {"ends after a BCP row", " x\n" + summary_header + "  1  1.0 2.0 3.0  (3,-1)  0.1\n PATH\n ATOM C 1\n",
       "t, line 10: the file ends within the three lines after the bond critical point row at line 8"},
      {"a pair line of two fields", " x\n" + summary_header + "  1  1.0 2.0 3.0  (3,-1)  0.1\n PATH\n ATOM C 1\n ATOM O\n",
       "t, line 11: an atom pair line needs 3 fields (..., element, atom number), it has 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = failure_of([&] { read_critical_point_list(c.text, "t"); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
  EXPECT_EQ(failure_of([&] { read_critical_point_list(good, "t"); }), "no failure");
}
