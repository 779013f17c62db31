#pragma once
// The scene stage: the isosurface scene with its overlays, saved as an HTML
// page in the project directory when asked, then shown. Any failure comes
// before the scene is shown.

#include <string>

#include "figures/figure_display.h"
#include "figures/isosurface_scene.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/run_settings.h"

namespace nerovix {

// `<path>/<name>_<surf>.html`. Fails when `name` is unset, or when `name` or
// `surf` holds a "/" or a NUL, which would put the page elsewhere than in
// the project directory.
std::string saved_page_file(const std::string& path, const Setting<std::string>& name, const std::string& surf);

// Reads the settings of the scene; an unset one fails naming it.
SceneSettings scene_settings_of(const RunSettings& settings);

void show_isosurface_scene(const RunSettings& settings, const Dimensoes& dimensoes, const SliceVolume& volume,
                           const CriticalPointTables& tables, FigureDisplay& display);

}  // namespace nerovix
