#include "figures/colours/colour_bar_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nerovix {

namespace {

// More ticks than a bar has pixels show nothing; an absurd allowance (a
// count of levels in the billions) must not take as long to go through.
constexpr long long most_ticks_drawn = 1000;

double nice_step(double rough) {
  const double base = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (rough <= factor * base * (1 + 1e-12)) return factor * base;
  }
  return 10 * base;
}

// Twelve digits hide the arithmetic of k * step (0.15000000000000002).
std::string tick_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", value == 0 ? 0.0 : value);
  return text;
}

}  // namespace

std::vector<ColourBarTick> colour_bar_ticks(double cmin, double cmax, long long most_ticks) {
  std::vector<ColourBarTick> ticks;
  if (!(cmax > cmin) || !std::isfinite(cmax - cmin) || most_ticks < 1) return ticks;
  const double step = nice_step((cmax - cmin) / static_cast<double>(std::min(most_ticks, most_ticks_drawn)));
  const double slack = step * 1e-9;
  for (double k = std::ceil((cmin - slack) / step); k * step <= cmax + slack; ++k) {
    const double value = k * step;
    ticks.push_back({value, tick_text(value)});
  }
  return ticks;
}

}  // namespace nerovix
