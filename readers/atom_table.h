#pragma once
// The atoms of the topology output: `primitive`, every atom of the primitive
// cell, and `true_atoms`, those that lie in the unit cell.

#include <string_view>
#include <vector>

#include "base/point3.h"
#include "readers/table.h"
#include "readers/table_builder.h"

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

// One atom: its atomic number, its position in bohr, and whether it lies in
// the unit cell.
struct AtomRow {
  double element = 0.0;
  Point3 bohr;
  bool in_unit_cell = false;
};

// `primitive` with every row, labels 1 to N, and `true_atoms` with those in
// the unit cell.
AtomTables atom_tables_of(const std::vector<AtomRow>& rows, TableSource source);

// Reads both tables from the text of a topology output; `file` names it in
// failure messages.
AtomTables read_atom_tables(std::string_view text, std::string_view file);

}  // namespace nerovix
