#pragma once
// Ticks of the axes the charts and maps drawn here with cairo share.

#include <string>

namespace nerovix {

// A step of 1, 2 or 5 × 10ⁿ giving about `ticks` ticks over `span`.
double tick_step(double span, int ticks);

// `value` with as many decimals as `step` needs ("-0.02", "1.5", "10").
std::string tick_text(double value, double step);

}  // namespace nerovix
