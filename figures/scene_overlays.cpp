#include "figures/scene_overlays.h"

#include <cmath>
#include <string>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/number_text.h"

namespace nerovix {

using nlohmann::json;

namespace {

constexpr double atom_margin = 0.1;
constexpr double bcp_margin = 0.1;
constexpr double no_margin = 0.0;

struct MarkerKind {
  const char* pt_prefix;  // grid-unit columns: <prefix>x, <prefix>y, <prefix>z
  double margin;
  const char* colour;
};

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

// The symbol of the whole part of an `ELEMENT` value (truncated towards zero).
std::string element_symbol(double element, long long label) {
  const double whole = std::trunc(element);
  if (!(std::fabs(whole) < 1e15)) {
    throw Failure("scene overlays: the atom " + std::to_string(label) + " of true_atoms has ELEMENT " +
                  number_text(element) + ", which is no atomic number");
  }
  try {
    return atom_symbol(static_cast<long long>(whole));
  } catch (const Failure& failure) {
    throw Failure("scene overlays: the atom " + std::to_string(label) + " of true_atoms: " + failure.what());
  }
}

// One marker per row that passes the box test, in row order. `name_of` gives
// a kept row's marker name.
template <class NameOf>
void add_markers(PlotlyFigure& scene, const Table& table, const MarkerKind& kind, const PlotWindow& window,
                 NameOf name_of) {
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
    scene.add_trace(marker_trace(name_of(row), pt_x[row], pt_y[row], pt_z[row], kind.colour));
  }
}

template <class Prefix>
auto labelled(const Table& table, Prefix prefix) {
  return [&table, prefix](std::size_t row) { return std::string(prefix) + std::to_string(table.labels()[row]); };
}

}  // namespace

bool inside_window(const PlotWindow& w, double margin, double x, double y, double z) {
  const double x_low = w.xmi - margin, x_high = w.xma + margin;
  const double y_low = w.ymi - margin, y_high = w.yma + margin;
  const double z_low = w.zmi - margin, z_high = w.zma + margin;
  // Written so that any NaN makes a comparison false and the row fail.
  return x_low <= x && x <= x_high && y_low <= y && y <= y_high && z_low <= z && z <= z_high;
}

bool bond_path_kept(const CriticalPointTables& tables, const Point3& a, const Point3& b) {
  const bool too_long = std::fabs(a.x - b.x) > tables.xce_plt / 2 || std::fabs(a.y - b.y) > tables.yce_plt / 2 ||
                        std::fabs(a.z - b.z) > tables.zce_plt / 2;
  return !too_long;
}

void add_scene_overlays(PlotlyFigure& scene, const OverlaySwitches& switches, const CriticalPointTables& tables,
                        const PlotWindow& window) {
  if (switches.atom_plt) {
    const Table& atoms = tables.true_atoms;
    const NumberColumn* elements = atoms.row_count() == 0 ? nullptr : &atoms.numbers("ELEMENT");
    add_markers(scene, atoms, {"pt_atom_", atom_margin, "blue"}, window, [&](std::size_t row) {
      const long long label = atoms.labels()[row];
      return element_symbol((*elements)[row], label) + std::to_string(label);
    });
  }
  if (switches.bcp_plt) {
    add_markers(scene, tables.bcp, {"pt_bcp_", bcp_margin, "red"}, window, labelled(tables.bcp, "BCP"));
  }
  if (switches.bpath_plt) {
    if (tables.list_i_elem.size() != tables.list_j_elem.size()) {
      throw Failure("scene overlays: " + std::to_string(tables.list_i_elem.size()) + " first bond path ends for " +
                    std::to_string(tables.list_j_elem.size()) + " second ones");
    }
    for (std::size_t i = 0; i < tables.list_i_elem.size(); ++i) {
      const Point3& a = tables.list_i_elem[i];
      const Point3& b = tables.list_j_elem[i];
      if (!bond_path_kept(tables, a, b)) continue;
      scene.add_trace({{"type", "scatter3d"},
                       {"mode", "lines"},
                       {"x", {a.x, b.x}},
                       {"y", {a.y, b.y}},
                       {"z", {a.z, b.z}},
                       {"line", {{"width", 2}, {"color", "black"}, {"dash", "dash"}}},
                       {"showlegend", false}});
    }
  }
  if (switches.rcp_plt) {
    add_markers(scene, tables.rcp, {"pt_ring_", no_margin, "orange"}, window, labelled(tables.rcp, "RCP"));
  }
  if (switches.ccp_plt) {
    add_markers(scene, tables.ccp, {"pt_cage_", no_margin, "lightgreen"}, window, labelled(tables.ccp, "CCP"));
  }
}

}  // namespace nerovix
