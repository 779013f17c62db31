/*
 * Checks how read_atom_tables turns the text of a topology output into two tables, one of all
 * atoms of the primitive cell and one of those marked as in the unit cell. The tests read the
 * fixture or build small texts from count_line, header and atom_line or with TopologyOutput, and
 * compare the numbers exactly. Damaged texts go through failure_of, and a part of the message is
 * compared. The line numbers expected there follow from how the pieces are joined, so a change to
 * the line ends of the helpers shifts them.
 */
#include "readers/atom_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "readers/plot_window.h"
#include "base/failure.h"
#include "support/temp_dir.h"
#include "support/topology_output.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::TestAtom;
using nerovix::testing::TopologyOutput;

namespace {

std::string fixture() { return nerovix::testing::read_file(NEROVIX_SOURCE_DIR "/tests/fixtures/trho.out"); }

const std::string header = " ATOM  SHEL    X(AU)     Y(AU)     Z(AU)\n -----\n";

// The count is the 6th field, and more words follow it, so it cannot be found as the last field of
// the line.
std::string count_line(int n) { return " N. OF ATOMS PER CELL         " + std::to_string(n) + "  COULOMB OVERLAP\n"; }

// The element is the 1st field and x the 4th, with y and z fixed at 0. Both are passed as texts,
// so a test can give forms such as 201.0 or C.
std::string atom_line(const std::string& element, const std::string& x) {
  return "  " + element + "  XX   4  " + x + "  0.0  0.0\n";
}

}  // namespace

TEST(AtomTable, ReadsTheFixtureIntoBothTables) {
  const AtomTables t = read_atom_tables(fixture(), "trho.out");
  EXPECT_EQ(t.primitive.column_names(), (std::vector<std::string>{"ELEMENT", "x_BOHR", "y_BOHR", "z_BOHR", "TRUE",
                                                                   "x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM"}));
  EXPECT_EQ(t.primitive.labels(), (std::vector<long long>{1, 2, 3, 4}));
  EXPECT_EQ(t.primitive.numbers("ELEMENT"), (NumberColumn{12, 8, 12, 8}));
  EXPECT_EQ(t.primitive.numbers("x_BOHR"), (NumberColumn{0.0, 2.8145, 2.8145, 0.0}));
  EXPECT_EQ(t.primitive.numbers("z_BOHR"), (NumberColumn{0.0, 0.0, 3.9804, 3.9804}));
  // Atom 3 is the one not marked as in the unit cell: it stays in the primitive table with 0 and
  // is left out of true_atoms.
  EXPECT_EQ(t.primitive.numbers("TRUE"), (NumberColumn{1, 1, 0, 1}));
  EXPECT_EQ(t.primitive.numbers("y_ANGSTROM")[1], 2.8145 * bohr_to_ang);
  EXPECT_EQ(t.primitive.numbers("z_ANGSTROM")[2], 3.9804 * bohr_to_ang);

  EXPECT_EQ(t.true_atoms.column_names(), (std::vector<std::string>{"ELEMENT", "x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM"}));
  EXPECT_EQ(t.true_atoms.labels(), (std::vector<long long>{1, 2, 4}));
  EXPECT_EQ(t.true_atoms.numbers("ELEMENT"), (NumberColumn{12, 8, 8}));
  // Index 2 is the third row, which is atom 4: the rows close up behind the atom left out, but the
  // labels keep the numbers of the primitive cell.
  EXPECT_EQ(t.true_atoms.numbers("z_ANGSTROM")[2], 3.9804 * bohr_to_ang);
}

TEST(AtomTable, ElementsAbove200AreReducedBy200) {
  const std::string text = count_line(4) + header + atom_line("206", "0") + atom_line("200", "0") +
                           atom_line("201.0", "0") + atom_line("8", "0");
  // Only numbers above 200 lose 200: 206 becomes 6 and 201.0 becomes 1, while 200 itself stays.
  EXPECT_EQ(read_atom_tables(text, "t").primitive.numbers("ELEMENT"), (NumberColumn{6, 200, 1.0, 8}));
}

TEST(AtomTable, OneBohrIsBohrToAngAngstrom) {
  const std::string text = count_line(1) + header + atom_line("6", "1.0");
  // Compared with the literal, not with bohr_to_ang, so a changed constant shows here; the fixture
  // test would follow the constant and still pass.
  EXPECT_EQ(read_atom_tables(text, "t").primitive.numbers("x_ANGSTROM")[0], 0.5291772083);
}

TEST(AtomTable, UnitCellNumberComesFromThe5thOrThe6thField) {
  TopologyOutput output;
  for (int k = 0; k < 6; ++k) output.atom({"6", "0.0", "0.0", "0.0"});
  // Both forms of the line stand in one text, so the field has to be chosen for each line and not
  // once for the file.
  output.in_unit_cell(2, /*two_letter_symbol=*/false).in_unit_cell(5, /*two_letter_symbol=*/true);
  const AtomTables t = read_atom_tables(output.text(), "t");
  EXPECT_EQ(t.primitive.numbers("TRUE"), (NumberColumn{0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(t.true_atoms.labels(), (std::vector<long long>{2, 5}));
}

TEST(AtomTable, RepeatedAndUnknownUnitCellNumbersAreHarmless) {
  // Atom 2 is named twice and must not get a second row; 0 and 9 lie outside 1 to 3 and are passed
  // over. The lines stand before the count line, so these numbers are met before the atom count.
  const std::string text = " ATOM ON SITE MG    2 IS IN THE UNIT CELL\n ATOM ON SITE MG    2 IS IN THE UNIT CELL\n"
                           " ATOM ON SITE MG    0 IS IN THE UNIT CELL\n ATOM ON SITE MG    9 IS IN THE UNIT CELL\n" +
                           count_line(3) + header + atom_line("6", "1") + atom_line("6", "2") + atom_line("6", "3");
  const AtomTables t = read_atom_tables(text, "t");
  EXPECT_EQ(t.primitive.numbers("TRUE"), (NumberColumn{0, 1, 0}));
  EXPECT_EQ(t.true_atoms.labels(), (std::vector<long long>{2}));
}

TEST(AtomTable, TheLastCountAndTheLastBlockWin) {
  // Count lines on either side of the block: all are read before the block.
  std::string first_block = header;
  std::string second_block = header;
  // x runs from 1 to 12 in the first block and from 101 to 112 in the second, so a value tells
  // which block it came from.
  for (int k = 1; k <= 12; ++k) {
    first_block += atom_line("6", std::to_string(k));
    second_block += atom_line("8", std::to_string(100 + k));
  }
  // With the first count, 8, the table would end at row 8 and atom 12 would lie outside it.
  const std::string text = count_line(8) + first_block + second_block + count_line(12) +
                           " ATOM ON SITE MG   12 IS IN THE UNIT CELL\n";
  const AtomTables t = read_atom_tables(text, "t");
  // Stops the test on a wrong row count, because index 11 below needs 12 rows.
  ASSERT_EQ(t.primitive.row_count(), 12u);
  EXPECT_EQ(t.primitive.numbers("ELEMENT")[0], 8);
  EXPECT_EQ(t.primitive.numbers("x_BOHR")[11], 112.0);
  EXPECT_EQ(t.true_atoms.labels(), (std::vector<long long>{12}));
}

TEST(AtomTable, AHeaderInsideABlockIsReadAsAnAtomLine) {
  // The search for the next header resumes after the N atom lines, so a
  // block of N lines is never cut short by text that looks like a header.
  const std::string text = count_line(2) + header + atom_line("6", "1") +
                           "  7  ATOM  SHEL    X(AU)     Y(AU)     Z(AU)\n";
  EXPECT_NE(failure_of([&] { read_atom_tables(text, "t"); }).find("t, line 5: the 4th field (x in bohr) is \"X(AU)\""),
            std::string::npos);
}

TEST(AtomTable, FailuresNameTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string two_atoms = header + atom_line("6", "0") + atom_line("8", "1");
  const Case cases[] = {
      {"no count line", header + atom_line("6", "0"), "t: no line holds the atom count (\"N. OF ATOMS PER CELL\")"},
      {"count not an integer", " N. OF ATOMS PER CELL  2.0\n" + two_atoms,
       "t, line 1: the 6th field (the atom count) is \"2.0\", not an integer"},
      {"count field missing", " N. OF ATOMS PER CELL\n" + two_atoms,
       "t, line 1: expected the atom count in the 6th field, but the line has only 5 fields"},
      {"count below 1", count_line(2) + count_line(0) + two_atoms, "t, line 2: the atom count is 0, expected at least 1"},
      {"no header", count_line(1) + atom_line("6", "0"), "t: no line holds the coordinate block header"},
      {"ends after the header", count_line(1) + " ATOM  SHEL    X(AU)     Y(AU)     Z(AU)\n",
       "t, line 2: the file ends before the line after the header of the coordinate block that starts at line 2"},
      {"ends within the atoms", count_line(3) + two_atoms,
       "t, line 5: the file ends before atom 3 of 3 of the coordinate block that starts at line 2"},
      {"atom line too short", count_line(2) + header + atom_line("6", "0") + "  8  XX   4  0.0  0.0\n",
       "t, line 5: an atom line needs 6 fields (atomic number, ..., x, y, z in bohr), it has 5"},
      {"element not a number", count_line(1) + header + atom_line("C", "0"),
       "t, line 4: the 1st field (the atomic number) is \"C\", not a number"},
      {"coordinate not a number", count_line(1) + header + "  6  XX   4  0.0  0.0  1,5\n",
       "t, line 4: the 6th field (z in bohr) is \"1,5\", not a number"},
      {"unit cell number missing", count_line(2) + two_atoms + " IN THE UNIT CELL\n",
       "t, line 6: expected the number of an atom in the unit cell in the 5th field, but the line has only 4 fields"},
      {"unit cell 6th field not an integer", " ATOM ON SITE O IN THE UNIT CELL\n" + count_line(2) + two_atoms,
       "t, line 1: the 6th field (the number of an atom in the unit cell) is \"THE\", not an integer"},
      {"unit cell number not an integer", count_line(2) + two_atoms + " ATOM ON SITE MG 2.0 IS IN THE UNIT CELL\n",
       "t, line 6: the 5th field (the number of an atom in the unit cell) is \"2.0\", not an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = failure_of([&] { read_atom_tables(c.text, "t"); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}
