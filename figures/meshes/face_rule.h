#pragma once
// How a level's line crosses one square face of the grid: the face rule that
// the surfaces, their caps and the contour maps share, so a line on a grid
// plane is exactly where the surfaces meet that plane.
//
// Corners 0 to 3 run counter-clockwise round the face; side q runs from
// corner q to corner q + 1. Walking round the face, the line leaves each run
// of corners above the level where the walk leaves it (the side from its last
// corner) and goes back to where the walk entered it (the side into its first
// corner): each run of corners above is cut off on its own, so on a saddle
// face the two corners above stay apart. The face is decided from its own
// four corners alone, so the two cells sharing it agree.

#include <array>

namespace nerovix {

// joins[q]: the side whose crossing the line runs to from the crossing on
// side q, with the corners above on its left; -1 where no line leaves side q.
// Bit q of `above` says corner q lies above the level.
constexpr std::array<int, 4> face_joins(unsigned above) {
  const auto is_above = [above](int corner) { return (above >> (corner & 3) & 1) != 0; };
  std::array<int, 4> joins{-1, -1, -1, -1};
  for (int q = 0; q < 4; ++q) {
    if (!is_above(q) || is_above(q + 1)) continue;
    int first = q;
    while (is_above(first + 3)) first = (first + 3) % 4;
    joins[static_cast<std::size_t>(q)] = (first + 3) % 4;
  }
  return joins;
}

}  // namespace nerovix
