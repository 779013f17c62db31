/*
 * Draws a volume placed by a frame as an isosurface scene in bohr. place_tables_in_bohr prepares
 * the point tables and must run once before volume_scene. That function takes the box around the
 * framed grid, describes it to isosurface_scene as a window, and then sets the title and axis
 * ranges of the returned layout.
 */
#include "figures/volume_scene.h"

#include <limits>

#include "base/failure.h"
#include "base/number_text.h"
#include "readers/plot_window.h"

namespace nerovix {

namespace {

void add_bohr_columns(Table& table, const std::string& prefix) {
  // A table without columns has no coordinates to convert and gets no new columns.
  if (table.columns().empty()) return;
  for (const char axis : {'x', 'y', 'z'}) {
    // Converts a separate column, so the one in Å stays beside the new one.
    NumberColumn bohr = table.numbers(std::string(1, axis) + "_ANGSTROM");
    for (double& value : bohr) value /= bohr_to_ang;
    table.add_column(prefix + axis, std::move(bohr));
  }
}

Point3 in_bohr(const Point3& angstrom) {
  return {angstrom.x / bohr_to_ang, angstrom.y / bohr_to_ang, angstrom.z / bohr_to_ang};
}

}  // namespace

void place_tables_in_bohr(CriticalPointTables& tables) {
  add_bohr_columns(tables.true_atoms, "pt_atom_");
  add_bohr_columns(tables.bcp, "pt_bcp_");
  add_bohr_columns(tables.rcp, "pt_ring_");
  add_bohr_columns(tables.ccp, "pt_cage_");
  // The path ends are overwritten, unlike the columns, so a second call would divide them again.
  for (Point3& end : tables.list_i_elem) end = in_bohr(end);
  for (Point3& end : tables.list_j_elem) end = in_bohr(end);
  constexpr double every_path = std::numeric_limits<double>::infinity();
  tables.xce_plt = tables.yce_plt = tables.zce_plt = every_path;
}

std::string volume_scene_title(const SceneSettings& s) {
  return s.title_name + ", " + std::to_string(s.qtd) + " isosurfaces, " + (s.surf.empty() ? "" : s.surf + ", ") +
         "Min=" + number_text(s.min_iso) + " a.u., Max=" + number_text(s.max_iso) + " a.u.";
}

PlotlyFigure volume_scene(const VolumeGrid& volume, const std::array<double, 3>& extents, const SceneSettings& s,
                          const CriticalPointTables& tables) {
  // Must precede the next line, which dereferences the optional frame.
  if (!volume.frame) throw Failure("volume scene: the volume has no frame to place its grid in");
  const FrameBox box = frame_box(*volume.frame, extents);
  // The overlays choose points in Å inside this window, and the scene box
  // takes its proportions from its extents.
  PlotWindow window;
  window.xmi = box.lowest.x * bohr_to_ang;
  window.xma = box.highest.x * bohr_to_ang;
  window.ymi = box.lowest.y * bohr_to_ang;
  window.yma = box.highest.y * bohr_to_ang;
  window.zmi = box.lowest.z * bohr_to_ang;
  window.zma = box.highest.z * bohr_to_ang;
  // The extents stay in bohr while the limits above are in Å; this holds for delta_z too, whose
  // name carries no unit.
  window.dim_x_bohr = box.highest.x - box.lowest.x;
  window.dim_y_bohr = box.highest.y - box.lowest.y;
  window.delta_z = box.highest.z - box.lowest.z;

  PlotlyFigure scene = isosurface_scene(volume, s, window, tables, SurfaceTraces::meshes);
  nlohmann::json& layout = scene.layout;
  layout["title"]["text"] = volume_scene_title(s);
  const std::pair<const char*, std::pair<double, double>> axes[] = {{"xaxis", {box.lowest.x, box.highest.x}},
                                                                    {"yaxis", {box.lowest.y, box.highest.y}},
                                                                    {"zaxis", {box.lowest.z, box.highest.z}}};
  // Done after isosurface_scene returns, so these ranges and titles replace whatever it set. The
  // first letter of the key names the axis: "xaxis" gives "x (bohr)".
  for (const auto& [axis, range] : axes) {
    nlohmann::json& a = layout["scene"][axis];
    a["range"] = {range.first, range.second};
    a["title"]["text"] = std::string(1, axis[0]) + " (bohr)";
  }
  return scene;
}

}  // namespace nerovix
