/*
 * Converts critical point positions from Å to the scene's grid units. GridMapping fixes the
 * window's centre and extents once, and map_to_grid applies it to the tables, adding new columns
 * but overwriting the bond path ends. Ring and cage tables also lose the signs of their values,
 * the Å positions included. For both reasons a set of tables should be mapped only once.
 */
#include "figures/scene/grid_mapping.h"

#include <cmath>
#include <string>

#include "readers/report_columns.h"

namespace nerovix {

GridMapping::GridMapping(const PlotWindow& window, long long n_planos)
    : window_(window), n_planos_(static_cast<double>(n_planos)) {
  const double dx = window.xma - window.xmi;
  const double dy = window.yma - window.ymi;
  const double dz = window.zma - window.zmi;
  xce_ = window.xmi + dx / 2;
  yce_ = window.ymi + dy / 2;
  zce_ = window.zmi + dz / 2;
  xce_plt = dx / window.x_inc;
  yce_plt = dy / window.y_inc;
  zce_plt = n_planos_ / 2;
}

// The window's centre lands on half the extent. For x from -2 to 2 with x_inc = 0.5, xce_ is 0 and
// xce_plt is 8, so x = 1 maps to 8 / 2 + 1 / 0.5 = 6 and the lower edge x = -2 to 0.
Point3 GridMapping::map(const Point3& p) const {
  return {xce_plt / 2 + (p.x - xce_) / window_.x_inc, yce_plt / 2 + (p.y - yce_) / window_.y_inc,
          zce_plt + (p.z - zce_) / (window_.delta_z / n_planos_)};
}

namespace {

struct GridColumns {
  NumberColumn x, y, z;
};

GridColumns mapped_rows(const Table& table, const GridMapping& mapping) {
  const NumberColumn& x = table.numbers(column::x_angstrom.name);
  const NumberColumn& y = table.numbers(column::y_angstrom.name);
  const NumberColumn& z = table.numbers(column::z_angstrom.name);
  // Collected apart from the table, which gains its columns only after the references to its Å
  // columns are no longer used.
  GridColumns grid;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const Point3 p = mapping.map({x[r], y[r], z[r]});
    grid.x.push_back(p.x);
    grid.y.push_back(p.y);
    grid.z.push_back(p.z);
  }
  return grid;
}

void add_grid_columns(Table& table, const TableSchema& schema, GridColumns grid) {
  table.add_column(schema.grid_column('x'), std::move(grid.x));
  table.add_column(schema.grid_column('y'), std::move(grid.y));
  table.add_column(schema.grid_column('z'), std::move(grid.z));
}

void map_points(Table& table, const GridMapping& mapping, const TableSchema& schema) {
  if (table.columns().empty()) return;
  add_grid_columns(table, schema, mapped_rows(table, mapping));
}

// Ring and cage points: the z rule, then magnitudes of every column.
void map_ring_or_cage_points(Table& table, const GridMapping& mapping, const TableSchema& schema) {
  if (table.columns().empty()) return;
  GridColumns grid = mapped_rows(table, mapping);
  for (double& z : grid.z) {
    // Subtracted at most once, and only above the limit: with 10 slices, 12 becomes 2, 10 stays
    // and 23 becomes 13.
    if (z > mapping.n_planos()) z -= mapping.n_planos();
  }
  add_grid_columns(table, schema, std::move(grid));
  // Has to follow the mapping, which needs the signed Å positions. The grid columns are in the
  // table by now, so they are made positive too: a grid x of -0.3 ends as 0.3.
  for (const std::string& name : table.column_names()) {
    for (double& value : table.numbers(name)) value = std::fabs(value);
  }
}

}  // namespace

void map_to_grid(CriticalPointTables& tables, const GridMapping& mapping) {
  tables.xce_plt = mapping.xce_plt;
  tables.yce_plt = mapping.yce_plt;
  tables.zce_plt = mapping.zce_plt;
  map_points(tables.bcp, mapping, bcp_table);
  map_points(tables.true_atoms, mapping, true_atoms_table);
  for (Point3& end : tables.list_i_elem) end = mapping.map(end);
  for (Point3& end : tables.list_j_elem) end = mapping.map(end);
  map_ring_or_cage_points(tables.rcp, mapping, rcp_table);
  map_ring_or_cage_points(tables.ccp, mapping, ccp_table);
}

}  // namespace nerovix
