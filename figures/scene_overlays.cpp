/*
 * Chooses the atoms, critical points and bond paths that a scene shows and turns them into Plotly
 * traces. The choosing comes first: scene_overlay_items() tests a row's Å position against the
 * window and stores its grid-unit position for drawing, while bond paths are tested by length
 * alone. add_scene_overlays() then goes over that one list twice, with the bond paths between the
 * passes, which fixes the order of the traces. A table with rows must already have its grid-unit
 * columns when its switch is on.
 */
#include "figures/scene_overlays.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/number_text.h"

namespace nerovix {

using nlohmann::json;

namespace {

// Margins in Å. An atom 0.05 Å beyond a face of the window is still drawn, while a ring or cage
// point at the same place is dropped.
constexpr double atom_margin = 0.1;
constexpr double bcp_margin = 0.1;
constexpr double no_margin = 0.0;

struct MarkerRows {
  MarkerKind kind;
  const char* pt_prefix;  // grid-unit columns: <prefix>x, <prefix>y, <prefix>z
  double margin;
};

// One trace per point, so each point has its own legend entry under its name.
json marker_trace(const std::string& name, double x, double y, double z, const char* colour) {
  return {{"type", "scatter3d"},
          {"mode", "markers+text"},
          {"name", name},
          {"x", {x}},
          {"y", {y}},
          {"z", {z}},
          {"text", {name}},
          {"textposition", "top center"},
          {"marker", {{"size", 3}, {"color", colour}, {"opacity", 1}, {"line", {{"width", 1}, {"color", "DarkSlateGrey"}}}}}};
}

// The whole part of an `ELEMENT` value (truncated towards zero), which must
// have a chemical symbol.
long long atomic_number_of(double element, long long label) {
  // Drops the fraction, so 6.9 counts as 6.
  const double whole = std::trunc(element);
  // The negated comparison also catches NaN, which makes any ordering comparison false. Casting
  // NaN, an infinity or a value beyond the range of long long is undefined, so these must be
  // refused before the cast below.
  if (!(std::fabs(whole) < 1e15)) {
    throw Failure("scene overlays: the atom " + std::to_string(label) + " of true_atoms has ELEMENT " +
                  number_text(element) + ", which is no atomic number");
  }
  try {
    // Called only for its failure. The symbol is discarded here, and a number without one is
    // reported again below with the atom's label added.
    atom_symbol(static_cast<long long>(whole));
    return static_cast<long long>(whole);
  } catch (const Failure& failure) {
    throw Failure("scene overlays: the atom " + std::to_string(label) + " of true_atoms: " + failure.what());
  }
}

// One marker per row that passes the box test, in row order. `marker_of`
// gives a kept row's marker.
template <class MarkerOf>
void add_markers(std::vector<OverlayMarker>& markers, const Table& table, const MarkerRows& kind,
                 const PlotWindow& window, MarkerOf marker_of) {
  // Returns before the column lookups, so a table without rows need not have the columns.
  if (table.row_count() == 0) return;
  const std::string prefix = kind.pt_prefix;
  const auto& x = table.numbers("x_ANGSTROM");
  const auto& y = table.numbers("y_ANGSTROM");
  const auto& z = table.numbers("z_ANGSTROM");
  const auto& pt_x = table.numbers(prefix + "x");
  const auto& pt_y = table.numbers(prefix + "y");
  const auto& pt_z = table.numbers(prefix + "z");
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    if (!inside_window(window, kind.margin, x[row], y[row], z[row])) continue;
    // Runs only for rows that passed the box test, so an atom outside the window cannot fail the
    // scene through its ELEMENT. The callback supplies the name, and for atoms the number; kind
    // and position are filled in here.
    OverlayMarker marker = marker_of(row);
    marker.kind = kind.kind;
    marker.position = {pt_x[row], pt_y[row], pt_z[row]};
    markers.push_back(std::move(marker));
  }
}

// The returned function keeps a reference to the table and must not outlive it. It names markers
// by the row's label, not its index: label 3 with the prefix "BCP" gives "BCP3".
template <class Prefix>
auto labelled(const Table& table, Prefix prefix) {
  return [&table, prefix](std::size_t row) {
    OverlayMarker marker;
    marker.name = std::string(prefix) + std::to_string(table.labels()[row]);
    return marker;
  };
}

}  // namespace

bool inside_window(const PlotWindow& w, double margin, double x, double y, double z) {
  const double x_low = w.xmi - margin, x_high = w.xma + margin;
  const double y_low = w.ymi - margin, y_high = w.yma + margin;
  const double z_low = w.zmi - margin, z_high = w.zma + margin;
  // Written so that any NaN makes a comparison false and the row fail.
  return x_low <= x && x <= x_high && y_low <= y && y <= y_high && z_low <= z && z <= z_high;
}

// Each axis is compared separately with half of its own limit; the distance in space is not used.
// With xce_plt = 80, ends at x = 5 and x = 75 differ by 70, more than 40, so the path is dropped,
// while a difference of exactly 40 is kept.
bool bond_path_kept(const CriticalPointTables& tables, const Point3& a, const Point3& b) {
  const bool too_long = std::fabs(a.x - b.x) > tables.xce_plt / 2 || std::fabs(a.y - b.y) > tables.yce_plt / 2 ||
                        std::fabs(a.z - b.z) > tables.zce_plt / 2;
  return !too_long;
}

// The name and the RGB value state the same colour twice, so change them together.
MarkerColour marker_colour(MarkerKind kind) {
  switch (kind) {
    case MarkerKind::atom: return {"blue", rgb_of_hex(0x0000ff)};
    case MarkerKind::bcp: return {"red", rgb_of_hex(0xff0000)};
    case MarkerKind::rcp: return {"orange", rgb_of_hex(0xffa500)};
    case MarkerKind::ccp: return {"lightgreen", rgb_of_hex(0x90ee90)};
  }
  // Reached only by a value outside the enumerators, as the switch returns for all four.
  return {"black", {}};
}

SceneOverlayItems scene_overlay_items(const OverlaySwitches& switches, const CriticalPointTables& tables,
                                      const PlotWindow& window) {
  SceneOverlayItems items;
  if (switches.atom_plt) {
    const Table& atoms = tables.true_atoms;
    // Null for an empty table, whose ELEMENT column is not looked up. The function below
    // dereferences it only when there is a row to mark.
    const NumberColumn* elements = atoms.row_count() == 0 ? nullptr : &atoms.numbers("ELEMENT");
    add_markers(items.markers, atoms, {MarkerKind::atom, "pt_atom_", atom_margin}, window, [&](std::size_t row) {
      const long long label = atoms.labels()[row];
      const long long number = atomic_number_of((*elements)[row], label);
      OverlayMarker marker;
      marker.name = atom_symbol(number) + std::to_string(label);
      marker.atomic_number = number;
      return marker;
    });
  }
  if (switches.bcp_plt) {
    add_markers(items.markers, tables.bcp, {MarkerKind::bcp, "pt_bcp_", bcp_margin}, window,
                labelled(tables.bcp, "BCP"));
  }
  if (switches.bpath_plt) {
    // Entry i of both lists belongs to the same path, so lists of different lengths would leave an
    // end without its partner.
    if (tables.list_i_elem.size() != tables.list_j_elem.size()) {
      throw Failure("scene overlays: " + std::to_string(tables.list_i_elem.size()) + " first bond path ends for " +
                    std::to_string(tables.list_j_elem.size()) + " second ones");
    }
    for (std::size_t i = 0; i < tables.list_i_elem.size(); ++i) {
      const Point3& a = tables.list_i_elem[i];
      const Point3& b = tables.list_j_elem[i];
      // The window is not consulted, so a path can stay although the markers near its ends were
      // dropped.
      if (bond_path_kept(tables, a, b)) items.bond_paths.push_back({a, b});
    }
  }
  if (switches.rcp_plt) {
    add_markers(items.markers, tables.rcp, {MarkerKind::rcp, "pt_ring_", no_margin}, window,
                labelled(tables.rcp, "RCP"));
  }
  if (switches.ccp_plt) {
    add_markers(items.markers, tables.ccp, {MarkerKind::ccp, "pt_cage_", no_margin}, window,
                labelled(tables.ccp, "CCP"));
  }
  return items;
}

void add_scene_overlays(PlotlyFigure& scene, const OverlaySwitches& switches, const CriticalPointTables& tables,
                        const PlotWindow& window) {
  // Completed before the first trace is added, so a failure while choosing leaves the scene
  // unchanged.
  const SceneOverlayItems items = scene_overlay_items(switches, tables, window);
  const auto add_markers_of = [&](std::initializer_list<MarkerKind> kinds) {
    for (const OverlayMarker& m : items.markers) {
      if (std::find(kinds.begin(), kinds.end(), m.kind) == kinds.end()) continue;
      scene.add_trace(marker_trace(m.name, m.position.x, m.position.y, m.position.z, marker_colour(m.kind).name));
    }
  };
  add_markers_of({MarkerKind::atom, MarkerKind::bcp});
  for (const auto& [a, b] : items.bond_paths) {
    scene.add_trace({{"type", "scatter3d"},
                     {"mode", "lines"},
                     {"x", {a.x, b.x}},
                     {"y", {a.y, b.y}},
                     {"z", {a.z, b.z}},
                     {"line", {{"width", 2}, {"color", "black"}, {"dash", "dash"}}},
                     {"showlegend", false}});
  }
  add_markers_of({MarkerKind::rcp, MarkerKind::ccp});
}

}  // namespace nerovix
