#pragma once
// The overlays of the isosurface scene: atoms, bond critical points, bond
// paths, ring and cage critical points, added in that order. Points are
// chosen on their positions in Å against the plot window and drawn at their
// grid-unit positions.

#include <cstddef>
#include <string>
#include <vector>

#include "figures/colours/marker_style.h"
#include "figures/plotly/plotly_figure.h"
#include "figures/scene/page_labels.h"
#include "readers/plot_window.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

struct OverlaySwitches {
  bool atom_plt = false;
  bool bcp_plt = false;
  bool bpath_plt = false;
  bool rcp_plt = false;
  bool ccp_plt = false;
};

// Whether a row at (x, y, z) Å lies in the window widened by `margin` Å on
// every side, bounds included. A NaN (an empty value) never passes.
bool inside_window(const PlotWindow& window, double margin, double x, double y, double z);

// Whether a bond path from `a` to `b` (grid units) is short enough to draw.
bool bond_path_kept(const CriticalPointTables& tables, const Point3& a, const Point3& b);

// A marker the scene draws: named as the scene names it ("O1", "BCP3"), at
// its grid-unit position (and in Å); atoms carry their ELEMENT.
struct SceneMarker {
  std::string name;
  Point3 grid;
  double element = 0;
  Point3 angstrom{};  // where it is, in Å
};

// The markers of `kind`: the rows that pass the box test, in row order.
// Fails when a drawn atom's `ELEMENT` has no chemical symbol.
std::vector<SceneMarker> scene_markers(const CriticalPointTables& tables, MarkerKind kind, const PlotWindow& window);

// A bond path the scene draws: its row of the `properties` table (from 0)
// and its ends in grid units.
struct SceneBondPath {
  std::size_t row = 0;
  Point3 from, to;
};

// The bond paths short enough to draw, in row order. Fails when the two
// lists of ends differ in length.
std::vector<SceneBondPath> scene_bond_paths(const CriticalPointTables& tables);

// The markers the switches draw, in the order the scene draws them, for
// their labels (the traces carry none).
std::vector<LabelledMarker> labelled_markers(const OverlaySwitches& switches, const CriticalPointTables& tables,
                                             const PlotWindow& window);

// Adds the traces of the switches that are on, each marker named in its
// trace's text when `names_on_traces`. Fails when a drawn atom's `ELEMENT`
// has no chemical symbol.
void add_scene_overlays(PlotlyFigure& scene, const OverlaySwitches& switches, const CriticalPointTables& tables,
                        const PlotWindow& window, bool names_on_traces = false);

}  // namespace nerovix
