#pragma once
// The profile stage: the plane averages of the volume shown along one of its
// axes, written as a CSV file when asked; its chart follows the scene when
// figures are shown. A project's planes stand at the positions its outputs
// print (the slices' heights along z), a volume file's at their distances
// from the first plane.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/charts/density_profile.h"
#include "figures/plotly/figure_display.h"
#include "readers/plot_window.h"
#include "readers/slice_heights.h"
#include "readers/volume.h"
#include "run/run_settings.h"

namespace nerovix {

struct ProfileRequest {
  std::string file;  // the CSV file; empty: no profile
  char axis = 0;     // 'a', 'b', 'c' or 'x', 'y', 'z'; 0: the third
  std::optional<double> window_angstrom;
};

// Profiles a project's stacked slices `volume` along x, y or z (a, b, c),
// the planes along z at the slices' `heights`.
DensityProfile project_profile(const std::vector<SliceHeight>& heights, const PlotWindow& window, const Volume& volume,
                               const ProfileRequest& request);

// The first line of the project's CSV: `subject` over the plot window, or
// over the planes across x or y.
std::string project_profile_about(const PlotWindow& window, const DensityProfile& profile, std::string_view subject);

// The profile of a volume file along its axis a, b or c (x, y or z when
// that axis runs along it, else a Failure naming the file).
DensityProfile volume_file_profile(const Volume& volume, const ProfileRequest& request);

// What the profile is of: the field, and what was subtracted.
std::string profile_subject(std::string_view field, std::string_view title, const std::vector<std::string>& subtracted);

void show_profile_chart(const DensityProfile& profile, std::string_view subject, FigureDisplay& display);

}  // namespace nerovix
