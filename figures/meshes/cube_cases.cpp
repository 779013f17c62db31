#include "figures/meshes/cube_cases.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "figures/meshes/face_rule.h"

namespace nerovix {

namespace {

constexpr int edge_axis(int edge) { return edge / 4; }

// The two axes other than `axis`, in the order that makes them with `axis` a
// right-handed frame.
constexpr std::pair<int, int> cross_axes(int axis) { return {(axis + 1) % 3, (axis + 2) % 3}; }

constexpr int edge_start(int edge) {
  const int axis = edge_axis(edge);
  const auto [u, w] = cross_axes(axis);
  const int m = edge % 4;
  return (m & 1) << u | (m >> 1 & 1) << w;
}

constexpr int edge_between(int a, int b) {
  const int start = a < b ? a : b;
  const int axis = (a ^ b) == 1 ? 0 : (a ^ b) == 2 ? 1 : 2;
  const auto [u, w] = cross_axes(axis);
  return axis * 4 + (start >> u & 1) + 2 * (start >> w & 1);
}

// The corners of face `face` (axis face / 2, side face % 2) counter-clockwise
// seen from outside the cell.
constexpr std::array<int, 4> face_corners(int face) {
  const int axis = face / 2;
  const int side = face % 2;
  const auto [u, w] = cross_axes(axis);
  constexpr int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::array<int, 4> corners{};
  for (std::size_t q = 0; q < 4; ++q) {
    const std::size_t step = side == 1 ? q : 3 - q;
    corners[q] = side << axis | steps[step][0] << u | steps[step][1] << w;
  }
  return corners;
}

// The two faces edge e borders.
constexpr std::array<int, 2> edge_faces(int edge) {
  const int start = edge_start(edge);
  const auto [u, w] = cross_axes(edge_axis(edge));
  return {u * 2 + (start >> u & 1), w * 2 + (start >> w & 1)};
}

constexpr bool on_one_face(int a, int b) {
  const auto fa = edge_faces(a);
  const auto fb = edge_faces(b);
  return fa[0] == fb[0] || fa[0] == fb[1] || fa[1] == fb[0] || fa[1] == fb[1];
}

using Loop = std::vector<int>;
using Triangles = std::vector<std::array<int, 3>>;

// Cuts the polygon loop[first..last] into triangles whose inner sides never
// join two crossings on one face: the cell across that face could draw the
// same side, and it would then border four triangles. Returns false when no
// such cut exists.
bool cut_polygon(const Loop& loop, std::size_t first, std::size_t last, Triangles& out) {
  if (last - first < 2) return true;
  const std::size_t kept = out.size();
  for (std::size_t apex = first + 1; apex < last; ++apex) {
    const bool first_side_free = apex == first + 1 || !on_one_face(loop[first], loop[apex]);
    const bool last_side_free = apex + 1 == last || !on_one_face(loop[apex], loop[last]);
    if (!first_side_free || !last_side_free) continue;
    out.push_back({loop[first], loop[apex], loop[last]});
    if (cut_polygon(loop, first, apex, out) && cut_polygon(loop, apex, last, out)) return true;
    out.resize(kept);
  }
  return false;
}

CubeCase cube_case(int above) {
  const auto is_above = [above](int corner) { return (above >> corner & 1) != 0; };
  // next[e]: the crossing the surface's boundary on the cell's faces runs to
  // from the crossing on edge e, with the corners above on its left seen from
  // outside the cell.
  std::array<int, 12> next;
  next.fill(-1);
  for (int face = 0; face < 6; ++face) {
    const std::array<int, 4> f = face_corners(face);
    unsigned face_above = 0;
    for (std::size_t q = 0; q < 4; ++q) face_above |= (is_above(f[q]) ? 1u : 0u) << q;
    const std::array<int, 4> joins = face_joins(face_above);
    const auto side_edge = [&f](int q) {
      return edge_between(f[static_cast<std::size_t>(q)], f[static_cast<std::size_t>((q + 1) % 4)]);
    };
    for (int q = 0; q < 4; ++q) {
      if (joins[static_cast<std::size_t>(q)] >= 0) {
        next[static_cast<std::size_t>(side_edge(q))] = side_edge(joins[static_cast<std::size_t>(q)]);
      }
    }
  }
  CubeCase result;
  std::array<bool, 12> used{};
  for (int start = 0; start < 12; ++start) {
    if (next[static_cast<std::size_t>(start)] < 0 || used[static_cast<std::size_t>(start)]) continue;
    Loop loop;
    for (int e = start; !used[static_cast<std::size_t>(e)]; e = next[static_cast<std::size_t>(e)]) {
      used[static_cast<std::size_t>(e)] = true;
      loop.push_back(e);
    }
    Triangles triangles;
    if (!cut_polygon(loop, 0, loop.size() - 1, triangles)) {
      throw std::logic_error("cube case " + std::to_string(above) + " has no cut without a chord on a face");
    }
    // The loop runs clockwise seen from below the level; each triangle is
    // turned round.
    for (const auto& t : triangles) {
      result.triangles[static_cast<std::size_t>(result.triangle_count++)] = {
          static_cast<std::uint8_t>(t[0]), static_cast<std::uint8_t>(t[2]), static_cast<std::uint8_t>(t[1])};
    }
  }
  return result;
}

}  // namespace

int cube_edge_start(int edge) { return edge_start(edge); }

const std::array<CubeCase, 256>& cube_cases() {
  static const std::array<CubeCase, 256> cases = [] {
    std::array<CubeCase, 256> all;
    for (std::size_t above = 0; above < all.size(); ++above) all[above] = cube_case(static_cast<int>(above));
    return all;
  }();
  return cases;
}

}  // namespace nerovix
