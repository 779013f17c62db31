#pragma once
// The triangles marching cubes puts into one cell for each of the 256 ways
// its corners can lie above or below the level.
//
// Corner c of a cell sits (c & 1, c >> 1 & 1, c >> 2 & 1) steps along
// (column, row, layer) from the cell's first sample. Edge e runs along axis
// e / 4 (0 column, 1 row, 2 layer) from corner cube_edge_start(e). A case is
// the bit set of the corners above the level (bit c for corner c).
//
// The table is derived, not typed in: on every face of the cell the crossing
// points are joined so that the corners above the level stay apart, then the
// loops these joins make around the cell are cut into triangles, never along
// a chord of a face. A face is decided from its own four corners alone, so
// the two cells sharing it agree and the surface closes without holes; and
// as no inner side of a triangle lies in a face, every side of a closed
// surface borders exactly two triangles.

#include <array>
#include <cstdint>

namespace nerovix {

struct CubeCase {
  static constexpr int max_triangles = 10;
  int triangle_count = 0;
  // Edges whose crossing points make each triangle, counter-clockwise seen
  // from below the level.
  std::array<std::array<std::uint8_t, 3>, max_triangles> triangles{};
};

// The first corner of edge e (the one with the smaller number).
int cube_edge_start(int edge);

const std::array<CubeCase, 256>& cube_cases();

}  // namespace nerovix
