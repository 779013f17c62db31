#pragma once
// Fixture data for the figure tests and the browser pages: a plot window, a
// volume with nested shells, and critical point tables whose grid-unit
// columns agree with the window.

#include <string>
#include <vector>

#include "readers/plot_window.h"
#include "readers/critical_point_tables.h"

namespace nerovix::testing {

// x -5 .. 5 Å by 0.1, y -4 .. 4 Å by 0.08, z -2 .. 2 Å; 20 slice steps.
struct FixtureWindow {
  // The extents are xma - xmi and yma - ymi, as the plot window reader
  // gives them (in Å, despite their names).
  PlotWindow window{.xmi = -5.0, .xma = 5.0, .ymi = -4.0, .yma = 4.0, .zmi = -2.0, .zma = 2.0, .delta_z = 4.0, .dim_x_bohr = 10.0, .dim_y_bohr = 8.0};
  double x_inc = 0.1;
  double y_inc = 0.08;
  long long n_planos = 20;
};

// Grid units of a point in Å for the fixture window.
Point3 fixture_grid_point(const FixtureWindow& w, double x, double y, double z);

// A table of points in Å with grid-unit columns `<prefix>x`, `<prefix>y`,
// `<prefix>z`, labelled from `labels`.
Table point_table(const FixtureWindow& w, const std::vector<long long>& labels,
                  const std::vector<Point3>& angstrom, const std::string& prefix);

// Two carbons and two hydrogens inside the window and one carbon far
// outside; three bond critical points, one ring and one cage critical
// point; properties of three bonds of two kinds; bond path ends.
CriticalPointTables fixture_tables(const FixtureWindow& w);

// nptx values per row, npty rows, `layers` layers of a field that falls off
// from the middle of the box, so nested isosurfaces show.
std::vector<double> shell_volume(long long nptx, long long npty, long long layers);

}  // namespace nerovix::testing
