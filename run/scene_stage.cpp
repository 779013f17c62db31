/*
 * Turns a view's source and the run's settings into one figure, writes it as an HTML page and
 * opens it. The settings are read first, then adjusted to the source; the figure is built from
 * them, recoloured if asked, given its basin surfaces and written to the saved page, the shown
 * page or both. The display opens its page last, so a failure on the way leaves nothing opened.
 */
#include "run/scene_stage.h"

#include <vector>

#include "figures/plotly/html_page.h"
#include "figures/scene/isosurface_scene.h"
#include "base/failure.h"
#include "figures/scene/scene_view_figure.h"
#include "run/field_colouring_stage.h"
#include "run/page_label_notes.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "HTML page of the scene";
constexpr std::string_view scene_stage = "isosurface scene";

void check_file_name_part(const std::string& part, std::string_view what) {
  if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos) {
    // The name is cut at its first NUL for the message; without one, find gives npos and the whole
    // name is quoted.
    throw Failure(std::string(stage) + ": the " + std::string(what) + " \"" + part.substr(0, part.find('\0')) +
                  "\" holds a \"/\" or a NUL character, so it cannot name a page in the project directory");
  }
}

}  // namespace

SceneSettings scene_settings_of(const RunSettings& r) {
  SceneSettings s;
  // The project name must be set even when empty; only an empty one makes the path the title.
  const std::string& proj_name = r.proj_name.get(scene_stage);
  s.title_name = proj_name.empty() ? r.path.get(scene_stage) : proj_name;
  s.surf = r.surf.get(scene_stage);
  s.n_planos = r.n_planos.get(scene_stage);
  s.qtd = r.qtd.get(scene_stage);
  s.opac = r.opac_value.get(scene_stage);
  s.min_iso = r.min_iso.get(scene_stage);
  s.max_iso = r.max_iso.get(scene_stage);
  s.bcg_color = r.bcg_color.get(scene_stage);
  // Filled by position: atoms, BCPs, bond paths, RCPs, CCPs, which is not the order of the
  // switches in RunSettings.
  s.overlays = {r.atom_plt.get(scene_stage), r.bcp_plt.get(scene_stage), r.bpath_plt.get(scene_stage),
                r.rcp_plt.get(scene_stage), r.ccp_plt.get(scene_stage)};
  s.camera_eye = r.camera_eye;
  s.style = r.figure_style;
  return s;
}

// The name comes as a Setting so that an unset one fails here. With path "/work/p", name "run1"
// and surf "RHOO" the page is "/work/p/run1_RHOO.html".
std::string saved_page_file(const std::string& path, const Setting<std::string>& name, const std::string& surf) {
  const std::string& run_name = name.get(stage);
  check_file_name_part(run_name, "run name");
  check_file_name_part(surf, "field keyword");
  return path + "/" + run_name + "_" + surf + ".html";
}

SceneSettings view_scene_settings(const ViewSource& source, const RunSettings& settings, bool signed_colours) {
  SceneSettings s = scene_settings_of(settings);
  // Replaces the title taken from the run's settings, though those must still be set for the call
  // above to succeed.
  s.title_name = source.title_name;
  s.signed_field = signed_colours;
  s.subtracted = source.subtracted;
  s.structure = source.scene.structure;
  if (!s.camera_eye) s.camera_eye = source.scene.camera_eye;
  return s;
}

void show_view_scene(const ViewSource& source, const RunSettings& settings, FigureDisplay& display,
                     const SceneDrawing& drawing) {
  const SceneView& view = source.scene;
  const SceneSettings scene_settings = view_scene_settings(source, settings, drawing.signed_colours);
  // Coloured surfaces and a grid with a frame force meshes even when the caller did not ask for
  // them.
  const bool meshes = drawing.meshes || drawing.coloured != nullptr || view.grid.frame.has_value();
  PlotlyFigure scene =
      scene_view_figure(view, scene_settings, meshes ? SurfaceTraces::meshes : SurfaceTraces::isosurface);
  std::string title = scene_view_title(view, scene_settings);
  if (drawing.coloured != nullptr) {
    drawing.coloured->colour_scene(scene, scene_settings.title_name);
    title = drawing.coloured->scene_title(title, scene_settings.title_name);
  }
  // Added after the colouring, so colour_scene is handed only the traces built from the view.
  add_basin_surfaces(scene, view.basin_surfaces);
  std::vector<std::string> files;
  if (!source.page_file.empty()) files.push_back(source.page_file);
  // One pass over the figure writes the saved page and the shown one.
  const std::string shown = display.page_file("scene");
  if (!shown.empty()) files.push_back(shown);
  // With no page to save or show, the run stops here, after the figure was built and its failures
  // could surface.
  if (files.empty()) return;
  const std::size_t samples = view.grid.values.size();
  // Tests the choice made above, not drawing.meshes, so a scene forced into meshes gets no advice;
  // nor does one of exactly 1,000,000 samples.
  if (!meshes && samples > samples_slow_in_browser && drawing.advice) {
    *drawing.advice << "nerovix-viewer: the volume holds " << samples
                    << " samples, so the browser may take long to draw its isosurfaces; --meshes draws them in seconds\n";
  }
  write_html_page(files, scene, title);
  // The first file is the saved page when there is one, otherwise the shown page.
  tell_dropped_page_labels(scene, scene_view_labels(view, scene_settings), scene_settings.style.labels, files.front(),
                           drawing.advice);
  if (!shown.empty()) display.open_page(shown);
}

}  // namespace nerovix
