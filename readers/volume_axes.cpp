#include "readers/volume_axes.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/failure.h"

namespace nerovix {

namespace {

// The first axis of the grid that does not run along its own of x, y and z
// (within 1e-9 of its length), if any.
std::optional<std::size_t> first_leaning_axis(const Volume& volume) {
  for (std::size_t a = 0; a < 3; ++a) {
    const Point3& s = volume.steps[a];
    const double along[3] = {s.x, s.y, s.z};
    const double length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    for (std::size_t b = 0; b < 3; ++b) {
      const bool off_axis = b != a && std::fabs(along[b]) > 1e-9 * length;
      if (off_axis || (b == a && !(along[b] > 0))) return a;
    }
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
