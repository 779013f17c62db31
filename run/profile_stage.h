#pragma once
// The profile stage: the plane averages of the volume shown along z, with
// the slices' printed heights, written as a CSV file when asked; its chart
// follows the scene when figures are shown.

#include <string>
#include <string_view>

#include "figures/charts/density_profile.h"
#include "figures/plotly/figure_display.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/run_settings.h"

namespace nerovix {

// Reads the slice heights of the project and profiles `volume`.
DensityProfile volume_profile(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume);

// What the profile is of: the field, and what was subtracted.
std::string profile_subject(const RunSettings& settings, const std::vector<std::string>& subtracted);

void show_profile_chart(const DensityProfile& profile, std::string_view subject, FigureDisplay& display);

}  // namespace nerovix
