#pragma once
// The atoms of the topology output: `primitive`, every atom of the primitive
// cell, and `true_atoms`, those that lie in the unit cell.

#include <string_view>

#include "readers/table.h"

namespace nerovix {

inline constexpr std::string_view atom_count_marker = "N. OF ATOMS PER CELL";
inline constexpr std::string_view unit_cell_marker = "IN THE UNIT CELL";
inline constexpr std::string_view coordinate_header_marker = "ATOM  SHEL    X(AU)     Y(AU)     Z(AU)";

struct AtomTables {
  // Labels 1 to N; ELEMENT, x_BOHR, y_BOHR, z_BOHR, TRUE, x_ANGSTROM,
  // y_ANGSTROM, z_ANGSTROM.
  Table primitive;
  // The rows of `primitive` with TRUE 1, labels kept; ELEMENT, x_ANGSTROM,
  // y_ANGSTROM, z_ANGSTROM.
  Table true_atoms;
};

// Reads both tables from the text of a topology output; `file` names it in
// failure messages.
AtomTables read_atom_tables(std::string_view text, std::string_view file);

}  // namespace nerovix
