/*
 * Writes the explore page as a stream of HTML pieces: the scene's figure JSON, the data the page's
 * script needs to redraw it, the scripts, then the sample volumes and the surface cutter.
 * write_page() does this for both a string and files. It checks the input, builds the scene,
 * recolours its surfaces and adds basin surfaces before explore_data() describes the result by
 * trace numbers, so the trace order (levels, caps, overlays, basin surfaces) must hold throughout.
 */
#include "figures/explore/explore_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/failure.h"
#include "figures/encoding/base64.h"
#include "figures/explore/explore_scripts.h"
#include "figures/plotly/figure_json.h"
#include "figures/meshes/face_rule.h"
#include "figures/meshes/surface_stack.h"
#include "figures/meshes/vertex_values.h"
#include "figures/plotly/plotly_script.h"
#include "figures/encoding/text_output.h"
#include "figures/encoding/typed_array.h"
#include "figures/scene/volume_scene.h"
#include "figures/encoding/xml_text.h"

namespace nerovix {

using nlohmann::json;

namespace {

constexpr std::string_view stage = "explore page";

// Each overlay switch: its label in the panel and its option of `view`, in
// the order the scene adds their traces.
struct OverlayKind {
  bool OverlaySwitches::*on;
  const char* label;
  const char* option;
};
// explore_data() adds up trace counts in this order; a kind out of place would make its switch act
// on another kind's traces.
constexpr std::array<OverlayKind, 5> overlay_kinds = {{
    {&OverlaySwitches::atom_plt, "Atoms", "--atoms"},
    {&OverlaySwitches::bcp_plt, "Bond critical points", "--bcps"},
    {&OverlaySwitches::bpath_plt, "Bond paths", "--bond-paths"},
    {&OverlaySwitches::rcp_plt, "Ring critical points", "--rcps"},
    {&OverlaySwitches::ccp_plt, "Cage critical points", "--ccps"},
}};

// Runs before anything is written, since the rest of the code takes fields.front() and describes
// one grid for all the fields. The colouring field is held to the same grid because its values are
// taken at the surfaces' vertices.
void check_page(const ExplorePage& page) {
  if (page.fields.empty()) throw Failure(std::string(stage) + ": no field to show");
  const VolumeGrid& first = page.fields.front().volume;
  for (const ExploreField& field : page.fields) {
    check_volume_grid(field.volume, stage);
    const VolumeGrid& v = field.volume;
    if (v.nptx != first.nptx || v.npty != first.npty || v.layer_count != first.layer_count) {
      throw Failure(std::string(stage) + ": the volume of " + field.keyword + " has another grid than that of " +
                    page.fields.front().keyword);
    }
  }
  if (page.colouring) {
    const VolumeGrid& v = page.colouring->field;
    check_volume_grid(v, stage);
    if (v.nptx != first.nptx || v.npty != first.npty || v.layer_count != first.layer_count) {
      throw Failure(std::string(stage) + ": the field colouring the surfaces has another grid than that of " +
                    page.fields.front().keyword);
    }
  }
  if (page.section) {
    const SectionPlane& s = *page.section;
    // An unknown axis falls to layer_count here and is refused by the next test. Indices count
    // from 0: with nptx 80, x:79 is the last plane.
    const long long length = s.axis == 'x' ? first.nptx : s.axis == 'y' ? first.npty : first.layer_count;
    if ((s.axis != 'x' && s.axis != 'y' && s.axis != 'z') || s.index < 0 || s.index >= length) {
      throw Failure(std::string(stage) + ": the section " + std::string(1, s.axis) + ":" + std::to_string(s.index) +
                    " lies outside the grid of " + std::to_string(first.nptx) + " x " + std::to_string(first.npty) +
                    " x " + std::to_string(first.layer_count) + " samples");
    }
  }
}

// The scene title's part that no control changes: all before the count of
// isosurfaces. The page writes the rest as scene_title() does.
std::string title_start(const ExplorePage& page, const std::string& title) {
  // The search runs from the end, so a name earlier in the title that holds the same words does no
  // harm. For qtd 5 the cut falls before ", 5 isosurfaces, "; if that part of the titles is
  // reworded, this fails instead of giving the page a wrong start.
  const std::string count = ", " + std::to_string(page.settings.qtd) + " isosurfaces, ";
  const auto at = title.rfind(count);
  if (at == std::string::npos) throw Failure(std::string(stage) + ": the scene title \"" + title + "\" has no count");
  return title.substr(0, at);
}

// A surface trace of the scene without its arrays and name: the style of
// the surfaces the page cuts.
json surface_style(const json& trace) {
  json style = trace;
  for (const char* key : {"name", "x", "y", "z", "i", "j", "k", "intensity"}) style.erase(key);
  return style;
}

// The face rule the surfaces are cut by, for the section's contour lines:
// for each set of corners above the level, where each side's crossing runs.
json face_joins_table() {
  json table = json::array();
  for (unsigned above = 0; above < 16; ++above) table.push_back(face_joins(above));
  return table;
}

json explore_data(const ExplorePage& page, const CriticalPointTables& tables, const PlotWindow& window,
                  const PlotlyFigure& scene, const std::string& title) {
  const SceneSettings& s = page.settings;
  const VolumeGrid& grid = page.fields.front().volume;
  json fields = json::array();
  for (std::size_t n = 0; n < page.fields.size(); ++n) {
    const ExploreField& field = page.fields[n];
    const auto [lowest, highest] = std::minmax_element(field.volume.values.begin(), field.volume.values.end());
    const bool first = n == 0;
    fields.push_back({{"keyword", field.keyword},
                      {"min", *lowest},
                      {"max", *highest},
                      {"isomin", first ? s.min_iso : field.isomin},
                      {"isomax", first ? s.max_iso : field.isomax},
                      {"count", s.qtd}});
  }
  // The opening levels, and on which side each counts the samples at it.
  json levels = json::array(), samples_above = json::array();
  // These must be the arguments the scene was cut with, or the listed levels would not match its
  // traces.
  for (const StackLevel& level : stack_levels(grid, s.min_iso, s.max_iso, s.qtd)) {
    levels.push_back(level.value);
    samples_above.push_back(level.samples_at_level == LevelSide::above);
  }
  // Copied, not moved: the size of `levels` is read just below. Three levels make surface_traces
  // 4, the caps being the last.
  fields[0]["levels"] = levels;
  fields[0]["samples_above"] = std::move(samples_above);
  // The scene's surfaces: one trace per level, then the caps.
  const std::size_t surface_traces = levels.size() + 1;

  json overlays = json::array();
  std::size_t first = surface_traces;
  for (const OverlayKind& kind : overlay_kinds) {
    if (!(s.overlays.*kind.on)) continue;
    OverlaySwitches one;
    one.*kind.on = true;
    // Draws the kind alone into a throwaway figure just to count its traces. If the surfaces take
    // traces 0 to 3 and atoms add 2, atoms get first 4 and count 2, and the next kind starts at 6.
    // A kind that adds none gets count 0 and moves nothing.
    PlotlyFigure alone;
    add_scene_overlays(alone, one, tables, window);
    overlays.push_back({{"label", kind.label}, {"option", kind.option}, {"first", first}, {"count", alone.data.size()}});
    first += alone.data.size();
  }
  json section = nullptr;
  if (page.section) section = {{"axis", std::string(1, page.section->axis)}, {"index", page.section->index}};
  json grid_data = {{"nptx", grid.nptx}, {"npty", grid.npty}, {"layers", grid.layer_count}};
  if (grid.frame) {
    const auto triple = [](const Point3& p) { return json::array({p.x, p.y, p.z}); };
    // Three arrays of numbers stay a JSON array; the library makes an object of a braced list when
    // each element is a pair led by a string.
    grid_data["frame"] = {{"origin", triple(grid.frame->origin)},
                          {"axes", {triple(grid.frame->axes[0]), triple(grid.frame->axes[1]), triple(grid.frame->axes[2])}}};
  }
  // `section` and `colouring` are null when unused, and so is an empty level_option; a missing
  // frame leaves out its key instead.
  return {{"grid", std::move(grid_data)},
          {"fields", std::move(fields)},
          {"opacity", s.opac},
          {"signed", s.signed_field},
          {"surface_traces", surface_traces},
          {"surface_style", surface_style(scene.data.front())},
          {"face_joins", face_joins_table()},
          {"overlays", std::move(overlays)},
          {"section", std::move(section)},
          {"title", {{"start", title_start(page, title)}}},
          {"command", {{"start", page.command_start}, {"end", page.command_end}}},
          {"picture_name", s.title_name + "_" + s.surf},
          {"colouring", page.colouring ? json{{"title", page.colouring->colouring.title},
                                              {"cmin", page.colouring->colouring.cmin},
                                              {"cmax", page.colouring->colouring.cmax},
                                              {"level_option", page.colouring->level_option.empty()
                                                                   ? json(nullptr)
                                                                   : json(page.colouring->level_option)}}
                                       : json(nullptr)}};
}

// The scene's surface traces (the levels, then the caps) coloured by the
// second field: the same meshes cut again, so their vertices match, and the
// colour axis on the field's scale.
void colour_surface_traces(PlotlyFigure& scene, const ExplorePage& page) {
  const ExploreColouring& c = *page.colouring;
  const SceneSettings& s = page.settings;
  const SurfaceStackMeshes meshes =
      surface_stack_meshes(page.fields.front().volume, s.min_iso, s.max_iso, s.qtd, true);
  // Pointers, so the meshes are not copied; the caps go last to line up with the scene's traces,
  // since the loop pairs mesh n with trace n.
  std::vector<const TriangleMesh*> surfaces;
  for (const TriangleMesh& mesh : meshes.surfaces) surfaces.push_back(&mesh);
  surfaces.push_back(&meshes.caps);
  for (std::size_t n = 0; n < surfaces.size() && n < scene.data.size(); ++n) {
    // The vertex values are made for this call alone, so they are copied into the figure; a
    // reference would point at freed memory when the page is written.
    scene.data[n]["intensity"] = copied_float32_array(values_at_vertices(*surfaces[n], c.field));
  }
  json& axis = scene.layout["coloraxis"];
  axis["colorscale"] = field_colour_scale(c.colouring.scale);
  axis["cmin"] = c.colouring.cmin;
  axis["cmax"] = c.colouring.cmax;
  axis["colorbar"] = field_colour_bar(c.colouring);
}

constexpr std::string_view page_style =
    "<style>\n"
    "html, body { margin: 0; height: 100%; font-family: sans-serif; font-size: 14px; }\n"
    "#explore { display: flex; height: 100%; }\n"
    "#controls { flex: 0 0 19em; overflow-y: auto; padding: 0.5em; border-right: 1px solid #ccc; }\n"
    "#controls fieldset { margin: 0 0 0.6em 0; }\n"
    "#controls .row { display: flex; justify-content: space-between; align-items: center; gap: 0.4em; margin: 0.25em 0; }\n"
    "#controls input[type=number] { width: 8em; }\n"
    "#controls .slider input { width: 100%; }\n"
    "#controls textarea { width: 100%; font-family: monospace; font-size: 12px; }\n"
    "#controls output { font-family: monospace; }\n"
    "#figure { flex: 1 1 auto; min-width: 0; height: 100%; }\n"
    "</style>\n";

// The scripts are the program's own; none may end its element early.
std::string_view checked_script(std::string_view name, std::string_view text) {
  // HTML matches tag names without regard to case, so the search runs on a lower-cased copy.
  // "<!--" is refused too because it switches the parser to a state where a later "</script" may
  // not close the element.
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.find("</script") != std::string::npos || lower.find("<!--") != std::string::npos) {
    throw Failure(std::string(stage) + ": the embedded " + std::string(name) + " would end its script element");
  }
  return text;
}

// Sends pieces to `out` as they are ready, so a failure part way leaves a partial text there;
// FilesOutput holds it back until commit().
void write_page(const ExplorePage& page, const PlotWindow& window, const CriticalPointTables& tables,
                TextOutput& out) {
  check_page(page);
  const VolumeGrid& grid = page.fields.front().volume;
  SceneSettings settings = page.settings;
  settings.names_on_traces = true;
  // The choice here rests on the frame, that of the title on volume_file, so a volume file without
  // a frame is drawn in grid steps.
  PlotlyFigure scene = grid.frame ? volume_scene(grid, page.extents, settings, tables)
                                  : isosurface_scene(grid, settings, window, tables, SurfaceTraces::meshes);
  const std::string title = page.volume_file ? volume_scene_title(page.settings) : scene_title(page.settings);
  scene.layout["title"]["text"] = title;
  if (page.colouring) colour_surface_traces(scene, page);
  // Comes last, because traces put in earlier would shift the overlay numbers that explore_data()
  // works out.
  add_basin_surfaces(scene, page.basin_surfaces);
  // The title is the one piece here that varies with the run, so it is the one escaped.
  out.write(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>" +
      xml_text(title) + "</title>\n<script src=\"" + std::string(plotly_script_name) +
      "\"></script>\n" + std::string(page_style) +
      "</head>\n<body>\n<div id=\"explore\">\n<form id=\"controls\" aria-label=\"Controls of the scene\" "
      "onsubmit=\"return false\"></form>\n<div id=\"figure\"></div>\n</div>\n"
      "<script type=\"application/json\" id=\"figure-json\">{\"data\":");
  write_figure_json(scene.data, out);
  out.write(",\"layout\":");
  write_figure_json(scene.layout, out);
  out.write("}</script>\n<script type=\"application/json\" id=\"explore-json\">");
  write_figure_json(explore_data(page, tables, window, scene, title), out);
  // The page's scripts come before the volumes, so the first picture does
  // not wait for tens of megabytes of samples to be read.
  out.write("</script>\n");
  for (const PageScript& script : explore_page_scripts()) {
    out.write("<script>\n");
    out.write(checked_script(script.name, script.text));
    out.write("</script>\n");
  }
  for (std::size_t n = 0; n < page.fields.size(); ++n) {
    out.write("<script type=\"application/json\" id=\"volume-" + std::to_string(n) + "\">");
    // float64_array() refers to the samples, so `page` must stay alive and unchanged until this
    // call has written them.
    write_figure_json(float64_array(page.fields[n].volume.values), out);
    out.write("</script>\n");
  }
  if (page.colouring) {
    out.write("<script type=\"application/json\" id=\"volume-colour\">");
    write_figure_json(float64_array(page.colouring->field.values), out);
    out.write("</script>\n");
  }
  // Browsers do not run script elements of these types; they keep them as text for the page's
  // script to read. Base64 has no "<", so the wasm needs no check, unlike the worker's source.
  out.write("<script type=\"application/octet-stream\" id=\"surface-cuts-wasm\">" +
            base64_encode(surface_cuts_wasm()) + "</script>\n<script type=\"text/plain\" id=\"surface-worker\">");
  out.write(checked_script("surface worker", surface_worker_js()));
  out.write("</script>\n</body>\n</html>\n");
}

// Keeps the slash so a name can be appended: "out/a.html" gives "out/", and "a.html" gives an
// empty string, meaning the current directory.
std::string directory_of(const std::string& file) {
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

ExploreField field_over_its_range(const std::string& keyword, const VolumeGrid& volume) {
  check_volume_grid(volume, stage);
  const auto [lowest, highest] = std::minmax_element(volume.values.begin(), volume.values.end());
  return {keyword, volume, *lowest, *highest};
}

std::string explore_page(const ExplorePage& page, const PlotWindow& window, const CriticalPointTables& tables) {
  std::string text;
  StringOutput out(text);
  write_page(page, window, tables, out);
  return text;
}

void write_explore_page(const std::vector<std::string>& files, const ExplorePage& page, const PlotWindow& window,
                        const CriticalPointTables& tables) {
  FilesOutput pages(files);
  write_page(page, window, tables, pages);
  // Reached once the whole page is written; the script files follow, so a page that fails to build
  // leaves no stray script behind.
  pages.commit();
  for (const std::string& file : files) {
    // The page names the script without a directory, so it has to lie beside each file; files in
    // one directory share a copy.
    write_file_if_missing(directory_of(file) + std::string(plotly_script_name), plotly_min_js());
  }
}

}  // namespace nerovix
