/*
 * Draws a volume that has a frame in bohr, by building the isosurface scene and then replacing its
 * title, axis ranges and axis titles. The place_tables functions prepare the critical points
 * beforehand, turning Å positions into the coordinates the scene draws in. volume_scene expects
 * tables already placed in bohr and does not convert them itself.
 */
#include "figures/scene/volume_scene.h"

#include <limits>

#include "base/failure.h"
#include "base/number_text.h"
#include "readers/plot_window.h"
#include "readers/report_columns.h"

namespace nerovix {

namespace {

// pt columns at (bohr - origin) / step along each axis.
void add_point_columns(Table& table, const TableSchema& schema, const Point3& origin,
                       const std::array<double, 3>& steps) {
  // A table without columns has no positions to convert and stays as it is.
  if (table.columns().empty()) return;
  const double origins[3] = {origin.x, origin.y, origin.z};
  const ReportColumn* angstrom[3] = {&column::x_angstrom, &column::y_angstrom, &column::z_angstrom};
  for (std::size_t a = 0; a < 3; ++a) {
    // Works on a copy, so the Å column stays for the test against the window.
    NumberColumn placed = table.numbers(angstrom[a]->name);
    // A point at 6 bohr with origin 2 and step 0.5 lands at 8.
    for (double& value : placed) value = (value / bohr_to_ang - origins[a]) / steps[a];
    table.add_column(schema.grid_column("xyz"[a]), std::move(placed));
  }
}

Point3 placed(const Point3& angstrom, const Point3& origin, const std::array<double, 3>& steps) {
  return {(angstrom.x / bohr_to_ang - origin.x) / steps[0], (angstrom.y / bohr_to_ang - origin.y) / steps[1],
          (angstrom.z / bohr_to_ang - origin.z) / steps[2]};
}

void place_tables(CriticalPointTables& tables, const Point3& origin, const std::array<double, 3>& steps) {
  add_point_columns(tables.true_atoms, true_atoms_table, origin, steps);
  add_point_columns(tables.bcp, bcp_table, origin, steps);
  add_point_columns(tables.rcp, rcp_table, origin, steps);
  add_point_columns(tables.ccp, ccp_table, origin, steps);
  add_point_columns(tables.nna, nna_table, origin, steps);
  // The ends are overwritten, so they must be in Å on entry and the tables placed just once: a
  // second call would convert them again.
  for (Point3& end : tables.list_i_elem) end = placed(end, origin, steps);
  for (Point3& end : tables.list_j_elem) end = placed(end, origin, steps);
  // bond_path_kept() compares with half of these, and half of infinity is still infinity, so no
  // path with finite ends is dropped for its length.
  constexpr double every_path = std::numeric_limits<double>::infinity();
  tables.xce_plt = tables.yce_plt = tables.zce_plt = every_path;
}

}  // namespace

// A zero origin and unit steps leave just the change from Å to bohr.
void place_tables_in_bohr(CriticalPointTables& tables) { place_tables(tables, {0, 0, 0}, {1, 1, 1}); }

void place_tables_in_grid_steps(CriticalPointTables& tables, const Point3& origin, const std::array<double, 3>& steps) {
  place_tables(tables, origin, steps);
}

std::string volume_scene_title(const SceneSettings& s) {
  std::string minus;
  // Each subtracted name follows the title with a minus sign before it, as in "A − B − C".
  for (const std::string& name : s.subtracted) minus += " \u2212 " + name;
  return s.title_name + minus + ", " + std::to_string(s.qtd) + " isosurfaces, " + (s.surf.empty() ? "" : s.surf + ", ") +
         "Min=" + number_text(s.min_iso) + " a.u., Max=" + number_text(s.max_iso) + " a.u.";
}

PlotWindow volume_scene_window(const GridFrame& frame, const std::array<double, 3>& extents) {
  const FrameBox box = frame_box(frame, extents);
  // The limits are in Å, to match the tables' columns that inside_window() tests, while the three
  // sizes below stay in bohr.
  PlotWindow window;
  window.xmi = box.lowest.x * bohr_to_ang;
  window.xma = box.highest.x * bohr_to_ang;
  window.ymi = box.lowest.y * bohr_to_ang;
  window.yma = box.highest.y * bohr_to_ang;
  window.zmi = box.lowest.z * bohr_to_ang;
  window.zma = box.highest.z * bohr_to_ang;
  window.dim_x_bohr = box.highest.x - box.lowest.x;
  window.dim_y_bohr = box.highest.y - box.lowest.y;
  window.delta_z = box.highest.z - box.lowest.z;
  return window;
}

PlotlyFigure volume_scene(const VolumeGrid& volume, const std::array<double, 3>& extents, const SceneSettings& s,
                          const CriticalPointTables& tables) {
  // Checked before the frame is dereferenced below.
  if (!volume.frame) throw Failure("volume scene: the volume has no frame to place its grid in");
  const FrameBox box = frame_box(*volume.frame, extents);
  const PlotWindow window = volume_scene_window(*volume.frame, extents);
  // The scene is built with this window in Å, while the frame places its mesh vertices in bohr.
  PlotlyFigure scene = isosurface_scene(volume, s, window, tables, SurfaceTraces::meshes);
  nlohmann::json& layout = scene.layout;
  layout["title"]["text"] = volume_scene_title(s);
  const std::pair<const char*, std::pair<double, double>> axes[] = {{"xaxis", {box.lowest.x, box.highest.x}},
                                                                    {"yaxis", {box.lowest.y, box.highest.y}},
                                                                    {"zaxis", {box.lowest.z, box.highest.z}}};
  for (const auto& [axis, range] : axes) {
    nlohmann::json& a = layout["scene"][axis];
    // The ranges must be set before the labels are laid out below, because page_view_of() reads
    // them to project the markers.
    a["range"] = {range.first, range.second};
    // The axis key's first letter is the title's: "xaxis" gives "x (bohr)".
    a["title"]["text"] = std::string(1, axis[0]) + " (bohr)";
  }
  // Again on the axes in bohr.
  if (!s.names_on_traces) label_scene_markers(layout, labelled_markers(s.overlays, tables, window), s.style.labels);
  return scene;
}

}  // namespace nerovix
