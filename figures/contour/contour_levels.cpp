#include "figures/contour/contour_levels.h"

#include <algorithm>
#include <cmath>

namespace nerovix {

namespace {

constexpr double lowest_magnitude = 1e-3;
constexpr double multiples[] = {1, 2, 4, 8};

// 1, 2, 4, 8 × 10ⁿ from `from` up to `to`, both magnitudes.
std::vector<double> magnitudes(double from, double to) {
  std::vector<double> found;
  if (!(to >= from) || !(from > 0) || !std::isfinite(to)) return found;
  for (int power = static_cast<int>(std::floor(std::log10(from))); power <= std::ceil(std::log10(to)); ++power) {
    for (const double multiple : multiples) {
      // Written as the decimal it stands for (0.002, not 2 × 0.001).
      const double value = power < 0 ? multiple / std::pow(10.0, -power) : multiple * std::pow(10.0, power);
      if (value >= from * (1 - 1e-12) && value <= to) found.push_back(value);
    }
  }
  return found;
}

double start_of(double largest) {
  if (!(largest > 0) || largest >= lowest_magnitude) return lowest_magnitude;
  return std::pow(10.0, std::floor(std::log10(largest)) - 3);
}

}  // namespace

std::vector<ContourLevel> contour_levels(ContourField field, double lowest, double highest) {
  std::vector<ContourLevel> levels;
  if (field == ContourField::density) {
    for (const double value : magnitudes(std::max(start_of(highest), lowest), highest)) levels.push_back({value, false});
    return levels;
  }
  const double largest = std::max(std::fabs(lowest), std::fabs(highest));
  const double start = start_of(largest);
  // A field of both signs gets the same levels either side of zero, so its
  // two lobes read alike; the Laplacian only where it reaches.
  const bool symmetric = field == ContourField::signed_field;
  const double negative_reach = symmetric ? largest : -lowest;
  const double positive_reach = symmetric ? largest : highest;
  std::vector<double> negative = magnitudes(start, negative_reach);
  for (auto it = negative.rbegin(); it != negative.rend(); ++it) levels.push_back({-*it, true});
  for (const double value : magnitudes(start, positive_reach)) levels.push_back({value, false});
  return levels;
}

std::vector<ContourLevel> given_contour_levels(std::span<const double> values) {
  std::vector<ContourLevel> levels;
  for (const double value : values) levels.push_back({value, value < 0});
  std::sort(levels.begin(), levels.end(), [](const ContourLevel& a, const ContourLevel& b) { return a.value < b.value; });
  return levels;
}

}  // namespace nerovix
