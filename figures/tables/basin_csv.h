#pragma once
// The basins table (topology/basin_table.h) as the files and text people
// read: CSV for spreadsheets and pandas, and the table on standard error.

#include <string>
#include <string_view>

#include "readers/table.h"

namespace nerovix {

// A header line of the column names (the row numbers first, as "n"), then
// one line per row. Numbers have the shortest digits that read back; empty
// cells stay empty; texts with a comma or a quote are quoted.
std::string table_csv(const Table& table);

// Writes table_csv() as `file`, replacing it whole.
void write_table_csv(const std::string& file, const Table& table);

// The table for a terminal: the basins, the atoms with their charges where
// known, the vacuum and the total, in aligned columns under a heading that
// names `subject` (the file and what it holds).
std::string basin_text(const Table& basins, std::string_view subject);

}  // namespace nerovix
