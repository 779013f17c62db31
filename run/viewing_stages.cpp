#include "run/viewing_stages.h"

#include "run/chart_stage.h"
#include "figures/figure_display.h"
#include "run/scene_stage.h"
#include "readers/bond_properties.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/critical_points.h"
#include "run/cube_stage.h"

namespace nerovix {

void run_viewing_stages(RunSettings& settings, ViewingServices& services) {
  const Dimensoes dimensoes(settings.local.get("plot window reader"));
  const OpenShell open_shell(settings.local.get("open-shell scan"));

  convert_viewer_settings(settings);

  const CriticalPoints critical_points(settings, dimensoes, open_shell.open_shell);

  constexpr std::string_view volume_stage = "slice volume reader";
  const SliceVolume volume(settings.path.get(volume_stage), settings.surf.get(volume_stage),
                           settings.n_planos.get(volume_stage));
  if (!services.cube_file.empty()) write_volume_cube(settings, dimensoes, volume, critical_points, services.cube_file);

  // Each more field's volume is read before any figure is shown, so a field
  // missing in the project fails as the first one would.
  std::vector<SliceVolume> more_volumes;
  std::vector<MoreField> more_fields;
  if (services.explore) {
    for (const std::string& keyword : services.explore_request.more_fields) {
      more_volumes.emplace_back(settings.path.get(volume_stage), keyword, settings.n_planos.get(volume_stage));
    }
    for (std::size_t n = 0; n < more_volumes.size(); ++n) {
      more_fields.push_back({services.explore_request.more_fields[n], &more_volumes[n]});
    }
  }

  FigureDisplay display(services.browser, services.show);
  show_bcp_charts(settings, critical_points.tables.properties, services.assets_directory, display);
  if (services.explore) {
    show_explore_page(settings, dimensoes, volume, more_fields, critical_points.tables,
                      services.explore_request.section, display);
    return;
  }
  show_isosurface_scene(settings, dimensoes, volume, critical_points.tables, display,
                        {services.meshes, services.advice});
}

}  // namespace nerovix
