#include "figures/scene/isosurface_scene.h"

#include <algorithm>
#include <cmath>

#include "figures/scene/mesh_surfaces.h"
#include "figures/scene/structure_traces.h"
#include "figures/colours/signed_colours.h"
#include "figures/colours/surface_colours.h"
#include "figures/encoding/typed_array.h"
#include "base/failure.h"
#include "base/number_text.h"

namespace nerovix {

using nlohmann::json;

namespace {

constexpr std::string_view stage = "isosurface scene";

json plain_isosurface_trace(const VolumeGrid& volume, const SceneSettings& s) {
  const auto row = static_cast<std::size_t>(volume.nptx);
  const auto layer = row * static_cast<std::size_t>(volume.npty);
  const std::size_t count = volume.values.size();
  return {{"type", "isosurface"},
          {"x", grid_positions(count, 1, row)},
          {"y", grid_positions(count, row, static_cast<std::size_t>(volume.npty))},
          {"z", grid_positions(count, layer, static_cast<std::size_t>(volume.layer_count))},
          {"value", float64_array(volume.values)},
          {"opacity", s.opac},
          {"isomin", s.min_iso},
          {"isomax", s.max_iso},
          {"surface", {{"show", true}, {"count", s.qtd}}},
          {"caps", {{"x", {{"show", false}}}, {"y", {{"show", false}}}}},
          {"colorscale", surface_colour_scale},
          {"colorbar", surface_colour_bar(s.qtd)}};
}

// The figure script caps only the whole band of levels: without caps, and
// for a signed field (whose meshes cap each level on its own side of zero),
// the trace has none, so no sheet covers the box's faces.
json isosurface_trace(const VolumeGrid& volume, const SceneSettings& s) {
  json trace = plain_isosurface_trace(volume, s);
  if (scene_caps(s) != StackCaps::band) trace["caps"]["z"] = {{"show", false}};
  return trace;
}

json signed_isosurface_trace(const VolumeGrid& volume, const SceneSettings& s) {
  json trace = isosurface_trace(volume, s);
  const double limit = signed_colour_limit(s.min_iso, s.max_iso);
  trace["colorscale"] = signed_colour_scale();
  trace["cmin"] = -limit;
  trace["cmax"] = limit;
  trace["colorbar"] = signed_colour_bar(limit);
  return trace;
}

json scene_axis(const char* title, double upper, const char* back_plane) {
  return {{"title", {{"text", title}}},
          {"range", {0, upper}},
          {"showbackground", true},
          {"backgroundcolor", back_plane},
          {"showline", true},
          {"linewidth", 2},
          {"linecolor", "black"},
          {"showticklabels", true}};
}

json camera_eye(const SceneSettings& s) {
  if (!s.camera_eye) return {{"x", 0}, {"y", 20}, {"z", 0}};
  const auto& [x, y, z] = *s.camera_eye;
  return {{"x", x}, {"y", y}, {"z", z}};
}

}  // namespace

// Scaled so the longest side is 1.8: the figure script's orthographic view
// is two units high whatever the eye distance, so raw extents of ten or more
// would show only a part of the box, and a side of 1 would leave it small.
Point3 scene_aspect_ratio(const PlotWindow& w) {
  constexpr double longest_side = 1.8;
  const double longest = std::max({std::fabs(w.dim_x_bohr), std::fabs(w.dim_y_bohr), std::fabs(w.delta_z)});
  const double scale = std::isfinite(longest) && longest > 0 ? longest / longest_side : 1.0;
  return {w.dim_x_bohr / scale, w.dim_y_bohr / scale, w.delta_z / scale};
}

StackCaps scene_caps(const SceneSettings& s) {
  if (!s.style.caps) return StackCaps::none;
  return s.signed_field ? StackCaps::own_side_of_zero : StackCaps::band;
}

std::string scene_title(const SceneSettings& s) {
  std::string minus;
  for (const std::string& name : s.subtracted) minus += " \u2212 " + name;
  return s.title_name + minus + ", " + std::to_string(s.n_planos) + " slices, " + std::to_string(s.qtd) + " isosurfaces, " +
         s.surf + ", Min=" + number_text(s.min_iso) + " a.u." + ", Max=" + number_text(s.max_iso) + " a.u.";
}

PlotlyFigure isosurface_scene(const VolumeGrid& volume, const SceneSettings& s, const PlotWindow& window,
                              const CriticalPointTables& tables, SurfaceTraces surfaces) {
  check_volume_grid(volume, stage);
  if (s.qtd > max_isosurface_count) {
    throw Failure(std::string(stage) + ": `qtd` is " + std::to_string(s.qtd) + ", above the limit of " +
                  std::to_string(max_isosurface_count) + " isosurfaces");
  }
  // The isosurface trace lies in grid units: only meshes follow a frame.
  if (volume.frame && surfaces != SurfaceTraces::meshes) {
    throw Failure(std::string(stage) + ": a volume placed in a frame is drawn with meshes");
  }
  PlotlyFigure scene;
  if (surfaces == SurfaceTraces::meshes) {
    add_mesh_surfaces(scene, volume, {s.qtd, s.opac, s.min_iso, s.max_iso, s.signed_field, scene_caps(s)});
  } else {
    scene.add_trace(s.signed_field ? signed_isosurface_trace(volume, s) : isosurface_trace(volume, s));
  }

  const Point3 aspect = scene_aspect_ratio(window);
  const char* back_plane = s.bcg_color ? "black" : "#e5ecf6";
  json& layout = scene.layout;
  layout["title"] = {{"text", scene_title(s)}, {"x", 0.97}, {"xanchor", "right"}, {"font", {{"family", "Arial"}, {"size", 25}}}};
  layout["margin"] = {{"l", 65}, {"r", 60}, {"b", 65}, {"t", 50}};
  layout["modebar"] = {{"orientation", "v"}};
  layout["paper_bgcolor"] = "#ffffff";
  layout["scene"] = {
      {"camera", {{"projection", {{"type", "orthographic"}}}, {"eye", camera_eye(s)}}},
      {"xaxis", scene_axis("x ", static_cast<double>(volume.nptx), back_plane)},
      {"yaxis", scene_axis("y ", static_cast<double>(volume.npty), back_plane)},
      {"zaxis", scene_axis("z ", static_cast<double>(s.n_planos) + 1, back_plane)},
      {"aspectmode", "manual"},
      {"aspectratio", {{"x", aspect.x}, {"y", aspect.y}, {"z", aspect.z}}}};

  add_scene_overlays(scene, s.overlays, tables, window);
  add_structure_traces(scene, s.structure, s.bcg_color);

  // By itself Plotly draws a legend only for two entries or more; a scene
  // with one named marker (a single ring point) shows its legend as well.
  const bool any_entry = std::any_of(scene.data.begin(), scene.data.end(), [](const json& trace) {
    return trace.contains("name") && trace.value("showlegend", true);
  });
  if (any_entry) layout["showlegend"] = true;

  layout["legend"] = {{"itemsizing", "constant"},
                      {"x", 0.01},
                      {"y", 0.99},
                      {"xanchor", "left"},
                      {"yanchor", "top"},
                      {"font", {{"family", "Arial"}, {"size", 16}}}};
  return scene;
}

}  // namespace nerovix
