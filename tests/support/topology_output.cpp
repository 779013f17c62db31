/*
 * Collects the parts of an output through chained calls and puts them together in text(). A bond
 * critical point is kept twice, as values for its block and as a finished row for the summary,
 * while other points get only a row. The blocks are laid out in text(), so crystal() and
 * open_shell() take effect even when called after bcp(). Atoms, blocks and rows come out in the
 * order they were added.
 */
#include "support/topology_output.h"

namespace nerovix::testing {

TopologyOutput& TopologyOutput::crystal(bool on) {
  crystal_ = on;
  return *this;
}

TopologyOutput& TopologyOutput::open_shell(bool on) {
  open_shell_ = on;
  return *this;
}

TopologyOutput& TopologyOutput::atom(TestAtom atom) {
  atoms_.push_back(std::move(atom));
  return *this;
}

TopologyOutput& TopologyOutput::in_unit_cell(int number, bool two_letter_symbol) {
  // In the second form the colon stands alone between blanks and is a field of its own, which
  // moves the number one field on.
  unit_cell_lines_.push_back(two_letter_symbol ? " ATOM ON SITE MG    " + std::to_string(number) + " IS IN THE UNIT CELL"
                                               : " ATOM ON SITE O  :  " + std::to_string(number) + " IS IN THE UNIT CELL");
  return *this;
}

TopologyOutput& TopologyOutput::bcp(TestBcp bcp) {
  // Numbers start at 1 and are shared with point(): after two bcp() calls the next point is number
  // 3.
  const std::string n = std::to_string(summary_rows_.size() + 1);
  // The row and its three bond path lines form a single entry, so the size of summary_rows_ still
  // counts points. It is built before `bcp` is moved from below.
  summary_rows_.push_back("  " + n + "  " + bcp.x + "  " + bcp.y + "  " + bcp.z + "   (3,-1)   " + bcp.rho + "  " + bcp.lap +
                          "\n        BOND PATH TO ATOMS (SYMBOL, NUMBER, CELL, DISTANCE(ANG))\n        ATOM  " +
                          bcp.pair1 + "    0   0   0   1.05300\n        ATOM  " + bcp.pair2 + "    0   0   0   1.05330");
  bcps_.push_back(std::move(bcp));
  return *this;
}

TopologyOutput& TopologyOutput::point(const std::string& signature, const std::string& x, const std::string& y,
                                      const std::string& z) {
  const std::string n = std::to_string(summary_rows_.size() + 1);
  summary_rows_.push_back("  " + n + "  " + x + "  " + y + "  " + z + "   " + signature + "   1.0E-02  4.0E-02");
  return *this;
}

std::string TopologyOutput::density_line(const std::string& rho, const std::string& lap) {
  // The gradient sits between the two values, so the Laplacian is the last of three numbers.
  return " PROPERTIES (RHO,GRHO,LAP)      :  " + rho + "  1.0E-09  " + lap;
}

std::string TopologyOutput::kinetic_line(const std::string& gkin) {
  return " KINETIC ENERGY DENSITIES (G,K) :  " + gkin + " -6.8E-03";
}

std::string TopologyOutput::virial_line(const std::string& virial) { return " VIRIAL DENSITY                 :  " + virial; }

std::string TopologyOutput::text() const {
  std::string t = " *** PROPERTIES\n EEEEEEEEEE STARTING  DATE 18 12 2026\n TOPO\n\n test system\n\n";
  if (crystal_) t += " DIRECT LATTICE VECTORS COMPONENTS (BOHR)\n   5.6 0.0 0.0\n   0.0 5.6 0.0\n\n";
  t += " N. OF ATOMS PER CELL         " + std::to_string(atoms_.size()) + "  COULOMB OVERLAP TOL (T1) 10**   -6\n\n";
  t += " ATOM  SHEL    X(AU)     Y(AU)     Z(AU)     N. ELECTRONS\n";
  t += " ----------------------------------------------------------\n";
  for (const auto& a : atoms_) t += "  " + a.element + "  XX   4  " + a.x + "  " + a.y + "  " + a.z + "   6.000\n";
  t += "\n";
  for (const auto& line : unit_cell_lines_) t += line + "\n";
  t += open_shell_ ? " OPEN SHELL CALCULATION\n\n" : "\n";
  // Passed-over lines hold numbers where a wrong layout would look for values.
  for (const auto& b : bcps_) {
    t += " CP TYPE                        :  (3,-1)\n";
    t += " COORD(AU)  (X  Y  Z)           :  9.1E+00  9.2E+00  9.3E+00\n";
    if (crystal_) t += " COORD FRACT.                   :  8.1E-01  8.2E-01  8.3E-01\n";
    t += density_line(b.rho, b.lap) + "\n";
    if (open_shell_) t += " SPIN DENSITY AND ITS LAPLACIAN :  7.1E-01  7.2E-01  7.3E-01\n";
    t += kinetic_line(b.gkin) + "\n";
    t += virial_line(b.virial) + "\n";
    // The loop writes one line fewer than `rest`: 9 for a closed shell, 10 for an open one. A
    // block is thus 15 lines long for a closed-shell molecule and 17 for an open shell, which also
    // has the spin line; a crystal adds one more for the fractional coordinates.
    const int rest = open_shell_ ? 11 : 10;
    for (int k = 1; k < rest; ++k) t += " FURTHER PROPERTY " + std::to_string(k) + "             :  6.0E-01  6.0E-01  6.0E-01\n";
    t += " ELLIPTICITY                    :  1.0E-02\n";
  }
  t += "\n ********** C R I T I C A L  P O I N T S  F O U N D **********\n\n";
  t += "   CP    X(ANG)     Y(ANG)     Z(ANG)    TYPE       RHO(AU)      LAP(AU)\n";
  t += " -------------------------------------------------------------------------\n\n\n";
  for (const auto& row : summary_rows_) t += row + "\n";
  t += "\n TTTTTTTTTTTTTTTTTT TOPO     TELAPSE        0.50\n";
  return t;
}

TopologyOutput small_molecule() {
  TopologyOutput output;
  output.atom({"6", "0.0", "0.0", "0.0"})
      .atom({"8", "2.0", "0.0", "0.0"})
      .atom({"1", "-1.0", "1.5", "0.5"})
      .atom({"7", "0.0", "-2.0", "1.0"})
      .in_unit_cell(1)
      .in_unit_cell(2, false)
      .in_unit_cell(4);
  // Summary positions are in Å and atoms in bohr: 0.52918 Å is 1 bohr, halfway between C at 0 and
  // O at 2.
  output.bcp({"0.52918", "0.0", "0.0", "C 1", "O 2", "0.45", "-0.25", "0.5", "-0.75"});
  // In bohr this is (0.5, 0.75, 0.25), the midpoint of O (2, 0, 0) and H (-1, 1.5, 0.5).
  output.bcp({"0.26459", "0.39688", "0.13229", "O 2", "H 3", "0.3", "-1.2", "0.1", "-0.3"});
  return output;
}

}  // namespace nerovix::testing
