/*
 * Compares the grids of two volumes and throws a Failure at the first difference. The point counts
 * are tested first, then the periodicity, the steps and last the origin, so a message names one
 * mismatch and gives both sides. Counts and periodicity must be equal; lengths pass within a
 * tolerance scaled to the numbers compared.
 */
#include "readers/same_grid.h"

#include <cmath>
#include <string>

#include "base/failure.h"
#include "base/number_text.h"

namespace nerovix {

namespace {

std::string point_text(const Point3& p) {
  return "(" + number_text(p.x) + ", " + number_text(p.y) + ", " + number_text(p.z) + ")";
}

// Printed lengths keep about six digits; a grid is the same within that.
bool same_point(const Point3& a, const Point3& b, double scale) {
  const double tolerance = 1e-6 * scale;
  // A NaN on either side makes its comparison false, so it counts as a difference.
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

double length(const Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

}  // namespace

void check_same_grid(const Volume& shown, const Volume& other, std::string_view option) {
  const std::string start = other.file + " (" + std::string(option) + "): not the grid of " + shown.file + ": ";
  const auto counts_text = [](const Volume& v) {
    return std::to_string(v.counts[0]) + " × " + std::to_string(v.counts[1]) + " × " + std::to_string(v.counts[2]);
  };
  if (shown.counts != other.counts) {
    throw Failure(start + "its points are " + counts_text(other) + ", not " + counts_text(shown));
  }
  if (shown.periodic != other.periodic) {
    throw Failure(start + (other.periodic ? "it is one periodic cell, the other a box" : "it is a box, the other one periodic cell"));
  }
  double scale = 0;
  for (const Point3& step : shown.steps) scale = std::max(scale, length(step));
  static const char* const axis_names[] = {"first", "second", "third"};
  for (std::size_t a = 0; a < 3; ++a) {
    if (!same_point(shown.steps[a], other.steps[a], scale)) {
      throw Failure(start + "its " + axis_names[a] + " step is " + point_text(other.steps[a]) + " bohr, not " +
                    point_text(shown.steps[a]));
    }
  }
  // Large coordinates keep fewer decimals in print, so the origin's own length widens the
  // tolerance: with steps of 0.1 bohr and an origin 20 bohr out, a step component may differ by
  // 1e-7, an origin component by 2e-5.
  if (!same_point(shown.origin, other.origin, std::max(scale, length(shown.origin)))) {
    throw Failure(start + "its origin is " + point_text(other.origin) + " bohr, not " + point_text(shown.origin));
  }
}

}  // namespace nerovix
