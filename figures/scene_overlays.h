#pragma once
// The overlays of the isosurface scene: atoms, bond critical points, bond
// paths, ring and cage critical points, added in that order. Points are
// chosen on their positions in Å against the plot window and drawn at their
// grid-unit positions.

#include <array>
#include <string>
#include <vector>

#include "figures/plotly_figure.h"
#include "figures/rgb_colour.h"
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

enum class MarkerKind { atom, bcp, rcp, ccp };

// What a marker of each kind is drawn in: the page's colour name and its RGB.
struct MarkerColour {
  const char* name;
  RgbColour rgb;
};
MarkerColour marker_colour(MarkerKind kind);

struct OverlayMarker {
  MarkerKind kind = MarkerKind::atom;
  std::string name;  // also its text label: C12, BCP3
  Point3 position;   // grid units
  long long atomic_number = 0;  // atoms only
};

// What the switches that are on ask to draw, each kind in row order: the
// markers of atoms, then of bond, ring and cage critical points, and the
// bond paths (from the first end to the second). Fails as add_scene_overlays.
struct SceneOverlayItems {
  std::vector<OverlayMarker> markers;
  std::vector<std::array<Point3, 2>> bond_paths;
};
SceneOverlayItems scene_overlay_items(const OverlaySwitches& switches, const CriticalPointTables& tables,
                                      const PlotWindow& window);

// Adds the traces of the switches that are on. Fails when a drawn atom's
// `ELEMENT` has no chemical symbol.
void add_scene_overlays(PlotlyFigure& scene, const OverlaySwitches& switches, const CriticalPointTables& tables,
                        const PlotWindow& window);

}  // namespace nerovix
