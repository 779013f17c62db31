// Volumes of any small shape and values inside a low border, levels on and
// between the values: every surface closes with consistently turned
// triangles, every vertex lies in the grid, and the caps never give an edge
// to more than two triangles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "figures/meshes/cap_mesh.h"
#include "figures/meshes/isosurface_mesh.h"

namespace {

using Edges = std::map<std::pair<std::uint32_t, std::uint32_t>, int>;

Edges directed_edges(const nerovix::TriangleMesh& mesh) {
  Edges edges;
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    const std::uint32_t v[3] = {mesh.i[t], mesh.j[t], mesh.k[t]};
    for (int q = 0; q < 3; ++q) {
      if (v[q] >= mesh.vertex_count()) std::abort();
      ++edges[{v[q], v[(q + 1) % 3]}];
    }
  }
  return edges;
}

void check_inside(const nerovix::TriangleMesh& mesh, const nerovix::VolumeGrid& grid) {
  for (std::size_t n = 0; n < mesh.vertex_count(); ++n) {
    if (!(mesh.x[n] >= 0 && mesh.x[n] <= grid.nptx - 1 && mesh.y[n] >= 0 && mesh.y[n] <= grid.npty - 1 &&
          mesh.z[n] >= 0 && mesh.z[n] <= grid.layer_count - 1)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  // The inner shape, 1 to 6 samples along each axis, and a border of one.
  const long long nptx = data[0] % 6 + 3, npty = data[1] % 6 + 3, layers = data[2] % 6 + 3;
  // Quarter steps: levels often equal samples exactly.
  const double level = (data[3] % 16) / 4.0;
  const auto side = data[4] % 2 == 0 ? nerovix::LevelSide::above : nerovix::LevelSide::below;
  std::vector<double> values(static_cast<std::size_t>(nptx * npty * layers), -1.0);
  std::size_t next = 5;
  for (long long k = 1; k + 1 < layers; ++k) {
    for (long long i = 1; i + 1 < npty; ++i) {
      for (long long j = 1; j + 1 < nptx; ++j) {
        const double value = next < size ? (data[next++] % 16) / 4.0 : 0.0;
        values[static_cast<std::size_t>((k * npty + i) * nptx + j)] = value;
      }
    }
  }
  const nerovix::VolumeGrid grid{nptx, npty, layers, values};

  const nerovix::TriangleMesh surface = nerovix::isosurface_mesh(grid, level, side, 1 + data[0] % 3);
  check_inside(surface, grid);
  const Edges edges = directed_edges(surface);
  for (const auto& [edge, count] : edges) {
    if (count != 1 || edges.count({edge.second, edge.first}) != 1) std::abort();
  }

  // The caps lie on the first and last layer: give them the values next to them.
  std::vector<double> capped = values;
  const auto layer = static_cast<std::size_t>(nptx * npty);
  std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(layer), layer, capped.begin());
  std::copy_n(values.end() - static_cast<std::ptrdiff_t>(2 * layer), layer, capped.end() - static_cast<std::ptrdiff_t>(layer));
  const nerovix::VolumeGrid capped_grid{nptx, npty, layers, capped};
  const nerovix::TriangleMesh caps = nerovix::cap_mesh(capped_grid, level - 1.3, level);
  check_inside(caps, grid);
  const Edges cap_edges = directed_edges(caps);
  for (const auto& [edge, count] : cap_edges) {
    const auto back = cap_edges.find({edge.second, edge.first});
    if (count != 1 || (back != cap_edges.end() && back->second != 1)) std::abort();
  }
  return 0;
}
