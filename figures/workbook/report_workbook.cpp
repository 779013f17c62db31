/*
 * Writes the report's tables to an .xlsx workbook, one sheet per table in a fixed order. Each
 * sheet is added and then filled before the next, and each cell goes to the write_value() overload
 * that fits its column's type.
 */
#include "figures/workbook/report_workbook.h"

#include <cmath>
#include <variant>

#include "readers/report_columns.h"

namespace nerovix {

namespace {

void write_value(XlsxWriter& workbook, std::size_t row, std::size_t column, double value) {
  if (std::isnan(value)) return;
  // A spreadsheet number cell cannot hold an infinity, so it is written as text.
  if (std::isinf(value)) {
    workbook.write_text(row, column, value < 0 ? "-inf" : "inf");
    return;
  }
  workbook.write_number(row, column, value);
}

void write_value(XlsxWriter& workbook, std::size_t row, std::size_t column, const std::string& value) {
  if (!value.empty()) workbook.write_text(row, column, value);
}

}  // namespace

void write_table_sheet(XlsxWriter& workbook, const Table& table) {
  if (table.empty()) return;
  // Row 0 holds the headings and column 0 the row labels, so table cell (r, c) lands at (r + 1, c
  // + 1) and the corner stays blank.
  for (std::size_t c = 0; c < table.columns().size(); ++c) workbook.write_text(0, c + 1, table.columns()[c].name);
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    workbook.write_integer(r + 1, 0, table.labels()[r]);
    for (std::size_t c = 0; c < table.columns().size(); ++c) {
      std::visit([&](const auto& values) { write_value(workbook, r + 1, c + 1, values[r]); },
                 table.columns()[c].values);
    }
  }
}

void add_report_sheets(XlsxWriter& workbook, const CriticalPointTables& tables, const Table* eigenvalues,
                       const Table* basins) {
  const std::pair<const TableSchema&, const Table*> sheets[] = {
      {primitive_table, &tables.primitive},   {true_atoms_table, &tables.true_atoms}, {bcp_table, &tables.bcp},
      {properties_table, &tables.properties}, {rcp_table, &tables.rcp},               {ccp_table, &tables.ccp},
      {eigenvalues_table, eigenvalues},       {basins_table, basins}};
  for (const auto& [schema, table] : sheets) {
    // A null table gets no sheet at all, unlike an empty one, whose sheet is added but left
    // unfilled.
    if (table == nullptr) continue;
    workbook.add_sheet(schema.sheet);
    write_table_sheet(workbook, *table);
  }
}

void write_report_workbook(const CriticalPointTables& tables, const std::string& path, const Table* basins) {
  XlsxWriter workbook;
  // Passing null for the eigenvalues leaves their sheet out of this workbook.
  add_report_sheets(workbook, tables, nullptr, basins);
  workbook.save(report_workbook_file(path));
}

std::string report_workbook_file(const std::string& path) { return path + "/final_report.xlsx"; }

}  // namespace nerovix
