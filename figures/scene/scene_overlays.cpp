/*
 * Turns the critical point tables into what the scene draws: markers chosen by position and bond
 * paths chosen by length. scene_markers and scene_bond_paths do the choosing; add_scene_overlays
 * makes Plotly traces of their results, and labelled_markers lists the same markers for the label
 * layout. Each marker row carries two positions, one in Å that is tested against the window and
 * one in grid units that is drawn, so the grid-unit columns must have been added to a table with
 * rows before it is used here.
 */
#include "figures/scene/scene_overlays.h"

#include <cmath>
#include <string>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/number_text.h"
#include "readers/report_columns.h"

namespace nerovix {

using nlohmann::json;

namespace {

// Margins are in Å: with a window from 0 to 5, atoms from -0.1 to 5.1 are kept.
constexpr double atom_margin = 0.1;
constexpr double bcp_margin = 0.1;
constexpr double no_margin = 0.0;

struct MarkerRule {
  const TableSchema& table;  // its grid-unit columns hold the marker's place
  double margin;
  const char* name_prefix;  // before the label; none for atoms, which take their symbol
};

// Must pair each kind with the same table as table_of(), since scene_markers() looks up this
// schema's column names in that table. The last kind leaves the switch so that the function ends
// in a return.
MarkerRule rule_of(MarkerKind kind) {
  switch (kind) {
    case MarkerKind::atoms: return {true_atoms_table, atom_margin, ""};
    case MarkerKind::bcps: return {bcp_table, bcp_margin, "BCP"};
    case MarkerKind::rcps: return {rcp_table, no_margin, "RCP"};
    case MarkerKind::maxima: return {nna_table, no_margin, "NNA"};
    case MarkerKind::ccps: break;
  }
  return {ccp_table, no_margin, "CCP"};
}

const Table& table_of(const CriticalPointTables& tables, MarkerKind kind) {
  switch (kind) {
    case MarkerKind::atoms: return tables.true_atoms;
    case MarkerKind::bcps: return tables.bcp;
    case MarkerKind::rcps: return tables.rcp;
    case MarkerKind::maxima: return tables.nna;
    case MarkerKind::ccps: break;
  }
  return tables.ccp;
}

// One trace per marker, so the coordinates are lists of one and the marker's name can be the
// trace's name.
json marker_trace(const std::string& name, double x, double y, double z, const char* colour, bool name_as_text) {
  json trace = {{"type", "scatter3d"},
          {"mode", "markers"},
          {"name", name},
          {"x", {x}},
          {"y", {y}},
          {"z", {z}},
          {"marker", {{"size", 3}, {"color", colour}, {"opacity", 1}, {"line", {{"width", 1}, {"color", "DarkSlateGrey"}}}}}};
  if (name_as_text) trace.update({{"mode", "markers+text"}, {"text", {name}}, {"textposition", "top center"}});
  return trace;
}

// The symbol of the whole part of an `ELEMENT` value (truncated towards zero).
std::string element_symbol(double element, long long label) {
  // An ELEMENT of 8.9 counts as 8.
  const double whole = std::trunc(element);
  // The negated comparison also catches NaN. Larger values must not reach the cast below, which is
  // undefined for a number that long long cannot hold.
  if (!(std::fabs(whole) < 1e15)) {
    throw Failure("scene overlays: the atom " + std::to_string(label) + " of true_atoms has ELEMENT " +
                  number_text(element) + ", which is no atomic number");
  }
  // atom_symbol() knows only the number, so its failure is thrown again with the atom's label
  // added.
  try {
    return atom_symbol(static_cast<long long>(whole));
  } catch (const Failure& failure) {
    throw Failure("scene overlays: the atom " + std::to_string(label) + " of true_atoms: " + failure.what());
  }
}

}  // namespace

bool inside_window(const PlotWindow& w, double margin, double x, double y, double z) {
  const double x_low = w.xmi - margin, x_high = w.xma + margin;
  const double y_low = w.ymi - margin, y_high = w.yma + margin;
  const double z_low = w.zmi - margin, z_high = w.zma + margin;
  // Written so that any NaN makes a comparison false and the row fail.
  return x_low <= x && x <= x_high && y_low <= y && y <= y_high && z_low <= z && z <= z_high;
}

// Compares the ends axis by axis with half of each extent, in the units of the ends. With xce_plt
// at 80, ends 65 apart in x drop the path, while exactly 40 keeps it. An infinite extent keeps any
// path with finite ends.
bool bond_path_kept(const CriticalPointTables& tables, const Point3& a, const Point3& b) {
  const bool too_long = std::fabs(a.x - b.x) > tables.xce_plt / 2 || std::fabs(a.y - b.y) > tables.yce_plt / 2 ||
                        std::fabs(a.z - b.z) > tables.zce_plt / 2;
  return !too_long;
}

std::vector<SceneMarker> scene_markers(const CriticalPointTables& tables, MarkerKind kind, const PlotWindow& window) {
  const Table& table = table_of(tables, kind);
  std::vector<SceneMarker> markers;
  // Returns before any column is looked up, so an empty table needs no columns.
  if (table.row_count() == 0) return markers;
  const MarkerRule rule = rule_of(kind);
  const auto& x = table.numbers(column::x_angstrom.name);
  const auto& y = table.numbers(column::y_angstrom.name);
  const auto& z = table.numbers(column::z_angstrom.name);
  const auto& pt_x = table.numbers(rule.table.grid_column('x'));
  const auto& pt_y = table.numbers(rule.table.grid_column('y'));
  const auto& pt_z = table.numbers(rule.table.grid_column('z'));
  // Only atoms have their ELEMENT read; markers of other kinds keep element 0.
  const NumberColumn* elements = kind == MarkerKind::atoms ? &table.numbers(column::element.name) : nullptr;
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    // Skipping comes before the symbol lookup, so an atom outside the window cannot fail for a bad
    // ELEMENT.
    if (!inside_window(window, rule.margin, x[row], y[row], z[row])) continue;
    const long long label = table.labels()[row];
    // The number comes from the table's labels, not from the row, so leaving rows out does not
    // rename the others.
    SceneMarker marker{std::string(rule.name_prefix) + std::to_string(label), {pt_x[row], pt_y[row], pt_z[row]}, 0,
                       {x[row], y[row], z[row]}};
    if (elements) {
      // Keeps the value as read; only the symbol uses its whole part. ELEMENT 8 with label 1 is
      // named "O1".
      marker.element = (*elements)[row];
      marker.name = element_symbol(marker.element, label) + std::to_string(label);
    }
    markers.push_back(std::move(marker));
  }
  return markers;
}

std::vector<SceneBondPath> scene_bond_paths(const CriticalPointTables& tables) {
  // The lists are paired by index, so unequal lengths would leave an end without a partner or read
  // past the shorter list.
  if (tables.list_i_elem.size() != tables.list_j_elem.size()) {
    throw Failure("scene overlays: " + std::to_string(tables.list_i_elem.size()) + " first bond path ends for " +
                  std::to_string(tables.list_j_elem.size()) + " second ones");
  }
  std::vector<SceneBondPath> paths;
  for (std::size_t i = 0; i < tables.list_i_elem.size(); ++i) {
    const Point3& a = tables.list_i_elem[i];
    const Point3& b = tables.list_j_elem[i];
    // Keeps the index in the lists, not among the drawn paths: when path 1 is too long, the rows
    // returned are 0 and 2.
    if (bond_path_kept(tables, a, b)) paths.push_back({i, a, b});
  }
  return paths;
}

// The switch conditions and their order repeat those of add_scene_overlays(); change both
// together, or labels would appear for markers that are not drawn.
std::vector<LabelledMarker> labelled_markers(const OverlaySwitches& switches, const CriticalPointTables& tables,
                                             const PlotWindow& window) {
  std::vector<LabelledMarker> markers;
  const auto add = [&](MarkerKind kind) {
    for (const SceneMarker& m : scene_markers(tables, kind, window)) markers.push_back({m.name, m.grid, kind == MarkerKind::atoms});
  };
  if (switches.atom_plt) add(MarkerKind::atoms);
  // Maxima have no switch of their own and come with either atoms or bond paths. They are not
  // flagged as atoms, so LabelChoice::atoms leaves their names out.
  if (switches.atom_plt || switches.bpath_plt) add(MarkerKind::maxima);
  if (switches.bcp_plt) add(MarkerKind::bcps);
  if (switches.rcp_plt) add(MarkerKind::rcps);
  if (switches.ccp_plt) add(MarkerKind::ccps);
  return markers;
}

void add_scene_overlays(PlotlyFigure& scene, const OverlaySwitches& switches, const CriticalPointTables& tables,
                        const PlotWindow& window, bool names_on_traces) {
  const auto add_markers = [&](MarkerKind kind) {
    for (const SceneMarker& m : scene_markers(tables, kind, window)) {
      scene.add_trace(marker_trace(m.name, m.grid.x, m.grid.y, m.grid.z, marker_style(kind).css_name, names_on_traces));
    }
  };
  if (switches.atom_plt) add_markers(MarkerKind::atoms);
  if (switches.atom_plt || switches.bpath_plt) add_markers(MarkerKind::maxima);
  if (switches.bcp_plt) add_markers(MarkerKind::bcps);
  if (switches.bpath_plt) {
    // Bond paths are chosen by length alone; the window plays no part, so a path may end at a
    // point whose marker is not drawn.
    for (const auto& [row, a, b] : scene_bond_paths(tables)) {
      scene.add_trace({{"type", "scatter3d"},
                       {"mode", "lines"},
                       {"x", {a.x, b.x}},
                       {"y", {a.y, b.y}},
                       {"z", {a.z, b.z}},
                       {"line", {{"width", 2}, {"color", "black"}, {"dash", "dash"}}},
                       {"showlegend", false}});
    }
  }
  if (switches.rcp_plt) add_markers(MarkerKind::rcps);
  if (switches.ccp_plt) add_markers(MarkerKind::ccps);
}

}  // namespace nerovix
