#pragma once
// The atoms of the topology output: `primitive`, every atom of the primitive
// cell, and `true_atoms`, those that lie in the unit cell.

#include <string_view>

#include "readers/table.h"

namespace nerovix {

inline constexpr std::string_view atom_count_marker = "N. OF ATOMS PER CELL";
inline constexpr std::string_view unit_cell_marker = "IN THE UNIT CELL";
inline constexpr std::string_view coordinate_header_marker = "ATOM  SHEL    X(AU)     Y(AU)     Z(AU)";

// The columns are those of `primitive_table` and `true_atoms_table`
// (report_columns.h).
struct AtomTables {
  Table primitive;   // labels 1 to N
  Table true_atoms;  // the rows of `primitive` with TRUE 1, labels kept
};

// Reads both tables from the text of a topology output; `file` names it in
// failure messages.
AtomTables read_atom_tables(std::string_view text, std::string_view file);

}  // namespace nerovix
