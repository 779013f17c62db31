// The number reader of text_lines.h, inline because the grid files hold
// millions of values.
//
// One pass checks the form and gathers the decimal digits. When at most 15
// significant digits and a power of ten up to 22 make the value, one
// correctly rounded multiplication or division gives the nearest double
// (both operands are exact). Anything else goes to from_chars, which is exact
// but several times slower with this compiler's library.

#include <bit>
#include <cstdint>
#include <cstring>

namespace nerovix {

namespace detail {

double convert_slow_number(const char* first, const char* last);

inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool are_eight_digits(std::uint64_t chunk) {
  return ((chunk & 0xF0F0F0F0F0F0F0F0) | (((chunk + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
         0x3333333333333333;
}

static_assert(std::endian::native == std::endian::little, "eight_digits_value reads digits little-endian");

inline std::uint64_t eight_digits_value(std::uint64_t chunk) {
  chunk -= 0x3030303030303030;
  chunk = (chunk * 10) + (chunk >> 8);
  constexpr std::uint64_t mask = 0x000000FF000000FF;
  constexpr std::uint64_t mul1 = 100 + (1000000ULL << 32);
  constexpr std::uint64_t mul2 = 1 + (10000ULL << 32);
  return ((((chunk & mask) * mul1) + (((chunk >> 16) & mask) * mul2)) >> 32) & 0xFFFFFFFF;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace detail

inline const char* scan_number(const char* p, const char* const end, double& value) {
  using namespace detail;
  const char* const start = p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int significant = 0;
  int digits = 0;
  int exponent = 0;
  bool point = false;
  while (p != end) {
    // Eight digits at a time where they fit the mantissa: the grid files
    // write eight digits after the point.
    if (end - p >= 8 && significant + 8 <= 19 && (significant > 0 || *p != '0')) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, sizeof chunk);
      if (are_eight_digits(chunk)) {
        mantissa = mantissa * 100000000 + eight_digits_value(chunk);
        significant += 8;
        digits += 8;
        if (point) exponent -= 8;
        p += 8;
        continue;
      }
    }
    const char c = *p;
    if (is_digit(c)) {
      ++p;
      ++digits;
      if (significant == 0 && c == '0') {
        if (point) --exponent;
        continue;
      }
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) --exponent;
      } else if (!point) {
        ++exponent;
      }
      ++significant;
    } else if (c == '.' && !point) {
      ++p;
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return nullptr;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    if (p == end || !is_digit(*p)) return nullptr;
    int written = 0;
    for (; p != end && is_digit(*p); ++p) {
      if (written < 100000) written = written * 10 + (*p - '0');
    }
    exponent += exponent_negative ? -written : written;
  }
  if (mantissa == 0) {
    value = negative ? -0.0 : 0.0;
  } else if (significant <= 15 && exponent >= -22 && exponent <= 22) {
    const double magnitude = static_cast<double>(mantissa);
    value = exponent < 0 ? magnitude / exact_powers_of_ten[-exponent] : magnitude * exact_powers_of_ten[exponent];
    if (negative) value = -value;
  } else {
    value = convert_slow_number(start, p);
  }
  return p;
}

}  // namespace nerovix
