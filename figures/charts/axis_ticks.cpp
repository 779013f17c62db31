/*
 * Picks round tick distances for an axis and prints tick values with just the decimals that
 * distance calls for.
 */
#include "figures/charts/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nerovix {

double tick_step(double span, int ticks) {
  if (!(span > 0) || ticks < 1) return 1;
  const double rough = span / ticks;
  // Span 10 with 4 ticks: rough 2.5, power 1, step 5.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double multiple : {1.0, 2.0, 5.0}) {
    if (multiple * power >= rough) return multiple * power;
  }
  return 10 * power;
}

std::string tick_text(double value, double step) {
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  char text[32];
  // Rounding residue near zero could otherwise print as -0.00.
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) < step * 1e-9 ? 0.0 : value);
  return text;
}

}  // namespace nerovix
