#pragma once
// The profile of a volume along z: the plane average of every layer over the
// plot window, that average times the window's area, and its integral from
// the lowest layer up, which for a density is the charge below each plane
// (for a difference, the charge displaced across it). As a CSV table and as
// a line chart.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/plotly/plotly_figure.h"
#include "figures/meshes/volume_grid.h"
#include "readers/plot_window.h"

namespace nerovix {

struct DensityProfile {
  double area_bohr2 = 0;  // (xma - xmi) * (yma - ymi), in bohr²
  std::vector<double> z_angstrom, z_bohr;
  std::vector<double> mean;            // of every value of the layer, in the field's atomic units
  std::vector<double> plane_integral;  // mean * area_bohr2, per bohr
  std::vector<double> cumulative;      // trapezoid rule over z_bohr, 0 at the lowest layer
};

// `z_bohr` holds the height of every layer, lowest first; a count other than
// the layer count is a Failure.
DensityProfile density_profile(const VolumeGrid& volume, std::span<const double> z_bohr, const PlotWindow& window);

// A header line ("# " then the field, the window and the units), the column
// names, then one row per layer; every number as shortest round-trip text.
std::string profile_csv(const DensityProfile& profile, const PlotWindow& window, std::string_view field);

// Writes the text as `file`, replacing it whole.
void write_profile_csv(const std::string& file, const DensityProfile& profile, const PlotWindow& window,
                       std::string_view field);

// `mean` on the left axis and `cumulative` on the right, against z in Å.
PlotlyFigure profile_chart(const DensityProfile& profile, std::string_view title);

}  // namespace nerovix
