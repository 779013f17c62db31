/*
 * Tests that a TableBuilder puts columns into the order of its schema whatever order they arrive
 * in, and that it refuses a wrong set of columns with a std::logic_error. What counts as wrong
 * depends on the source, since a schema marks for each column which source can give it. The last
 * test leaves the builder aside and checks the schemas themselves.
 */
#include "readers/table_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nerovix {
namespace {

// Every column of the properties table, handed over in reverse order.
Table properties_of(TableSource source) {
  // One row label, so each column handed over holds one value.
  TableBuilder builder(properties_table, source, {1});
  const auto& columns = properties_table.columns;
  for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
    // Columns this source does not give are left out, as the builder would refuse them.
    const bool gives = source == TableSource::topology_output ? c->from_topology_output : c->from_density_grid;
    if (!gives) continue;
    // The prefix covers ELEM1 and ELEM2; BCP_ELEM begins otherwise and has to be named.
    if (c->column->name.starts_with("ELEM") || c->column->name == "BCP_ELEM") {
      builder.add(*c->column, TextColumn{"O-1"});
    } else {
      builder.add(*c->column, NumberColumn{0.5});
    }
  }
  // table() is called on an rvalue, so the builder is given up with this call.
  return std::move(builder).table();
}

TEST(TableBuilder, ColumnsStandInTheReportsOrderForEachSource) {
  EXPECT_EQ(properties_of(TableSource::topology_output).column_names(),
            (std::vector<std::string>{"ELEM1", "ELEM2", "BCP_ELEM", "LAP", "ADIM_RATIO", "BOND_DEGREE", "RHO"}));
  EXPECT_EQ(properties_of(TableSource::density_grid).column_names(),
            (std::vector<std::string>{"ELEM1", "ELEM2", "BCP_ELEM", "LAP", "RHO", "LAP_ERROR", "RHO_ERROR"}));
}

TEST(TableBuilder, AColumnForeignToTheSourceTwiceGivenOrMissingIsRefused) {
  const struct {
    const char* fault;
    const TableSchema* table;
    std::function<void(TableBuilder&)> fill;
    const char* named;
  } cases[] = {
      {"a column the grid cannot give", &properties_table,
       [](TableBuilder& b) { b.add(column::adim_ratio, NumberColumn{1.0}); }, "has no column ADIM_RATIO"},
      {"a column of another table", &bcp_table, [](TableBuilder& b) { b.add(column::note, TextColumn{""}); },
       "has no column NOTE"},
      {"a column twice", &bcp_table,
       [](TableBuilder& b) {
         b.add(column::x_angstrom, NumberColumn{1.0});
         b.add(column::x_angstrom, NumberColumn{2.0});
       },
       "got x_ANGSTROM twice"},
      {"a column missing", &bcp_table,
       [](TableBuilder& b) {
         b.add(column::x_angstrom, NumberColumn{1.0});
         b.add(column::z_angstrom, NumberColumn{1.0});
         (void)std::move(b).table();
       },
       "lacks its column y_ANGSTROM"},
  };
  for (const auto& c : cases) {
    // With the density grid as source, ADIM_RATIO is foreign although its table has that column
    // for topology output.
    TableBuilder builder(*c.table, TableSource::density_grid, {1});
    try {
      // A foreign or repeated column is refused by add itself. A missing one cannot show before
      // the table is asked for, which is why that case calls table() in its fill.
      c.fill(builder);
      ADD_FAILURE() << c.fault << " was taken";
    } catch (const std::logic_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << c.fault << ": " << error.what();
    }
  }
}

TEST(ReportColumns, ANameThatCarriesAUnitAgreesWithIt) {
  const TableSchema* tables[] = {&primitive_table, &true_atoms_table,  &bcp_table,         &rcp_table,   &ccp_table,
                                 &nna_table,       &properties_table, &eigenvalues_table, &basins_table};
  const struct {
    std::string_view suffix;
    std::string_view unit;
  } units[] = {{"_BOHR", "bohr"}, {"_ANGSTROM", "Å"}, {"_BOHR3", "bohr³"}, {"_ANGSTROM3", "Å³"}};
  for (const TableSchema* table : tables) {
    for (const SchemaColumn& c : table->columns) {
      for (const auto& u : units) {
        // "_BOHR3" does not end with "_BOHR", so a volume is not held against the unit of length.
        // Names without one of these suffixes are not checked.
        if (c.column->name.ends_with(u.suffix)) {
          EXPECT_EQ(c.column->unit, u.unit) << table->sheet << " " << c.column->name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace nerovix
