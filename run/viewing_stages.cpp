#include "run/viewing_stages.h"

#include "readers/plot_window.h"
#include "readers/slice_volume.h"

namespace nerovix {

void run_viewing_stages(RunSettings& settings, ViewingServices& services) {
  (void)services;
  const Dimensoes dimensoes(settings.local.get("plot window reader"));

  convert_viewer_settings(settings);

  constexpr std::string_view volume_stage = "slice volume reader";
  const SliceVolume volume(settings.path.get(volume_stage), settings.surf.get(volume_stage),
                           settings.n_planos.get(volume_stage));
  (void)dimensoes;
  (void)volume;
}

}  // namespace nerovix
