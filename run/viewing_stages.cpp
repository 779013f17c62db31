#include "run/viewing_stages.h"

#include "figures/chart_stage.h"
#include "figures/figure_display.h"
#include "figures/scene_stage.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"

namespace nerovix {

void run_viewing_stages(RunSettings& settings, ViewingServices& services) {
  const Dimensoes dimensoes(settings.local.get("plot window reader"));

  convert_viewer_settings(settings);

  // Stands in for the tables of the critical point stage until that stage is
  // connected here; empty tables give empty charts and no overlays.
  const CriticalPointTables critical_point_tables_to_connect;

  constexpr std::string_view volume_stage = "slice volume reader";
  const SliceVolume volume(settings.path.get(volume_stage), settings.surf.get(volume_stage),
                           settings.n_planos.get(volume_stage));

  FigureDisplay display(services.browser, services.show);
  show_bcp_charts(settings, critical_point_tables_to_connect.properties, services.assets_directory, display);
  show_isosurface_scene(settings, dimensoes, volume, critical_point_tables_to_connect, display);
}

}  // namespace nerovix
