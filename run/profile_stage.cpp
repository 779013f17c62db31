/*
 * Averages a volume over parallel planes and returns the profile, with the wording and the chart
 * that go with it. A project's profile takes its positions from the slice heights along z and from
 * the plot window along x or y, while a volume file's follows the steps of its own grid. Both add
 * the macroscopic average last, to the finished plane averages, when a window in angstrom is
 * given.
 */
#include "run/profile_stage.h"


#include "base/failure.h"
#include "base/number_text.h"
#include "base/length_units.h"
#include "figures/meshes/volume_grid.h"
#include "readers/slice_heights.h"
#include "readers/volume_axes.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "profile";

// 0, 1 or 2 for the letters of one axis: a or x, b or y, c or z.
std::size_t axis_index(char axis) {
  // The default takes c and z and also the 0 of an unset axis, which project_profile() passes on
  // as it is.
  switch (axis) {
    case 'a': case 'x': return 0;
    case 'b': case 'y': return 1;
    default: return 2;
  }
}

bool is_cartesian(char axis) { return axis == 'x' || axis == 'y' || axis == 'z'; }

}  // namespace

DensityProfile project_profile(const std::vector<SliceHeight>& heights, const PlotWindow& window, const Volume& volume,
                               const ProfileRequest& request) {
  std::vector<double> z_bohr;
  for (const SliceHeight& slice : heights) z_bohr.push_back(slice.height.bohr);
  const std::size_t axis = axis_index(request.axis);
  const VolumeGrid grid{volume.counts[0], volume.counts[1], volume.counts[2], volume.values};
  DensityProfile profile;
  if (axis == 2) {
    profile = density_profile(grid, z_bohr, window);
  } else {
    // The columns and rows at the positions the map runs print.
    check_volume_grid(grid, stage);
    // The window is in angstrom and the planes in bohr. Plane n stands at first + n * step: with
    // first -2 and step 0.5, plane 4 is at 0.
    const double first = (axis == 0 ? window.xmi : window.ymi) / bohr_to_ang;
    const double step = (axis == 0 ? window.x_inc : window.y_inc) / bohr_to_ang;
    const double across = (axis == 0 ? window.yma - window.ymi : window.xma - window.xmi) / bohr_to_ang;
    // The area of a plane is the window's width across it times the height from the first slice to
    // the last: 10 bohr across and slices from -2 to 3 bohr give 50 bohr^2. `heights` must not be
    // empty here, since front() and back() need an element.
    ProfilePlanes planes{axis == 0 ? "x" : "y", axis, {}, across * (z_bohr.back() - z_bohr.front())};
    const long long count = axis == 0 ? grid.nptx : grid.npty;
    for (long long n = 0; n < count; ++n) planes.distance_bohr.push_back(first + static_cast<double>(n) * step);
    profile = plane_profile(grid.values, {grid.nptx, grid.npty, grid.layer_count}, planes);
  }
  if (request.window_angstrom) add_macroscopic_average(profile, *request.window_angstrom / bohr_to_ang);
  return profile;
}

std::string project_profile_about(const PlotWindow& window, const DensityProfile& profile, std::string_view subject) {
  if (profile.axis == "z") return window_profile_about(window, profile.area_bohr2, subject);
  return std::string(subject) + " over the planes of constant " + profile.axis + " across the slices (area " +
         number_text(profile.area_bohr2) + " bohr^2), at the " + profile.axis + " the map runs print";
}

DensityProfile volume_file_profile(const Volume& volume, const ProfileRequest& request) {
  const char letter = request.axis == 0 ? 'c' : request.axis;
  const std::size_t axis = axis_index(letter);
  // Only x, y and z can be refused: a, b and c name the grid's own axes, whatever way they run.
  if (is_cartesian(letter) && !step_runs_along(volume.steps[axis], axis)) {
    throw Failure(volume.file + ": " + std::string(stage) + ": axis " + std::string(1, "abc"[axis]) +
                  " of the grid does not run along " + std::string(1, letter) + "; name it " +
                  std::string(1, "abc"[axis]) + " instead");
  }
  DensityProfile profile = plane_profile(volume.values, volume.counts,
                                         volume_planes(volume, axis, std::string(1, "abc"[axis])));
  if (request.window_angstrom) add_macroscopic_average(profile, *request.window_angstrom / bohr_to_ang);
  return profile;
}

std::string profile_subject(std::string_view field, std::string_view title, const std::vector<std::string>& subtracted) {
  // Field "rho", title "T" and subtracted "A" and "B" give "rho of T minus A minus B"; with an
  // empty field the text starts at the title.
  std::string subject = std::string(field) + (field.empty() ? "" : " of ") + std::string(title);
  for (const std::string& name : subtracted) subject += " minus " + name;
  return subject;
}

void show_profile_chart(const DensityProfile& profile, std::string_view subject, FigureDisplay& display) {
  const std::string title = std::string(subject) + ": plane average and cumulative along " + profile.axis;
  display.show_figure("profile", profile_chart(profile, title), title);
}

}  // namespace nerovix
