/*
 * Formats doubles as text in the style of Fortran output, with a mantissa below 1, with one digit
 * before the point, or as plain decimals.
 */
#include "tools/fortran_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nerovix::standin {

std::string fortran_e(double value, int digits) {
  if (std::fabs(value) < 1e-99) value = 0.0;
  // Zero needs its own branch, since the shift below would give it the exponent +01.
  if (value == 0.0) return "0." + std::string(static_cast<std::size_t>(digits), '0') + "E+00";
  // d.ddddddddE±XX, then shift the point one place left: 0.dddddddddE±(XX+1).
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, std::fabs(value));
  const std::string scientific(buffer);
  const auto e = scientific.find('E');
  // 123.4 with 4 digits prints as 1.234E+02; dropping the point leaves 1234, the exponent becomes
  // 3, and the result is 0.1234E+03.
  std::string mantissa = scientific.substr(0, 1) + scientific.substr(2, e - 2);
  const int exponent = std::atoi(scientific.c_str() + e + 1) + 1;
  std::snprintf(buffer, sizeof buffer, "%s0.%sE%c%02d", value < 0 ? "-" : "", mantissa.c_str(),
                exponent < 0 ? '-' : '+', std::abs(exponent));
  return buffer;
}

std::string scaled_e(double value, int decimals, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*E", width, decimals, value);
  return buffer;
}

std::string fixed(double value, int decimals, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

}  // namespace nerovix::standin
