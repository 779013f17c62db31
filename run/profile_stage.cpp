#include "run/profile_stage.h"

#include "readers/slice_heights.h"
#include "run/scene_stage.h"
#include "figures/scene/slice_volume_grid.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "profile";

}  // namespace

DensityProfile volume_profile(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume) {
  std::vector<double> z_bohr;
  for (const SliceHeight& slice : read_slice_heights(settings.path.get(stage), settings.n_planos.get(stage))) {
    z_bohr.push_back(slice.height.bohr);
  }
  return density_profile(volume_grid_of(volume), z_bohr, window);
}

std::string profile_subject(const RunSettings& settings, const std::vector<std::string>& subtracted) {
  std::string subject = settings.surf.get(stage) + " of " + scene_settings_of(settings).title_name;
  for (const std::string& name : subtracted) subject += " minus " + name;
  return subject;
}

void show_profile_chart(const DensityProfile& profile, std::string_view subject, FigureDisplay& display) {
  const std::string title = std::string(subject) + ": plane average and cumulative along z";
  display.show_figure("profile", profile_chart(profile, title), title);
}

}  // namespace nerovix
