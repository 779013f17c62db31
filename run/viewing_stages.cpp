#include "run/viewing_stages.h"

#include "run/chart_stage.h"
#include "figures/figure_display.h"
#include "run/scene_stage.h"
#include "readers/bond_properties.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/critical_points.h"
#include "run/cube_stage.h"
#include "run/glb_stage.h"
#include "run/picture_stage.h"
#include "run/vti_stage.h"
#include "run/xsf_stage.h"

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
  if (!services.png_file.empty()) {
    write_scene_picture_file(settings, dimensoes, volume, critical_points.tables,
                             {services.png_file, services.png_width, services.png_height, services.png_samples});
  }
  if (!services.xsf_file.empty()) write_volume_xsf(settings, dimensoes, volume, critical_points, services.xsf_file);
  if (!services.vti_file.empty()) write_volume_vti(settings, dimensoes, volume, services.advice, services.vti_file);

  if (!services.glb_file.empty()) {
    write_scene_glb(settings, dimensoes, volume, critical_points.tables, services.glb_file);
  }

  FigureDisplay display(services.browser, services.show);
  show_bcp_charts(settings, critical_points.tables.properties, services.assets_directory, display);
  show_isosurface_scene(settings, dimensoes, volume, critical_points.tables, display,
                        {services.meshes, services.advice});
}

}  // namespace nerovix
