#pragma once
// The ticks the figure script puts on a colour bar when it is given only the
// most ticks allowed: a step of 1, 2 or 5 times a power of ten, the smallest
// that keeps the count within the allowance, at the multiples of the step
// inside the axis.

#include <string>
#include <vector>

namespace nerovix {

struct ColourBarTick {
  double value = 0;
  std::string text;  // 0.05, 0.1, 0.15, 2e-05
};

// Empty when the axis has no length or the allowance is below 1; never more
// than 1000 ticks.
std::vector<ColourBarTick> colour_bar_ticks(double cmin, double cmax, long long most_ticks);

}  // namespace nerovix
