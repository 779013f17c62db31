#pragma once
// The profile of a volume along one of its axes: the plane average of every
// plane of constant index along that axis, that average times the plane's
// area, its integral from the first plane on, which for a density is the
// charge below each plane (for a difference, the charge displaced across
// it), and, for slab studies, the macroscopic average: the plane average
// averaged again over a window of a given length. As a CSV table and as a
// line chart.
//
// The distance of a plane is measured along the planes' normal, so for
// axes that lean the cumulative integral is still a charge: the volume
// element is the plane's area times the normal distance between planes.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/plotly/plotly_figure.h"
#include "figures/meshes/volume_grid.h"
#include "readers/plot_window.h"
#include "readers/volume.h"

namespace nerovix {

struct DensityProfile {
  std::string axis = "z";  // the axis's name, which begins the distance columns (z_ANGSTROM)
  double area_bohr2 = 0;   // of the plane the values of one plane stand for
  std::optional<double> period_bohr;  // of a crystal cell (see ProfilePlanes)
  std::vector<double> distance_angstrom, distance_bohr;
  std::vector<double> mean;            // of every value of the plane, in the field's atomic units
  std::vector<double> plane_integral;  // mean * area_bohr2, per bohr
  std::vector<double> cumulative;      // trapezoid rule over distance_bohr, 0 at the first plane
  // With a window: its length, and the mean averaged over it.
  std::optional<double> window_angstrom;
  std::vector<double> macroscopic;
};

// The planes of a grid of `counts` values, first axis fastest, along
// `axis` (0, 1, 2): plane n sits at `distance_bohr[n]` and stands for
// `area_bohr2`. A count of distances other than the planes' is a Failure.
struct ProfilePlanes {
  std::string axis_name;
  std::size_t axis = 2;
  std::vector<double> distance_bohr;
  double area_bohr2 = 0;
  // A crystal cell's: the distance from the first plane to the first of
  // the next cell.
  std::optional<double> period_bohr{};
};
DensityProfile plane_profile(std::span<const double> values, const std::array<long long, 3>& counts,
                             const ProfilePlanes& planes);

// The planes of `volume` along its axis `axis` (0, 1, 2), named `axis_name`:
// distances from the first plane along the normal of the other two axes,
// and the plane's area (of one cell's face for a periodic grid, of the box's
// face otherwise), and a periodic volume's period.
ProfilePlanes volume_planes(const Volume& volume, std::size_t axis, std::string axis_name);

// The project's profile along z: the layers of `volume` at heights `z_bohr`
// (lowest first) over the plot window.
DensityProfile density_profile(const VolumeGrid& volume, std::span<const double> z_bohr, const PlotWindow& window);

// The mean of the profile averaged over a window of `window_bohr` centred
// on each plane, the mean taken as linear between planes. For a crystal
// cell (`period_bohr`) the profile repeats beyond the last plane; otherwise
// the window is cut at the first and the last plane. A window that is not
// positive and finite is a Failure.
void add_macroscopic_average(DensityProfile& profile, double window_bohr);

// A header line ("# " then `about`, what was averaged over, and the units),
// the column names, then one row per plane; every number as shortest
// round-trip text.
std::string profile_csv(const DensityProfile& profile, std::string_view about);

// The project's `about`: the field and the plot window.
std::string window_profile_about(const PlotWindow& window, double area_bohr2, std::string_view field);

// Writes the text as `file`, replacing it whole.
void write_profile_csv(const std::string& file, const DensityProfile& profile, std::string_view about);

// `mean` (and the macroscopic average when there is one) on the left axis
// and `cumulative` on the right, against the distance in Å.
PlotlyFigure profile_chart(const DensityProfile& profile, std::string_view title);

}  // namespace nerovix
