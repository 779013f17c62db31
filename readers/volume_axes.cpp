#include "readers/volume_axes.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/failure.h"

namespace nerovix {

bool step_runs_along(const Point3& step, std::size_t a) {
  const double along[3] = {step.x, step.y, step.z};
  const double length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
  for (std::size_t b = 0; b < 3; ++b) {
    if (b != a && std::fabs(along[b]) > 1e-9 * length) return false;
  }
  return along[a] != 0;
}

namespace {

// The first axis of the grid that does not run forwards along its own of
// x, y and z, if any.
std::optional<std::size_t> first_leaning_axis(const Volume& volume) {
  const auto component = [](const Point3& p, std::size_t a) { return a == 0 ? p.x : a == 1 ? p.y : p.z; };
  for (std::size_t a = 0; a < 3; ++a) {
    if (!step_runs_along(volume.steps[a], a) || !(component(volume.steps[a], a) > 0)) return a;
  }
  return std::nullopt;
}

}  // namespace

bool axes_along_xyz(const Volume& volume) { return !first_leaning_axis(volume); }

void check_axes_along_xyz(const Volume& volume, std::string_view what, std::string_view instead) {
  if (const auto a = first_leaning_axis(volume)) {
    throw Failure(volume.file + ": " + std::string(what) + " needs a grid whose axes run along x, y and z, and axis " +
                  std::to_string(*a + 1) + " of this grid does not (" +
                  (volume.orthogonal() ? "the axes are turned" : "the axes are not orthogonal") + ")" +
                  std::string(instead));
  }
}

}  // namespace nerovix
