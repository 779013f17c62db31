#include "topology/uncertain_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/number_text.h"

namespace nerovix {

namespace {

std::string fixed(double value, int decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string written(text);
  // A value rounded to zero keeps no sign.
  if (written.find_first_not_of("-0.") == std::string::npos && written.front() == '-') written.erase(0, 1);
  return written;
}

}  // namespace

std::string uncertain_digits(double value, double error) {
  if (std::isnan(value)) return "";
  if (std::isnan(error)) return number_text(value) + " (no error estimate)";
  error = std::fabs(error);
  if (error == 0.0 || !std::isfinite(value) || !std::isfinite(error)) return number_text(value);
  // The place of the error's first digit, one further when that digit is 1.
  int place = static_cast<int>(std::floor(std::log10(error)));
  if (error / std::pow(10.0, place) < 2.0) --place;
  const double unit = std::pow(10.0, place);
  const double rounded_error = std::ceil(error / unit - 1e-9) * unit;
  const int decimals = std::clamp(-place, 0, 300);
  const double rounded_value = std::round(value / unit) * unit;
  return fixed(rounded_value, decimals) + " ± " + fixed(rounded_error, decimals);
}

}  // namespace nerovix
