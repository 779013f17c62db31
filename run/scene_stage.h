#pragma once
// The scene stage: the isosurface scene of a view's source with its
// overlays, saved as an HTML page when asked (in the project directory, or
// beside the volume file), then shown. Any failure comes before the scene is
// shown.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "figures/plotly/figure_display.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/scene/isosurface_scene.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "run/view_source.h"
#include "run/field_colouring_stage.h"
#include "run/run_settings.h"

namespace nerovix {

// `<path>/<name>_<surf>.html`. Fails when `name` is unset, or when `name` or
// `surf` holds a "/" or a NUL, which would put the page elsewhere than in
// the project directory.
std::string saved_page_file(const std::string& path, const Setting<std::string>& name, const std::string& surf);

// Reads the settings of the scene; an unset one fails naming it.
SceneSettings scene_settings_of(const RunSettings& settings);

// The settings of the scene of `source` as every back end draws it: the
// run's, titled after the source, with what was subtracted, its cell and
// bonds, and its camera unless the run gives one.
SceneSettings view_scene_settings(const ViewSource& source, const RunSettings& settings, bool signed_colours);

struct SceneDrawing {
  bool meshes = false;             // mesh traces cut here, not an isosurface trace
  std::ostream* advice = nullptr;  // where the hint for big volumes goes
  bool signed_colours = false;     // diverging colours centred at zero
  // --colour-by or --nci: these surfaces, placed as the scene's, in place of the levels'.
  const ColouredSurfaces* coloured = nullptr;
};

// Above this many samples the browser takes long to cut the isosurface trace
// into surfaces (about 24 s for four million on a machine without a GPU).
inline constexpr std::size_t samples_slow_in_browser = 1'000'000;

// The page of the scene of `source`, saved at its page file when it has one
// and shown. A scene drawn in bohr is always cut into meshes here. When the
// page is written or shown, and `drawing.meshes` is off for a volume of more
// than samples_slow_in_browser samples, first writes one line of advice to
// `drawing.advice`.
void show_view_scene(const ViewSource& source, const RunSettings& settings, FigureDisplay& display,
                     const SceneDrawing& drawing = {});

}  // namespace nerovix
