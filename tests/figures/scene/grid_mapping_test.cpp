/*
 * Pins the arithmetic that takes positions in a plot window to grid coordinates, first for single
 * points through GridMapping::map and then for whole tables through map_to_grid. The table tests
 * start from small hand-made tables, map them in place and compare complete rows, so both the
 * added columns and the changes to existing ones are seen. Most comparisons are exact on purpose:
 * a formula that is equal on paper but rounds differently fails.
 */
#include "figures/scene/grid_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace nerovix;

namespace {

// x -5 to 5 by 0.1, y -4 to 4 by 0.08, z -2 to 2; with 20 slice steps.
const PlotWindow example{.xmi = -5.0, .xma = 5.0, .x_inc = 0.1, .ymi = -4.0, .yma = 4.0, .y_inc = 0.08, .zmi = -2.0, .zma = 2.0, .delta_z = 4.0};

// Labels run from 1 in the order of the points. Only the three coordinate columns are made, so
// further columns found after mapping come from map_to_grid.
Table points(const std::vector<Point3>& ps) {
  std::vector<long long> labels(ps.size());
  std::iota(labels.begin(), labels.end(), 1);
  Table t(labels);
  NumberColumn x, y, z;
  for (const auto& p : ps) {
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  t.add_column("x_ANGSTROM", x);
  t.add_column("y_ANGSTROM", y);
  t.add_column("z_ANGSTROM", z);
  return t;
}

// Values come in column order, so an expected row lists the coordinates first and the grid values
// after them. Each column must hold numbers.
std::vector<double> row_of(const Table& t, std::size_t r) {
  std::vector<double> values;
  for (const auto& name : t.column_names()) values.push_back(t.numbers(name)[r]);
  return values;
}

// The atom and the ring point lie outside the window, the bond point inside it. The cage table is
// left without columns, and the first path end stays at the origin.
CriticalPointTables example_tables() {
  CriticalPointTables tables;
  tables.true_atoms = Table({3});
  tables.true_atoms.add_column("ELEMENT", NumberColumn{8});
  tables.true_atoms.add_column("x_ANGSTROM", NumberColumn{-6.0});
  tables.true_atoms.add_column("y_ANGSTROM", NumberColumn{0.0});
  tables.true_atoms.add_column("z_ANGSTROM", NumberColumn{-2.5});
  tables.bcp = points({{1.25, -0.8, 0.5}});
  tables.rcp = points({{-5.5, 0.4, 2.6}});
  tables.list_i_elem = {{0, 0, 0}};
  tables.list_j_elem = {{1.25, -0.8, 0.5}};
  return tables;
}

}  // namespace

TEST(GridMapping, TheWorkedExample) {
  const GridMapping mapping(example, 20);
  // x and y hold the number of steps across the window, 10 / 0.1 and 8 / 0.08, but z holds half
  // the slice steps, 20 / 2.
  EXPECT_EQ(mapping.xce_plt, 100.0);
  EXPECT_EQ(mapping.yce_plt, 100.0);
  EXPECT_EQ(mapping.zce_plt, 10.0);

  CriticalPointTables tables = example_tables();
  map_to_grid(tables, mapping);
  EXPECT_EQ(tables.xce_plt, 100.0);
  EXPECT_EQ(tables.yce_plt, 100.0);
  EXPECT_EQ(tables.zce_plt, 10.0);
  EXPECT_EQ(tables.bcp.column_names(), (std::vector<std::string>{"x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM", "pt_bcp_x",
                                                                  "pt_bcp_y", "pt_bcp_z"}));
  // Each coordinate is divided by its step and moved by the grid centre: 1.25 / 0.1 + 50 = 62.5,
  // -0.8 / 0.08 + 50 = 40 and 0.5 / 0.2 + 10 = 12.5.
  EXPECT_EQ(row_of(tables.bcp, 0), (std::vector<double>{1.25, -0.8, 0.5, 62.5, 40, 12.5}));
  // Through the centre the ring point's z is exactly 23, which the z rule
  // takes to 3; (z - zmi) / step would give 22.999999999999996.
  EXPECT_EQ(tables.rcp.column_names(), (std::vector<std::string>{"x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM", "pt_ring_x",
                                                                  "pt_ring_y", "pt_ring_z"}));
  // The x of -5.5 maps to -5 and is then stored as 5. The magnitude is also taken in the
  // coordinate column itself, so the original sign is gone from the table.
  EXPECT_EQ(row_of(tables.rcp, 0), (std::vector<double>{5.5, 0.4, 2.6, 5, 55, 3}));
}

TEST(GridMapping, ThroughTheCentreNotFromTheCorner) {
  // (x - xmi) / x_inc would give 60.99999999999999 and 63.74999999999999.
  const Point3 p = GridMapping(example, 20).map({1.1, 1.1, 2.6});
  // z stays 23 here: map alone does not apply the z rule, which map_to_grid adds for ring and cage
  // points.
  EXPECT_EQ((std::vector<double>{p.x, p.y, p.z}), (std::vector<double>{61.0, 63.75, 23.0}));
}

TEST(GridMapping, CornersAndTheOrigin) {
  const GridMapping mapping(example, 20);
  const Point3 low = mapping.map({-5.0, -4.0, -2.0});
  const Point3 high = mapping.map({5.0, 4.0, 2.0});
  const Point3 origin = mapping.map({0, 0, 0});
  EXPECT_EQ((std::vector<double>{low.x, low.y, low.z}), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ((std::vector<double>{high.x, high.y, high.z}), (std::vector<double>{100, 100, 20}));
  EXPECT_EQ((std::vector<double>{origin.x, origin.y, origin.z}), (std::vector<double>{50, 50, 10}));
}

TEST(GridMapping, AtomsBondsAndPathEndsKeepSignsAndRange) {
  CriticalPointTables tables = example_tables();
  map_to_grid(tables, GridMapping(example, 20));
  EXPECT_EQ(tables.true_atoms.column_names(), (std::vector<std::string>{"ELEMENT", "x_ANGSTROM", "y_ANGSTROM",
                                                                         "z_ANGSTROM", "pt_atom_x", "pt_atom_y", "pt_atom_z"}));
  EXPECT_EQ(tables.true_atoms.labels(), (std::vector<long long>{3}));
  // Outside the window: negative grid values stay.
  EXPECT_EQ(row_of(tables.true_atoms, 0), (std::vector<double>{8, -6.0, 0.0, -2.5, -10, 50, -2.5}));
  // Ends left at (0, 0, 0) land on the image of the origin.
  const Point3 i = tables.list_i_elem[0];
  const Point3 j = tables.list_j_elem[0];
  EXPECT_EQ((std::vector<double>{i.x, i.y, i.z}), (std::vector<double>{50, 50, 10}));
  EXPECT_EQ((std::vector<double>{j.x, j.y, j.z}), (std::vector<double>{62.5, 40, 12.5}));
}

TEST(GridMapping, RingAndCagePointsGetTheZRuleThenMagnitudes) {
  // z -2.5 to 2.5 in 20 steps of 0.25: every value below is exact.
  const PlotWindow window{.xmi = -5.0, .xma = 5.0, .x_inc = 0.1, .ymi = -4.0, .yma = 4.0, .y_inc = 0.08, .zmi = -2.5, .zma = 2.5, .delta_z = 5.0};
  CriticalPointTables tables;
  // pt_z: 20 stays, 23 becomes 3, 43 becomes 23, -25 becomes 25.
  const std::vector<Point3> ps = {{0, 0, 2.5}, {0, 0, 3.25}, {0, 0, 8.25}, {-1.0, -0.8, -8.75}};
  tables.rcp = points(ps);
  tables.ccp = points(ps);
  map_to_grid(tables, GridMapping(window, 20));
  for (const Table* t : {&tables.rcp, &tables.ccp}) {
    const std::string z = t == &tables.rcp ? "pt_ring_z" : "pt_cage_z";
    EXPECT_EQ(t->numbers(z), (NumberColumn{20, 3, 23, 25}));
  }
  EXPECT_EQ(row_of(tables.ccp, 3), (std::vector<double>{1.0, 0.8, 8.75, 40, 40, 25}));
  EXPECT_EQ(tables.ccp.column_names().back(), "pt_cage_z");
}

TEST(GridMapping, TablesWithoutColumnsStayEmpty) {
  CriticalPointTables tables = example_tables();
  // A ring table with no columns must not gain grid columns either; the cage table is already in
  // that state.
  tables.rcp = Table();
  map_to_grid(tables, GridMapping(example, 20));
  EXPECT_TRUE(tables.rcp.empty());
  EXPECT_TRUE(tables.ccp.empty());
  EXPECT_TRUE(tables.ccp.columns().empty());
}

TEST(GridMapping, ZeroStepsGiveIeeeValues) {
  PlotWindow flat = example;
  flat.x_inc = 0.0;
  flat.delta_z = 0.0;
  // With no slices and no depth the z step is 0 / 0, which makes each mapped z NaN, while the
  // centre is still 0 / 2 = 0. In x, 10 / 0 is infinite and so is the mapped position. Nothing
  // throws.
  const GridMapping mapping(flat, 0);
  EXPECT_TRUE(std::isinf(mapping.xce_plt));
  EXPECT_EQ(mapping.zce_plt, 0.0);
  const Point3 p = mapping.map({1.0, 0.0, 1.0});
  EXPECT_TRUE(std::isinf(p.x));
  EXPECT_TRUE(std::isnan(p.z));  // 0 / 0 steps
}
