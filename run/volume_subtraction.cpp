/*
 * Subtracts volume files from the one shown, point by point, after checking that each lies on the
 * same grid. grid_difference returns a phrase for the first mismatch it meets, and
 * subtract_volume_files turns a phrase that is not empty into a Failure naming the file.
 */
#include "run/volume_subtraction.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/failure.h"
#include "base/number_text.h"
#include "readers/volume_file.h"

namespace nerovix {

namespace {

double length(const Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

std::string vector_text(const Point3& p) {
  return "(" + number_text(p.x) + ", " + number_text(p.y) + ", " + number_text(p.z) + ") bohr";
}

std::string counts_text(const std::array<long long, 3>& c) {
  return std::to_string(c[0]) + " x " + std::to_string(c[1]) + " x " + std::to_string(c[2]);
}

std::string name_of(const std::string& file) { return std::filesystem::path(file).filename().string(); }

}  // namespace

std::string grid_difference(const Volume& shown, const Volume& other) {
  const std::string theirs = ", but that of " + shown.file + " ";
  // Compared first, since equal counts are what lets the subtraction use one index for both value
  // arrays.
  if (other.counts != shown.counts) {
    return "its grid has " + counts_text(other.counts) + " points" + theirs + "has " + counts_text(shown.counts);
  }
  if (other.periodic != shown.periodic) {
    return std::string("its grid is ") + (other.periodic ? "one periodic cell" : "a box, not a periodic cell") +
           theirs + "is " + (shown.periodic ? "one periodic cell" : "a box");
  }
  // Scaled by the longest step, so it follows the grid's fineness: steps of 0.1, 0.1 and 0.2 bohr
  // allow 2e-10 bohr in each component.
  const double tolerance = 1e-9 * std::max({length(shown.steps[0]), length(shown.steps[1]), length(shown.steps[2])});
  const auto differs = [&](const Point3& a, const Point3& b) {
    return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance;
  };
  for (std::size_t a = 0; a < 3; ++a) {
    if (differs(other.steps[a], shown.steps[a])) {
      return "axis " + std::to_string(a + 1) + " of its grid steps " + vector_text(other.steps[a]) + theirs +
             "steps " + vector_text(shown.steps[a]);
    }
  }
  if (differs(other.origin, shown.origin)) {
    return "its grid starts at " + vector_text(other.origin) + theirs + "at " + vector_text(shown.origin);
  }
  return "";
}

std::vector<std::string> subtract_volume_files(Volume& shown, const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& file : files) {
    const Volume other = read_volume_file(file);
    const std::string difference = grid_difference(shown, other);
    if (!difference.empty()) throw Failure(file + ": subtraction: " + difference);
    // Runs only once the grids agree. Files are taken off one at a time, so when a later one
    // fails, `shown` has already lost the earlier ones.
    for (std::size_t n = 0; n < shown.values.size(); ++n) shown.values[n] -= other.values[n];
    names.push_back(name_of(file));
  }
  return names;
}

}  // namespace nerovix
