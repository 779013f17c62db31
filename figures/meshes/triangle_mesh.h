#pragma once
// A triangle mesh with shared vertices, in the arrays a 3D mesh trace takes.

#include <cstdint>
#include <vector>

namespace nerovix {

// Vertex n sits at (x[n], y[n], z[n]) in grid units and carries value[n], the
// volume's value there. Triangle t joins vertices i[t], j[t], k[t]; seen
// from the side its normal points to, they run counter-clockwise.
struct TriangleMesh {
  std::vector<float> x, y, z, value;
  std::vector<std::uint32_t> i, j, k;

  std::size_t vertex_count() const { return x.size(); }
  std::size_t triangle_count() const { return i.size(); }
};

}  // namespace nerovix
