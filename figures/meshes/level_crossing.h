#pragma once
// Where a level crosses the edge between two samples, as the fraction of the
// way from the first: shared by the surfaces and the caps, so the points
// they put on one edge are the same to the last bit.

#include <cmath>

namespace nerovix {

// `level` lies between `from` and `to` (either may be the larger). Values
// near the ends of the double range would overflow their difference, so
// those are halved first, which loses nothing outside the subnormals.
inline double level_crossing(double level, double from, double to) {
  const double span = to - from;
  if (std::isfinite(span)) return (level - from) / span;
  return (level * 0.5 - from * 0.5) / (to * 0.5 - from * 0.5);
}

}  // namespace nerovix
