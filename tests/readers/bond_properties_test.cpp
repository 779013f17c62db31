/*
 * Tests the reading of bond critical point blocks from topology output text into a table of
 * properties and two lists of bond path ends. Most cases start from the text small_molecule()
 * writes, change a block, a flag or a few characters, and run it through read_all, which first
 * reads the atom tables and the critical point list because the property reader takes both.
 * Numbers are compared exactly, so an expected value is written as the arithmetic that yields the
 * same double. The failure cases compare messages, whose line numbers are worked out from the
 * undamaged text.
 */
#include "readers/bond_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "readers/atom_table.h"
#include "readers/critical_point_list.h"
#include "readers/plot_window.h"
#include "base/failure.h"
#include "support/temp_dir.h"
#include "support/topology_output.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::small_molecule;
using nerovix::testing::TempDir;
using nerovix::testing::TestBcp;
using nerovix::testing::TopologyOutput;

namespace {

// The kind of structure is found from the text, but open_shell is taken on trust from the caller,
// so a test can pass a wrong one on purpose. A failure may come from any of the three readers; all
// get the name "t", hence messages that begin with "t, line".
BondProperties read_all(const std::string& text, bool open_shell = false) {
  const AtomTables atoms = read_atom_tables(text, "t");
  const CriticalPointList list = read_critical_point_list(text, "t");
  return read_bond_properties(text, "t", structure_kind(text), open_shell, atoms.primitive, list);
}

// Changes the first occurrence and leaves later ones alone. ASSERT_NE returns from this function
// alone, so after a miss the calling test goes on with the text unchanged.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The line number (from 1) of the n-th line (from 1) that contains `needle`.
std::size_t line_of(const std::string& text, const std::string& needle, int n = 1) {
  std::size_t at = 0;
  // Each search starts one character past the last hit. The needle must occur at least n times,
  // since the position found bounds the loop below, and at most once in a line for n to count
  // lines.
  for (int k = 0; k < n; ++k) at = text.find(needle, k == 0 ? 0 : at + 1);
  std::size_t line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
  return line;
}

// Exact equality holds because the tests write a coordinate as the same product the reader forms,
// such as 2.0 * bohr_to_ang.
bool same_point(const Point3& p, double x, double y, double z) { return p.x == x && p.y == y && p.z == z; }

}  // namespace

TEST(OpenShell, ReadsTrhoOutByName) {
  TempDir project;
  EXPECT_FALSE(OpenShell(project.path()).open_shell);  // no trho directory: no failure
  project.write("trho/other.out", " OPEN SHELL CALCULATION\n");
  // The phrase stands in a file of another name, which must not count.
  EXPECT_FALSE(OpenShell(project.path()).open_shell);
  project.write("trho/trho.out", " CLOSED SHELL CALCULATION\n");
  EXPECT_FALSE(OpenShell(project.path()).open_shell);
  // The phrase must be found behind a lone carriage return and another word, and before a CRLF
  // line end.
  project.write("trho/trho.out", " TOPO\r UHF OPEN SHELL CALCULATION\r\n");
  EXPECT_TRUE(OpenShell(project.path()).open_shell);
}

TEST(OpenShell, ATrhoOutThatCannotBeReadFails) {
  TempDir project;
  // A directory in place of the file exists but cannot be read as text. That has to fail, unlike a
  // missing file, which counts as closed shell.
  std::filesystem::create_directories(project.path() + "/trho/trho.out");
  EXPECT_NE(failure_of([&] { OpenShell{project.path()}; }).find(project.path() + "/trho/trho.out: is a directory"),
            std::string::npos);
}

TEST(BondProperties, StructureKind) {
  EXPECT_EQ(structure_kind(" DIRECT LATTICE VECTORS COMPONENTS (BOHR)\n"), "Crystal");
  // Words that merely resemble the lattice heading, here with two blanks and the line cut short,
  // do not make a crystal.
  EXPECT_EQ(structure_kind(" DIRECT  LATTICE\n MOLECULE\n"), "Molecule");
}

TEST(BondProperties, FourLayoutsGiveTheSameValues) {
  struct Case {
    bool crystal, open_shell;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.crystal ? "crystal" : "molecule") + (c.open_shell ? ", open shell" : ", closed shell"));
    TopologyOutput output = small_molecule();
    // The crystal flag goes to the writer alone, as the reader finds the kind in the text; the
    // open shell flag has to reach both.
    output.crystal(c.crystal).open_shell(c.open_shell);
    const BondProperties b = read_all(output.text(), c.open_shell);
    const Table& p = b.properties;
    EXPECT_EQ(p.column_names(), (std::vector<std::string>{"ELEM1", "ELEM2", "BCP_ELEM", "LAP", "ADIM_RATIO",
                                                          "BOND_DEGREE", "RHO"}));
    EXPECT_EQ(p.labels(), (std::vector<long long>{1, 2}));
    EXPECT_EQ(p.texts("ELEM1"), (TextColumn{"C-1", "O-2"}));
    EXPECT_EQ(p.texts("ELEM2"), (TextColumn{"O-2", "H-3"}));
    EXPECT_EQ(p.texts("BCP_ELEM"), (TextColumn{"C-O", "O-H"}));
    EXPECT_EQ(p.numbers("RHO"), (NumberColumn{0.45, 0.3}));
    EXPECT_EQ(p.numbers("LAP"), (NumberColumn{-0.25, -1.2}));
    // VIRIAL -0.75, GKIN 0.5: |V| / G = 1.5; RHO 0.45: (V + G) / RHO.
    EXPECT_EQ(p.numbers("ADIM_RATIO")[0], 1.5);
    // About -0.556. Adding before dividing, as the formula does, gives the same rounding as the
    // reader.
    EXPECT_EQ(p.numbers("BOND_DEGREE")[0], (-0.75 + 0.5) / 0.45);
    // Left as a division because 0.3 / 0.1 in doubles is 2.9999999999999996, not 3.
    EXPECT_EQ(p.numbers("ADIM_RATIO")[1], 0.3 / 0.1);
  }
}

TEST(BondProperties, TheWrongLayoutIsNoticed) {
  // Read as a molecule, a crystal block takes its second coordinate line for
  // the density line; read as closed-shell, an open-shell block takes its
  // spin line for the kinetic energy line. Both end on a field that is not a
  // number.
  TopologyOutput crystal = small_molecule();
  crystal.crystal();
  const std::string crystal_text = crystal.text();
  const AtomTables atoms = read_atom_tables(crystal_text, "t");
  const CriticalPointList list = read_critical_point_list(crystal_text, "t");
  // The property reader is called directly, since read_all would find "Crystal". One line too
  // early, the kinetic energy step takes the Laplacian, the 6th field of the density line, as its
  // number; the virial step then meets the kinetic energy line, whose 4th field is "(G,K)".
  EXPECT_EQ(failure_of([&] { read_bond_properties(crystal_text, "t", "Molecule", false, atoms.primitive, list); }),
            "t, line 28: the 4th field (a value of the virial line) is \"(G,K)\", not a number");
  TopologyOutput open = small_molecule();
  open.open_shell();
  EXPECT_EQ(failure_of([&] { read_all(open.text(), /*open_shell=*/false); }),
            "t, line 24: the 6th field (a value of the kinetic energy line) is \":\", not a number");
}

TEST(BondProperties, TheRestOfABlockIsPassedOverWhateverItHolds) {
  for (const bool open_shell : {false, true}) {
    SCOPED_TRACE(open_shell ? "open shell" : "closed shell");
    TopologyOutput output = small_molecule();
    output.open_shell(open_shell);
    std::string text = output.text();
    // The last line of the first block's rest holds the marker: no block starts there.
    replace_once(text, " ELLIPTICITY                    :  1.0E-02",
                 " ELLIPTICITY " + std::string(bcp_block_marker) + " 1.0E-02");
    // A block opened by that marker would be a third one, and the summary has rows for two.
    EXPECT_EQ(read_all(text, open_shell).properties.row_count(), 2u);
  }
}

TEST(BondProperties, ExampleRatios) {
  TopologyOutput output = small_molecule();
  // The fields are three coordinates, two atoms, RHO, LAP, G and V. So the ratio is 0.75 / 0.5 =
  // 1.5 and the bond degree (-0.75 + 0.5) / 0.5 = -0.5, at index 2 behind the two blocks of the
  // small molecule.
  output.bcp({"0.0", "0.0", "0.0", "C 1", "N 4", "0.5", "0.1", "0.5", "-0.75"});
  const Table p = read_all(output.text()).properties;
  EXPECT_EQ(p.numbers("ADIM_RATIO")[2], 1.5);
  EXPECT_EQ(p.numbers("BOND_DEGREE")[2], -0.5);
}

TEST(BondProperties, ZeroDivisorsGiveIeeeValuesAndTheReadingGoesOn) {
  // Starts from an empty output, so it needs its own atoms 1 and 2 for the pair labels to name.
  TopologyOutput output;
  output.atom({"6", "0.0", "0.0", "0.0"}).atom({"8", "1.0", "0.0", "0.0"});
  output.bcp({"0", "0", "0", "C 1", "O 2", "0.2", "0.1", "0.0", "-0.3"});  // G 0
  output.bcp({"0", "0", "0", "C 1", "O 2", "0.2", "0.1", "0.0", "0.0"});   // G 0, V 0
  output.bcp({"0", "0", "0", "C 1", "O 2", "0.0", "0.1", "0.5", "-0.3"});  // RHO 0
  output.bcp({"0", "0", "0", "C 1", "O 2", "0.0", "0.1", "0.3", "-0.3"});  // RHO 0, V + G 0
  const Table p = read_all(output.text()).properties;
  const NumberColumn& ratio = p.numbers("ADIM_RATIO");
  const NumberColumn& degree = p.numbers("BOND_DEGREE");
  // Row by row: 0.3 / 0 is +infinity, 0 / 0 is NaN, (-0.3 + 0.5) / 0 is +infinity and (-0.3 + 0.3)
  // / 0 is NaN. NaN differs from itself, so isnan is needed in place of a comparison.
  EXPECT_TRUE(std::isinf(ratio[0]) && ratio[0] > 0);
  EXPECT_TRUE(std::isnan(ratio[1]));
  EXPECT_TRUE(std::isinf(degree[2]) && degree[2] > 0);
  EXPECT_TRUE(std::isnan(degree[3]));
}

TEST(BondProperties, BcpElemDropsDigitsAndTheSecondDash) {
  EXPECT_EQ(bcp_elem("C-1", "O-2"), "C-O");
  EXPECT_EQ(bcp_elem("SI-12", "O-30"), "SI-O");
  // A digit or dash inside an element name goes too: the labels joined without digits are
  // "H-C-X-", and keeping the first dash alone leaves "H-CX".
  EXPECT_EQ(bcp_elem("H1-2", "C-X-7"), "H-CX");
}

TEST(BondProperties, BondPathEndsComeFromThePrimitiveCell) {
  TopologyOutput output = small_molecule();
  output.bcp({"0", "0", "0", "N 4", "H 3", "0.1", "0.1", "0.1", "-0.1"});
  // "junk" is no integer and would be refused if it were parsed, so this row also shows that a 0
  // in the first label settles the matter beforehand.
  output.bcp({"0", "0", "0", "X 0", "Y junk", "0.1", "0.1", "0.1", "-0.1"});
  output.bcp({"0", "0", "0", "C 1", "O 0", "0.1", "0.1", "0.1", "-0.1"});
  const BondProperties b = read_all(output.text());
  // Two blocks of the small molecule and the three added above. ASSERT stops the test here,
  // because the checks below index up to 4.
  ASSERT_EQ(b.list_i_elem.size(), 5u);
  ASSERT_EQ(b.list_j_elem.size(), 5u);
  EXPECT_TRUE(same_point(b.list_i_elem[0], 0.0, 0.0, 0.0));
  EXPECT_TRUE(same_point(b.list_j_elem[0], 2.0 * bohr_to_ang, 0.0, 0.0));
  // H 3 is not in the unit cell; its position still comes from the primitive cell.
  EXPECT_TRUE(same_point(b.list_i_elem[2], 0.0, -2.0 * bohr_to_ang, 1.0 * bohr_to_ang));
  EXPECT_TRUE(same_point(b.list_j_elem[2], -1.0 * bohr_to_ang, 1.5 * bohr_to_ang, 0.5 * bohr_to_ang));
  // Atom number 0 in the first label: both ends (0, 0, 0), whatever the second says.
  EXPECT_TRUE(same_point(b.list_i_elem[3], 0, 0, 0));
  EXPECT_TRUE(same_point(b.list_j_elem[3], 0, 0, 0));
  // Atom number 0 in the second label: both ends (0, 0, 0).
  EXPECT_TRUE(same_point(b.list_i_elem[4], 0, 0, 0));
  EXPECT_TRUE(same_point(b.list_j_elem[4], 0, 0, 0));
  // Rows stay in block order.
  EXPECT_EQ(b.properties.texts("ELEM1"), (TextColumn{"C-1", "O-2", "N-4", "X-0", "C-1"}));
}

TEST(BondProperties, AFileThatEndsInTheRestOfTheLastBlockIsRead) {
  TopologyOutput output = small_molecule();
  std::string text = output.text();
  // Searching from the end finds the virial line of the last block, the last line from which a row
  // takes a value.
  const auto last_virial = text.rfind(" VIRIAL DENSITY");
  const auto summary = text.find(" ********** C R I T I C A L");
  // The blocks, cut short after the last virial line, then the summary.
  text = text.substr(0, text.find('\n', last_virial) + 1) + text.substr(summary);
  EXPECT_EQ(read_all(text).properties.row_count(), 2u);
}

TEST(BondProperties, FailuresNameTheFileTheLineAndWhatWasExpected) {
  const std::string good = small_molecule().text();
  const std::size_t marker_line = line_of(good, std::string(bcp_block_marker));
  const std::string at = "t, line ";
  const std::string truncated_block = std::string(bcp_block_marker) + "\n COORD\n" +
                                      TopologyOutput::density_line("0.1", "0.2") + "\n" +
                                      TopologyOutput::kinetic_line("0.3") + "\n";
  // The damage is a std::function and not a plain function pointer because one case captures
  // truncated_block.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    std::string expected;
  };
  // The count of a line's fields is checked before their values. A Fortran exponent as in
  // "-0.75D+00" is refused, not read as -0.75. The appended block is the third in its text, hence
  // the searches for a third occurrence.
  const Case cases[] = {
      {"density value not a number",
       [](std::string& t) { replace_once(t, TopologyOutput::density_line("0.45", "-0.25"), TopologyOutput::density_line("0.45", "n/a")); },
       at + std::to_string(marker_line + 2) + ": the 6th field (a value of the density line) is \"n/a\", not a number"},
      {"density line too short",
       [](std::string& t) { replace_once(t, TopologyOutput::density_line("0.45", "-0.25"), " PROPERTIES (RHO,GRHO,LAP) : 0.45 0.1"); },
       at + std::to_string(marker_line + 2) + ": the density line of the bond critical point block at line " +
           std::to_string(marker_line) + " needs 3 numbers after its first 3 fields, it has 5 fields"},
      {"kinetic line without a number",
       [](std::string& t) { replace_once(t, TopologyOutput::kinetic_line("0.5"), " KINETIC ENERGY DENSITIES (G,K) :"); },
       at + std::to_string(marker_line + 3) + ": the kinetic energy line of the bond critical point block at line " +
           std::to_string(marker_line) + " needs 1 numbers after its first 5 fields, it has 5 fields"},
      {"virial value not a number",
       [](std::string& t) { replace_once(t, TopologyOutput::virial_line("-0.75"), TopologyOutput::virial_line("-0.75D+00")); },
       at + std::to_string(marker_line + 4) + ": the 4th field (a value of the virial line) is \"-0.75D+00\""},
      // A block after the summary, cut short: the list reader takes its
      // marker for a field of four and reads on.
      {"ends before the virial line", [&](std::string& t) { t += truncated_block; },
       at + std::to_string(line_of(good + truncated_block, "KINETIC ENERGY", 3)) +
           ": the file ends before the virial line of the bond critical point block at line " +
           std::to_string(line_of(good + truncated_block, std::string(bcp_block_marker), 3))},
      {"more blocks than BCP rows", [](std::string& t) { replace_once(t, "(3,-1)   0.3", "(3,-3)   0.3"); },
       at + std::to_string(line_of(good, std::string(bcp_block_marker), 2)) +
           ": bond critical point block 2 has no row in the critical point summary, which lists 1 bond critical points"},
      {"more BCP rows than blocks",
       [](std::string& t) { replace_once(t, " CP TYPE                        :  (3,-1)", " CP TYPE                        :  (3,+1)"); },
       at + std::to_string(line_of(good, "(3,-1)   0.3")) +
           ": bond critical point 2 of the summary has no block (\" CP TYPE                        :  (3,-1)\"); the file holds 1"},
      {"atom number not an integer", [](std::string& t) { replace_once(t, "ATOM  C 1", "ATOM  C 1a"); },
       "the atom number \"1a\" of the pair label \"C-1a\" is not an integer"},
      {"second atom number not an integer", [](std::string& t) { replace_once(t, "ATOM  O 2  ", "ATOM  O 2.0  "); },
       "the atom number \"2.0\" of the pair label \"O-2.0\" is not an integer"},
      {"an atom number that names no atom", [](std::string& t) { replace_once(t, "ATOM  H 3", "ATOM  H 9"); },
       "the pair label \"H-9\" names atom 9, but the primitive cell has atoms 1 to 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one damage from reaching the next.
    std::string text = good;
    c.damage(text);
    const std::string message = failure_of([&] { read_all(text); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    // rfind from position 0 asks whether the message starts with "t, line ". This matters for the
    // atom number cases, whose expected text holds no line of its own.
    EXPECT_EQ(message.rfind(at, 0), 0u) << message;
  }
}
