/*
 * Turns the text of a topology output into two tables, one with every atom of the primitive cell
 * and one with the atoms of the unit cell. read_atom_tables takes the atom count first, because
 * the coordinate block is read by that number of lines, then collects the numbers of the unit cell
 * atoms and marks the rows whose position matches. atom_tables_of makes the tables from finished
 * rows and needs no text, so the marks must be set before it is called. Input that does not fit is
 * reported through the TopologyText.
 */
#include "readers/atom_table.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/length_units.h"
#include "base/text_lines.h"
#include "readers/table_builder.h"
#include "readers/topology_text.h"

namespace nerovix {

namespace {

// The last count line wins.
long long atom_count(const TopologyText& text) {
  // Kept beside the count so that a file without the marker and a count below 1 get different
  // messages, the second one pointing at the line the count came from.
  std::optional<std::size_t> count_line;
  long long count = 0;
  for (std::size_t i = 0; i < text.line_count(); ++i) {
    if (!contains(text.line(i), atom_count_marker)) continue;
    // The five words of the marker come before the number, so it is field 6, counted from 1. Each
    // matching line is parsed, even when a later one replaces its value.
    count = text.integer_field(i, split_fields(text.line(i)), 6, "the atom count");
    count_line = i;
  }
  if (!count_line) text.fail_file("no line holds the atom count (\"" + std::string(atom_count_marker) + "\")");
  // Tested after the scan, so a 0 on an earlier line is passed over when a later line gives a
  // usable count. The unsigned casts further down rely on this lower bound.
  if (count < 1) text.fail(*count_line, "the atom count is " + std::to_string(count) + ", expected at least 1");
  return count;
}

// Numbers that name no atom stay in the set and simply match no row.
std::set<long long> unit_cell_atoms(const TopologyText& text) {
  std::set<long long> atoms;
  for (std::size_t i = 0; i < text.line_count(); ++i) {
    if (!contains(text.line(i), unit_cell_marker)) continue;
    // The marker alone makes four fields.
    const auto fields = split_fields(text.line(i));
    // The index 3 means the fourth field, while integer_field counts from 1. If the fourth field
    // is a single character the number stands in field 6, otherwise in field 5.
    const std::size_t number_field = fields[3].size() > 1 ? 5 : 6;
    atoms.insert(text.integer_field(i, fields, number_field, "the number of an atom in the unit cell"));
  }
  return atoms;
}

// The block after header line `header`: one skipped line, then `count` atoms.
std::vector<AtomRow> coordinate_block(const TopologyText& text, std::size_t header, long long count) {
  const auto ends_early = [&](std::string_view expected) {
    text.fail(text.line_count() - 1, "the file ends before " + std::string(expected) +
                                         " of the coordinate block that starts at line " + std::to_string(header + 1));
  };
  if (header + 1 >= text.line_count()) ends_early("the line after the header");
  std::vector<AtomRow> rows;
  for (long long k = 1; k <= count; ++k) {
    // With the header at index 10, index 11 is the skipped line and atom 1 is at index 12; for a
    // count of 3 the last atom is at index 14.
    const std::size_t i = header + 1 + static_cast<std::size_t>(k);
    if (i >= text.line_count()) ends_early("atom " + std::to_string(k) + " of " + std::to_string(count));
    const auto fields = split_fields(text.line(i));
    if (fields.size() < 6) {
      text.fail(i, "an atom line needs 6 fields (atomic number, ..., x, y, z in bohr), it has " +
                       std::to_string(fields.size()));
    }
    // Fields 2 and 3 are not read. The unit cell mark stays false here and is set later by
    // read_atom_tables.
    AtomRow row{text.number_field(i, fields, 1, "the atomic number"),
                {text.number_field(i, fields, 4, "x in bohr"), text.number_field(i, fields, 5, "y in bohr"),
                 text.number_field(i, fields, 6, "z in bohr")}};
    // The output adds 200 to the atomic number of atoms with a pseudopotential.
    if (row.element > 200) row.element -= 200;
    rows.push_back(row);
  }
  return rows;
}

// The block after the last header line counts.
std::vector<AtomRow> atom_rows(const TopologyText& text, long long count) {
  std::optional<std::vector<AtomRow>> rows;
  for (std::size_t i = 0; i < text.line_count(); ++i) {
    if (!contains(text.line(i), coordinate_header_marker)) continue;
    rows = coordinate_block(text, i, count);
    // Moves to the last atom line, and the loop's own step goes past it: header 10 with 3 atoms
    // gives 14, so the search resumes at 15.
    i += 1 + static_cast<std::size_t>(count);
  }
  if (!rows) text.fail_file("no line holds the coordinate block header (\"" + std::string(coordinate_header_marker) + "\")");
  return *rows;
}

}  // namespace

// Fills both tables in one pass, so their columns stay in step with their labels. Of three rows
// with the second outside the unit cell, the first table gets labels 1, 2, 3 and the second gets
// 1, 3. The second table carries positions in angstrom only.
AtomTables atom_tables_of(const std::vector<AtomRow>& rows, TableSource source) {
  std::vector<long long> labels, true_labels;
  NumberColumn element, x_bohr, y_bohr, z_bohr, is_true, x_ang, y_ang, z_ang;
  NumberColumn true_element, true_x, true_y, true_z;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const AtomRow& row = rows[k];
    const Point3 angstrom = in_angstrom(row.bohr);
    labels.push_back(static_cast<long long>(k + 1));
    element.push_back(row.element);
    x_bohr.push_back(row.bohr.x);
    y_bohr.push_back(row.bohr.y);
    z_bohr.push_back(row.bohr.z);
    is_true.push_back(row.in_unit_cell ? 1.0 : 0.0);
    x_ang.push_back(angstrom.x);
    y_ang.push_back(angstrom.y);
    z_ang.push_back(angstrom.z);
    if (row.in_unit_cell) {
      true_labels.push_back(labels.back());
      true_element.push_back(row.element);
      true_x.push_back(angstrom.x);
      true_y.push_back(angstrom.y);
      true_z.push_back(angstrom.z);
    }
  }

  TableBuilder primitive(primitive_table, source, std::move(labels));
  primitive.add(column::element, std::move(element));
  primitive.add(column::x_bohr, std::move(x_bohr));
  primitive.add(column::y_bohr, std::move(y_bohr));
  primitive.add(column::z_bohr, std::move(z_bohr));
  primitive.add(column::is_true, std::move(is_true));
  primitive.add(column::x_angstrom, std::move(x_ang));
  primitive.add(column::y_angstrom, std::move(y_ang));
  primitive.add(column::z_angstrom, std::move(z_ang));
  TableBuilder true_atoms(true_atoms_table, source, std::move(true_labels));
  true_atoms.add(column::element, std::move(true_element));
  true_atoms.add(column::x_angstrom, std::move(true_x));
  true_atoms.add(column::y_angstrom, std::move(true_y));
  true_atoms.add(column::z_angstrom, std::move(true_z));
  return {std::move(primitive).table(), std::move(true_atoms).table()};
}

AtomTables read_atom_tables(std::string_view output, std::string_view file) {
  const TopologyText text(output, file);
  const long long count = atom_count(text);
  const std::set<long long> in_unit_cell = unit_cell_atoms(text);
  std::vector<AtomRow> rows = atom_rows(text, count);
  // Row k holds atom k + 1, the same number that atom_tables_of later gives it as label.
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].in_unit_cell = in_unit_cell.count(static_cast<long long>(k + 1)) > 0;
  return atom_tables_of(rows, TableSource::topology_output);
}

}  // namespace nerovix
