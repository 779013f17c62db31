/*
 * Fixes the exact text that number_text and number_text_e give for a double, and checks that the
 * text loses nothing. Tables of chosen values settle the layout, while random bit patterns are
 * written out, read back with std::from_chars and compared bit for bit. The random seeds are
 * constant, so a failing value turns up again on the next run.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <random>

using namespace nerovix;

// The form changes with magnitude: 0.0001 and 9999999999999998.0 stay positional, while 1e-05 and
// 1e+16 take an exponent. Positional whole numbers keep a trailing .0, and the sums must show
// their rounding error, as in -1.4000000000000001.
TEST(NumberText, WritesTheExamplesOfTheFileFormats) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0 / 0.5291772083, "1.8897261339212517"},
      {(-2.0 + 0.2 + 0.2 + 0.2) / 0.5291772083, "-2.645616587489753"},
      {-2.0 / 0.5291772083, "-3.7794522678425033"},
      {-2.0 + 0.2 + 0.2 + 0.2, "-1.4000000000000001"},
      {1e-05, "1e-05"},
      {1.5e-05, "1.5e-05"},
      {2.5e-07, "2.5e-07"},
      {1.2345678901234568e+16, "1.2345678901234568e+16"},
      {1e16, "1e+16"},
      {9999999999999998.0, "9999999999999998.0"},
      {100.0, "100.0"},
      {1.0, "1.0"},
      {0.25, "0.25"},
      {0.00012, "0.00012"},
      {0.0001, "0.0001"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-5.0, "-5.0"},
      {10.0, "10.0"},
      {1000.0, "1000.0"},
      {0.1, "0.1"},
      {1e100, "1e+100"},
      {5e-324, "5e-324"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_text(c.value), c.text);
  }
}

TEST(NumberText, ReadsBackToTheSameDouble) {
  std::mt19937_64 random(12345);
  for (int i = 0; i < 20000; ++i) {
    double value;
    // Random bits reach the whole exponent range, subnormals and both signs, which evenly drawn
    // values would hardly touch. An exponent field of all ones means infinity or NaN, about 1
    // pattern in 2048, and is skipped.
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = number_text(value);
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.ec, std::errc()) << text;
    // from_chars stops quietly at the first character it cannot use, so the end pointer has to be
    // checked as well.
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
  }
}

TEST(NumberTextE, AlwaysExponentFormWithTheShortestDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1.0E+00"},
      {-2.0 / 0.5291772083, "-3.7794522678425033E+00"},
      {0.1, "1.0E-01"},
      {0.25, "2.5E-01"},
      {123456.0, "1.23456E+05"},
      {1e-05, "1.0E-05"},
      {1e100, "1.0E+100"},
      {5e-324, "5.0E-324"},
      {-1.7976931348623157e308, "-1.7976931348623157E+308"},
      {0.0, "0.0E+00"},
      {-0.0, "-0.0E+00"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_text_e(c.value), c.text);
  }
}

TEST(NumberTextE, ReadsBackToTheSameDouble) {
  std::mt19937_64 random(54321);
  for (int i = 0; i < 20000; ++i) {
    double value;
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = number_text_e(value);
    ASSERT_NE(text.find('E'), std::string::npos) << text;
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    // Comparing bytes tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
  }
}
