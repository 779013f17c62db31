/*
 * Checks the workbook final_report.xlsx that write_report_workbook puts into a project directory.
 * Tables read from a fixture output, or built by hand, are written out and read back with
 * openpyxl, and expect_sheet_holds compares a sheet with its table cell by cell. Sheets are
 * matched by position, so their order is part of what is checked. The remaining tests cover empty
 * tables, values a numeric cell cannot hold, and a directory that does not exist.
 */
#include "figures/workbook/report_workbook.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "figures/scene/grid_mapping.h"
#include "readers/bond_properties.h"
#include "run/critical_points.h"
#include "base/failure.h"
#include "base/number_text.h"
#include "support/temp_dir.h"
#include "workbook_read_back.h"

using namespace nerovix;
using nerovix::testing::read_back_workbook;
using nerovix::testing::ReadSheet;
using nerovix::testing::TempDir;

namespace {

// The fixture's tables as the critical point stage leaves them.
CriticalPointTables fixture_tables() {
  const std::string file = NEROVIX_SOURCE_DIR "/tests/fixtures/trho.out";
  const std::string text = nerovix::testing::read_file(file);
  CriticalPointTables tables = read_critical_point_tables(text, file, structure_kind(text), false);
  // Works on the tables in place, so it has to follow the reading; the workbook is then compared
  // with the tables in this final state.
  map_to_grid(tables, GridMapping({-5.0, 5.0, 0.1, -5.0, 5.0, 0.1, -1.99976, 1.99976, 3.99952}, 20));
  return tables;
}

// Every cell of `sheet` against `table`: header, labels, values.
void expect_sheet_holds(const ReadSheet& sheet, const Table& table) {
  // Counts each cell the table accounts for, so that the size check at the end also catches cells
  // that should not be there. Row 0 holds the column names and column 0 the labels: the first name
  // is in B1, the first label in A2, and A1 stays empty.
  std::size_t expected_cells = 0;
  EXPECT_EQ(sheet.cells.count("A1"), 0u);
  for (std::size_t c = 0; c < table.columns().size(); ++c) {
    const Column& column = table.columns()[c];
    EXPECT_EQ(sheet.cells.at(cell_reference(0, c + 1)).value, column.name);
    ++expected_cells;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
      const std::string reference = cell_reference(r + 1, c + 1);
      SCOPED_TRACE(sheet.name + " " + reference);
      if (column.is_text()) {
        EXPECT_EQ(sheet.cells.at(reference).type, "text");
        EXPECT_EQ(sheet.cells.at(reference).value, std::get<TextColumn>(column.values)[r]);
      } else {
        const double value = std::get<NumberColumn>(column.values)[r];
        EXPECT_EQ(sheet.cells.at(reference).type, "float");
        // Comparing bits rather than values also tells -0.0 from 0.0. The helper suits tables with
        // finite numbers and texts that are not empty, because other values come back as texts or
        // as no cell at all.
        EXPECT_EQ(sheet.cells.at(reference).bits(), std::bit_cast<std::uint64_t>(value)) << number_text(value);
      }
      ++expected_cells;
    }
  }
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    EXPECT_EQ(sheet.cells.at(cell_reference(r + 1, 0)).type, "int");
    EXPECT_EQ(sheet.cells.at(cell_reference(r + 1, 0)).value, std::to_string(table.labels()[r]));
    ++expected_cells;
  }
  EXPECT_EQ(sheet.cells.size(), expected_cells);
}

}  // namespace

TEST(ReportWorkbook, SixSheetsHoldTheTablesExactly) {
  const CriticalPointTables tables = fixture_tables();
  TempDir project;
  write_report_workbook(tables, project.path());
  const auto sheets = read_back_workbook(project.path() + "/final_report.xlsx");
  // Stops the test here if the count is wrong, since the loop below indexes six sheets.
  ASSERT_EQ(sheets.size(), 6u);
  const Table* in_order[] = {&tables.primitive, &tables.true_atoms, &tables.bcp,
                             &tables.properties, &tables.rcp,       &tables.ccp};
  const char* names[] = {"primitive", "true_atoms", "bcp", "properties", "rcp", "ccp"};
  for (std::size_t s = 0; s < 6; ++s) {
    EXPECT_EQ(sheets[s].name, names[s]);
    expect_sheet_holds(sheets[s], *in_order[s]);
  }
  // The unit cell's atoms keep their primitive cell numbers: 3 is missing.
  EXPECT_EQ(sheets[1].cells.at("A4").value, "4");
  EXPECT_EQ(sheets[1].cells.at("B1").value, "ELEMENT");
  // Column A holds the labels, so D is the table's third column.
  EXPECT_EQ(sheets[3].cells.at("D1").value, "BCP_ELEM");
  EXPECT_EQ(sheets[3].cells.at("D2").value, "MG-O");
}

TEST(ReportWorkbook, EmptyTablesGiveBlankSheetsAndSpecialValuesAreTexts) {
  CriticalPointTables tables;
  tables.primitive = Table({1, 2, 3});
  // XlsxWriter refuses numbers that are not finite, so the report has to turn them into something
  // else before writing: the infinities in B2 and B3 become texts and the NaN in B4 leaves no
  // cell.
  tables.primitive.add_column("ELEMENT", NumberColumn{std::numeric_limits<double>::infinity(),
                                                      -std::numeric_limits<double>::infinity(), std::nan("")});
  tables.primitive.add_column("NAME", TextColumn{"a", "", "<&>"});
  TempDir project;
  write_report_workbook(tables, project.path());
  const auto sheets = read_back_workbook(project.path() + "/final_report.xlsx");
  ASSERT_EQ(sheets.size(), 6u);
  const auto& cells = sheets[0].cells;
  EXPECT_EQ(cells.at("B2").type, "text");
  EXPECT_EQ(cells.at("B2").value, "inf");
  EXPECT_EQ(cells.at("B3").value, "-inf");
  EXPECT_EQ(cells.count("B4"), 0u);  // not-a-number: an empty cell
  EXPECT_EQ(cells.count("C3"), 0u);  // an empty text: an empty cell
  EXPECT_EQ(cells.at("C4").value, "<&>");
  // An empty table still gets its sheet, which keeps each sheet at its usual position.
  for (std::size_t s = 1; s < 6; ++s) EXPECT_TRUE(sheets[s].cells.empty()) << sheets[s].name;
  EXPECT_EQ(sheets[4].name, "rcp");
  EXPECT_EQ(sheets[5].name, "ccp");
}

TEST(ReportWorkbook, AProjectDirectoryThatCannotTakeItFailsNamingTheFile) {
  TempDir dir;
  // A path inside the temporary directory that is never created, so the file has nowhere to go.
  const std::string project = dir.path() + "/gone";
  try {
    write_report_workbook(CriticalPointTables{}, project);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    // Finding the text at position 0 means the message starts with it; the reason that follows is
    // left open.
    EXPECT_EQ(std::string(failure.what()).rfind(project + "/final_report.xlsx: cannot be written", 0), 0u)
        << failure.what();
  }
}
