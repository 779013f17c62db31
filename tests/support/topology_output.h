#pragma once
// Builds topology outputs for tests: atoms, unit-cell lines, bond critical
// point blocks in the layout of the structure kind and shell, and the
// summary table. Values are texts, so a test can put anything in a field.

#include <string>
#include <vector>

namespace nerovix::testing {

struct TestAtom {
  std::string element;  // 1st field, such as "8" or "212"
  std::string x, y, z;  // bohr
};

struct TestBcp {
  std::string x = "0.0", y = "0.0", z = "0.0";  // Å, in the summary row
  std::string pair1 = "C 1", pair2 = "O 2";       // 2nd and 3rd fields of the pair lines
  std::string rho = "0.3", lap = "-0.5", gkin = "0.2", virial = "-0.4";
};

class TopologyOutput {
 public:
  TopologyOutput& crystal(bool on = true);
  TopologyOutput& open_shell(bool on = true);
  TopologyOutput& atom(TestAtom atom);
  // A unit-cell line naming `number` the way the output does for a symbol of
  // two letters (number in the 5th field) or of one (number in the 6th).
  TopologyOutput& in_unit_cell(int number, bool two_letter_symbol = true);
  // A block and a summary row with its two pair lines.
  TopologyOutput& bcp(TestBcp bcp);
  // A summary row of another kind; `signature` such as "(3,+1)".
  TopologyOutput& point(const std::string& signature, const std::string& x, const std::string& y,
                        const std::string& z);
  // The text: header, atoms, unit-cell lines, blocks, summary.
  std::string text() const;

  // The layout of the block lines, for tests that damage one of them.
  static std::string density_line(const std::string& rho, const std::string& lap);
  static std::string kinetic_line(const std::string& gkin);
  static std::string virial_line(const std::string& virial);

 private:
  bool crystal_ = false;
  bool open_shell_ = false;
  std::vector<TestAtom> atoms_;
  std::vector<std::string> unit_cell_lines_;
  std::vector<TestBcp> bcps_;
  std::vector<std::string> summary_rows_;
};

// A closed-shell molecule of four atoms (C 1, O 2, H 3, N 4; 1, 2 and 4 in
// the unit cell) and two bond critical points, C-1/O-2 and O-2/H-3.
TopologyOutput small_molecule();

}  // namespace nerovix::testing
