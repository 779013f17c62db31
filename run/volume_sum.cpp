#include "run/volume_sum.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/failure.h"
#include "base/number_text.h"

namespace nerovix {

namespace {

double length(const Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

std::string vector_text(const Point3& p) {
  return "(" + number_text(p.x) + ", " + number_text(p.y) + ", " + number_text(p.z) + ") bohr";
}

std::string counts_text(const std::array<long long, 3>& c) {
  return std::to_string(c[0]) + " x " + std::to_string(c[1]) + " x " + std::to_string(c[2]);
}

}  // namespace

std::string volume_grid_mismatch(const Volume& shown, const Volume& other) {
  const std::string theirs = ", but that of " + shown.file + " ";
  if (other.counts != shown.counts) {
    return "its grid has " + counts_text(other.counts) + " points" + theirs + "has " + counts_text(shown.counts);
  }
  if (other.periodic != shown.periodic) {
    return std::string("its grid is ") + (other.periodic ? "one periodic cell" : "a box") + theirs + "is " +
           (shown.periodic ? "one periodic cell" : "a box");
  }
  const double tolerance = 1e-9 * std::max({length(shown.steps[0]), length(shown.steps[1]), length(shown.steps[2])});
  const auto differs = [&](const Point3& a, const Point3& b) {
    return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance;
  };
  for (std::size_t a = 0; a < 3; ++a) {
    if (differs(other.steps[a], shown.steps[a])) {
      return "axis " + std::to_string(a + 1) + " of its grid steps " + vector_text(other.steps[a]) + theirs + "steps " +
             vector_text(shown.steps[a]);
    }
  }
  if (differs(other.origin, shown.origin)) {
    return "its grid starts at " + vector_text(other.origin) + theirs + "at " + vector_text(shown.origin);
  }
  return "";
}

namespace {

// shown += sign * each of `files`, checked against shown's grid first.
std::vector<std::string> combine_volume_files(Volume& shown, const std::vector<std::string>& files,
                                              const VolumeReading& reading, double sign, std::string_view option) {
  VolumeReading first_grid = reading;
  first_grid.block = 1;
  first_grid.orbital.reset();
  std::vector<std::string> names;
  for (const std::string& file : files) {
    VolumeReading by_name = first_grid;
    if (volume_format_of(file)) by_name.format.reset();
    const Volume other = read_volume_file(file, by_name);
    const std::string mismatch = volume_grid_mismatch(shown, other);
    if (!mismatch.empty()) throw Failure(file + ": " + std::string(option) + ": " + mismatch);
    for (std::size_t n = 0; n < shown.values.size(); ++n) shown.values[n] += sign * other.values[n];
    names.push_back(std::filesystem::path(file).filename().string());
  }
  return names;
}

}  // namespace

std::vector<std::string> add_volume_files(Volume& shown, const std::vector<std::string>& files,
                                          const VolumeReading& reading) {
  return combine_volume_files(shown, files, reading, 1.0, "--add");
}

std::vector<std::string> subtract_volume_files(Volume& shown, const std::vector<std::string>& files,
                                               const VolumeReading& reading) {
  return combine_volume_files(shown, files, reading, -1.0, "--subtract");
}

std::string sum_title(const Volume& shown, const std::vector<std::string>& added) {
  std::string title = std::filesystem::path(shown.file).filename().string();
  for (const std::string& name : added) title += " + " + name;
  return title;
}

}  // namespace nerovix
