#include "run/option_values.h"

#include <cmath>
#include <optional>

#include "readers/grid_counts.h"
#include "base/conversions.h"
#include "base/failure.h"
#include "readers/slice_volume.h"

namespace nerovix {

namespace {

// The number a text gives as the conversions read it, white space at its
// ends ignored; none for a text that is no finite number.
std::optional<double> decimal_text(const std::string& text) {
  try {
    return decimal_of(text, "");
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::optional<double> decimal_setting(const Setting<std::string>& setting) {
  if (!setting.is_set()) return std::nullopt;
  return decimal_text(*setting.value());
}

// Points along an axis from `min` to `max` by `step`, as the properties
// program lays them: the small allowance keeps a maximum the steps reach up
// to rounding.
// Counts past 10^15 are told as 10^15: any of them is far too many.
long long axis_points(double min, double max, double step) {
  const double points = std::floor((max - min) / step + 1e-9) + 1.0;
  return points > 1e15 ? 1000000000000000LL : static_cast<long long>(points);
}

void check_range(std::string_view option, const Setting<std::string>& min, const Setting<std::string>& max) {
  const auto lowest = decimal_setting(min);
  const auto highest = decimal_setting(max);
  if (lowest && highest && *lowest > *highest) {
    throw UsageError(std::string(option) + ": the minimum " + *min.value() + " is above the maximum " + *max.value());
  }
}

void check_step(std::string_view option, const Setting<std::string>& step) {
  const auto value = decimal_setting(step);
  if (value && !(*value > 0)) {
    throw UsageError(std::string(option) + " takes a step above 0, not \"" + *step.value() + "\"");
  }
}

}  // namespace

void number_value(std::string_view option, const std::string& text) {
  if (!decimal_text(text)) throw UsageError(std::string(option) + " takes a number, not \"" + text + "\"");
}

void opacity_value(std::string_view option, const std::string& text) {
  const auto opacity = decimal_text(text);
  if (!opacity || *opacity < 0 || *opacity > 1) {
    throw UsageError(std::string(option) + " takes a number from 0 to 1, not \"" + text + "\"");
  }
}

void directory_value(std::string_view option, const std::string& text) {
  if (text.empty()) throw UsageError(std::string(option) + " needs a directory, not an empty name");
}

void check_set_up_ranges(CommandTarget& t) {
  const RunSettings& s = t.settings;
  check_range("--x", s.x_min, s.x_max);
  check_range("--y", s.y_min, s.y_max);
  check_range("--z", s.zmin, s.zmax);
  check_step("--x", s.x_inc);
  check_step("--y", s.y_inc);
  const auto x_min = decimal_setting(s.x_min), x_max = decimal_setting(s.x_max), x_inc = decimal_setting(s.x_inc);
  const auto y_min = decimal_setting(s.y_min), y_max = decimal_setting(s.y_max), y_inc = decimal_setting(s.y_inc);
  if (!x_min || !x_max || !x_inc || !y_min || !y_max || !y_inc) return;
  const long long columns = axis_points(*x_min, *x_max, *x_inc);
  const long long rows = axis_points(*y_min, *y_max, *y_inc);
  if (columns > largest_grid / rows) {
    throw UsageError("--x and --y give maps of " + std::to_string(columns) + " x " + std::to_string(rows) +
                     " points, more than the " + std::to_string(largest_grid) +
                     " a map's grid file can hold: take larger steps");
  }
}

}  // namespace nerovix
