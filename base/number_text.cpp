/*
 * Writes doubles as text in two styles that share one source of digits. Both functions deal with
 * not-a-number, the sign, infinity and zero first, so that shortest_digits gets only finite,
 * non-zero magnitudes; they then place the point and exponent themselves.
 */
#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace nerovix {

namespace {

// The shortest round-trip digits of a finite, non-zero magnitude, as
// d1 d2 ... dn with the value d1.d2...dn x 10^exponent.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};

ShortestDigits shortest_digits(double magnitude) {
  char buffer[64];
  // Without a precision argument, to_chars gives the fewest digits that read back to the same
  // double, whatever the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e_position = scientific.find('e');
  ShortestDigits shortest;
  for (char c : scientific.substr(0, e_position)) {
    if (c != '.') shortest.digits += c;
  }
  // 1234.5 arrives as "1.2345e+03" and leaves as digits "12345" with exponent 3.
  shortest.exponent = std::atoi(std::string(scientific.substr(e_position + 1)).c_str());
  return shortest;
}

// "e+05", "E-300": the sign and at least two digits.
std::string exponent_text(char letter, int exponent) {
  std::string text(1, letter);
  text += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

}  // namespace

std::string number_text(double value) {
  // Tested before the sign, since a not-a-number can carry a sign bit too.
  if (std::isnan(value)) return "nan";
  std::string text = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return text + "inf";
  if (magnitude == 0.0) return text + "0.0";

  const auto [digits, exponent] = shortest_digits(magnitude);
  if (magnitude >= 1e-4 && magnitude < 1e16) {
    if (exponent >= 0) {
      // Digits before the point. 1500 has digits "15" and exponent 3, so 4 are needed and two
      // zeros are added: "1500.0". 12.5 has "125" and exponent 1, so it splits after 2.
      const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= integer_digits) {
        text += digits + std::string(integer_digits - digits.size(), '0') + ".0";
      } else {
        text += digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
      }
    } else {
      // 0.00123 has digits "123" and exponent -3, so two zeros follow the point.
      text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return text;
  }

  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  return text + exponent_text('e', exponent);
}

std::string number_text_e(double value) {
  if (std::isnan(value)) return "nan";
  std::string text = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return text + "inf";
  if (magnitude == 0.0) return text + "0.0E+00";

  const auto [digits, exponent] = shortest_digits(magnitude);
  // A single digit still gets a fraction: 1 becomes "1.0E+00".
  text += digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
  return text + exponent_text('E', exponent);
}

}  // namespace nerovix
