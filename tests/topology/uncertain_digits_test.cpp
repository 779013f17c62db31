#include "topology/uncertain_digits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nerovix;

TEST(UncertainDigits, TheErrorDecidesTheDigitsOfTheValue) {
  struct Case {
    double value, error;
    const char* text;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {0.377312, 0.00023, "0.3773 ± 0.0003"},  // the error rounded up, never down
      {-2.9137, 0.03, "-2.91 ± 0.03"},
      {0.0103, 0.0103, "0.010 ± 0.011"},       // a first digit of 1 keeps a second one
      {-43806.0, 5000.0, "-44000 ± 5000"},
      {0.004, 0.3, "0.0 ± 0.3"},
      {-0.004, 0.3, "0.0 ± 0.3"},              // no sign on a value rounded to zero
      {1.5e-5, 2e-7, "0.0000150 ± 0.0000002"},
      {0.25, 0.0, "0.25"},                     // the same on both grids: every digit
      {0.25, none, "0.25 (no error estimate)"},
      {none, 0.1, ""},                         // a property left empty
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uncertain_digits(c.value, c.error), c.text) << c.value << " " << c.error;
  }
}
