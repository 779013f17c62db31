#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace nerovix {

std::string number_text(double value) {
  if (std::isnan(value)) return "nan";
  std::string text = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return text + "inf";
  if (magnitude == 0.0) return text + "0.0";

  // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e_position = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e_position)) {
    if (c != '.') digits += c;
  }
  const int exponent = std::atoi(std::string(scientific.substr(e_position + 1)).c_str());

  if (magnitude >= 1e-4 && magnitude < 1e16) {
    if (exponent >= 0) {
      const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= integer_digits) {
        text += digits + std::string(integer_digits - digits.size(), '0') + ".0";
      } else {
        text += digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
      }
    } else {
      text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return text;
  }

  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  const int exponent_magnitude = std::abs(exponent);
  if (exponent_magnitude < 10) text += '0';
  text += std::to_string(exponent_magnitude);
  return text;
}

}  // namespace nerovix
