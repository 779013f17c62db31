/*
 * Checks that durations in seconds read as clock text, with fractions cut off and hours running on
 * past 24.
 */
#include "base/duration_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nerovix::duration_text;

TEST(DurationText, MinutesAndSecondsThenHours) {
  // Infinity is held to 10^15 seconds, which is 277777777777 h, 46 min and 40 s.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0.0, "0:00"},        {0.999, "0:00"},       {7.0, "0:07"},         {59.9, "0:59"},
      {60.0, "1:00"},       {192.0, "3:12"},       {3599.0, "59:59"},     {3600.0, "1:00:00"},
      {3723.0, "1:02:03"},  {90061.0, "25:01:01"}, {-5.0, "0:00"},        {std::nan(""), "0:00"},
      {std::numeric_limits<double>::infinity(), "277777777777:46:40"},
  };
  for (const auto& c : cases) EXPECT_EQ(duration_text(c.seconds), c.text) << c.seconds;
}
