#pragma once
// The overlays of the isosurface scene: atoms, bond critical points, bond
// paths, ring and cage critical points, added in that order. Points are
// chosen on their positions in Å against the plot window and drawn at their
// grid-unit positions.

#include "figures/plotly_figure.h"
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

// Adds the traces of the switches that are on. Fails when a drawn atom's
// `ELEMENT` has no chemical symbol.
void add_scene_overlays(PlotlyFigure& scene, const OverlaySwitches& switches, const CriticalPointTables& tables,
                        const PlotWindow& window);

}  // namespace nerovix
