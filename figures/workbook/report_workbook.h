#pragma once
// The report: the six tables of the critical point stage in one workbook,
// `<path>/final_report.xlsx`, one sheet per table.

#include <string>

#include "figures/workbook/xlsx_writer.h"
#include "readers/critical_point_tables.h"
#include "readers/table.h"

namespace nerovix {

// Writes `table` into the current sheet of `workbook`: a header row with an
// empty first cell, then one row per table row led by its integer label.
// Infinities become the texts inf and -inf, not-a-number an empty cell.
void write_table_sheet(XlsxWriter& workbook, const Table& table);

// Adds the report's sheets to `workbook`: primitive, true_atoms, bcp,
// properties, rcp and ccp, then an `eigenvalues` sheet and a `basins` sheet
// for the tables given.
void add_report_sheets(XlsxWriter& workbook, const CriticalPointTables& tables, const Table* eigenvalues,
                       const Table* basins);

// Writes the sheets primitive, true_atoms, bcp, properties, rcp and ccp to
// `<path>/final_report.xlsx`, replacing any earlier file only once the new
// one is complete.
// With basins (topology/basin_table.h), a `basins` sheet follows the six.
void write_report_workbook(const CriticalPointTables& tables, const std::string& path, const Table* basins = nullptr);

// `<path>/final_report.xlsx`, the file write_report_workbook() writes.
std::string report_workbook_file(const std::string& path);

}  // namespace nerovix
