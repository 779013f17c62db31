/*
 * Builds fixed input for figure tests, with points written in Å and converted to the grid units of
 * a window. fixture_tables sends its positions through point_table, which converts with
 * fixture_grid_point, and it converts the bond path ends the same way, so tables and path ends
 * follow a changed window together. shell_volume takes only sample counts and does not depend on
 * the window.
 */
#include "support/figure_fixtures.h"

#include <cmath>

namespace nerovix::testing {

Point3 fixture_grid_point(const FixtureWindow& w, double x, double y, double z) {
  // delta_z is the whole height, so the default window gives 4.0 / 20 = 0.2 Å per slice, and z =
  // 1.0 becomes (1.0 + 2.0) / 0.2 = 15.
  const double slice_step = w.window.delta_z / static_cast<double>(w.n_planos);
  return {(x - w.window.xmi) / w.x_inc, (y - w.window.ymi) / w.y_inc, (z - w.window.zmi) / slice_step};
}

Table point_table(const FixtureWindow& w, const std::vector<long long>& labels, const std::vector<Point3>& angstrom,
                  const std::string& prefix) {
  Table table(labels);
  NumberColumn x, y, z, px, py, pz;
  for (const Point3& p : angstrom) {
    const Point3 g = fixture_grid_point(w, p.x, p.y, p.z);
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
    px.push_back(g.x);
    py.push_back(g.y);
    pz.push_back(g.z);
  }
  table.add_column("x_ANGSTROM", x);
  table.add_column("y_ANGSTROM", y);
  table.add_column("z_ANGSTROM", z);
  table.add_column(prefix + "x", px);
  table.add_column(prefix + "y", py);
  table.add_column(prefix + "z", pz);
  return table;
}

CriticalPointTables fixture_tables(const FixtureWindow& w) {
  CriticalPointTables t;
  // The last atom converts to x = (9.0 + 5.0) / 0.1 = 140, past the window's end at 100. The order
  // must match the labels and the ELEMENT values below.
  const std::vector<Point3> atoms = {{-1.2, 0.0, 0.0}, {1.2, 0.0, 0.0}, {-2.2, 0.9, 0.0}, {2.2, -0.9, 0.0},
                                     {9.0, 0.0, 0.0}};
  Table true_atoms({12, 13, 14, 15, 16});
  true_atoms.add_column("ELEMENT", NumberColumn{6.0, 6.0, 1.0, 1.0, 6.0});
  const Table positions = point_table(w, {12, 13, 14, 15, 16}, atoms, "pt_atom_");
  // std::get throws on another column type; point_table adds number columns only.
  for (const auto& column : positions.columns()) true_atoms.add_column(column.name, std::get<NumberColumn>(column.values));
  t.true_atoms = true_atoms;

  t.bcp = point_table(w, {1, 2, 3}, {{0.0, 0.0, 0.0}, {-1.7, 0.45, 0.0}, {1.7, -0.45, 0.0}}, "pt_bcp_");
  t.rcp = point_table(w, {1}, {{0.0, 1.5, 1.0}}, "pt_ring_");
  t.ccp = point_table(w, {1}, {{0.0, -1.5, -1.0}}, "pt_cage_");

  Table properties({1, 2, 3});
  properties.add_column("ELEM1", TextColumn{"C12", "C12", "C13"});
  properties.add_column("ELEM2", TextColumn{"C13", "H14", "H15"});
  properties.add_column("BCP_ELEM", TextColumn{"C-C", "C-H", "C-H"});
  properties.add_column("LAP", NumberColumn{-0.8, -1.1, -1.05});
  properties.add_column("ADIM_RATIO", NumberColumn{2.6, 2.9, 2.85});
  properties.add_column("BOND_DEGREE", NumberColumn{-1.2, -1.6, -1.55});
  properties.add_column("RHO", NumberColumn{0.28, 0.27, 0.27});
  t.properties = properties;

  // The two lists run in parallel, in the row order of properties: C12 to C13, C12 to H14, C13 to
  // H15.
  t.list_i_elem = {fixture_grid_point(w, -1.2, 0.0, 0.0), fixture_grid_point(w, -1.2, 0.0, 0.0),
                   fixture_grid_point(w, 1.2, 0.0, 0.0)};
  t.list_j_elem = {fixture_grid_point(w, 1.2, 0.0, 0.0), fixture_grid_point(w, -2.2, 0.9, 0.0),
                   fixture_grid_point(w, 2.2, -0.9, 0.0)};
  t.xce_plt = (w.window.xma - w.window.xmi) / w.x_inc;
  t.yce_plt = (w.window.yma - w.window.ymi) / w.y_inc;
  t.zce_plt = static_cast<double>(w.n_planos) / 2;
  return t;
}

std::vector<double> shell_volume(long long nptx, long long npty, long long layers) {
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(nptx * npty * layers));
  // x varies fastest, then y, then the layer, so sample (j, i, k) lands at index (k * npty + i) *
  // nptx + j.
  for (long long k = 0; k < layers; ++k) {
    for (long long i = 0; i < npty; ++i) {
      for (long long j = 0; j < nptx; ++j) {
        // Offsets are centred and scaled by the count: five samples run from -0.4 to 0.4.
        const double dx = (j - (nptx - 1) / 2.0) / nptx;
        const double dy = (i - (npty - 1) / 2.0) / npty;
        const double dz = (k - (layers - 1) / 2.0) / layers;
        values.push_back(std::exp(-8.0 * (dx * dx + dy * dy + dz * dz)));
      }
    }
  }
  return values;
}

}  // namespace nerovix::testing
