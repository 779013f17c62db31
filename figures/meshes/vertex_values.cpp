/*
 * Samples a field at a mesh's vertices, in pieces that threads fill independently. For each vertex
 * axis_place picks a cell and a fraction along each axis, and the eight corner samples are blended
 * along x, then y, then z.
 */
#include "figures/meshes/vertex_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/parallel_for.h"

namespace nerovix {

namespace {

constexpr std::size_t vertices_per_piece = 1 << 14;

// The cell's first index along an axis of `count` points and the fraction
// into it.
struct AxisPlace {
  std::size_t first;
  double t;
};

// The last point belongs to the cell before it: with count 5, position 4 gives first 3 and t 1, so
// first + 1 is still a sample.
AxisPlace axis_place(float position, long long count) {
  if (count < 2) return {0, 0};
  const double clamped = std::clamp(static_cast<double>(position), 0.0, static_cast<double>(count - 1));
  const double cell = std::min(std::floor(clamped), static_cast<double>(count - 2));
  return {static_cast<std::size_t>(cell), clamped - cell};
}

}  // namespace

std::vector<float> values_at_vertices(const TriangleMesh& mesh, const VolumeGrid& field, unsigned threads) {
  check_volume_grid(field, "the colouring field");
  std::vector<float> values(mesh.vertex_count());
  const auto nx = static_cast<std::size_t>(field.nptx);
  const std::size_t layer = nx * static_cast<std::size_t>(field.npty);
  // Along an axis with a single point the step is 0, so both ends of the blend read the same
  // sample instead of one past the data.
  const std::size_t dx = field.nptx > 1 ? 1 : 0;
  const std::size_t dy = field.npty > 1 ? nx : 0;
  const std::size_t dz = field.layer_count > 1 ? layer : 0;
  // Rounded up: 16385 vertices make two pieces, none make no piece.
  const std::size_t pieces = (values.size() + vertices_per_piece - 1) / vertices_per_piece;
  parallel_for(pieces, threads, [&](std::size_t piece) {
    const std::size_t end = std::min(values.size(), (piece + 1) * vertices_per_piece);
    for (std::size_t n = piece * vertices_per_piece; n < end; ++n) {
      // A volume holding NaN can put a vertex nowhere; it gets no value.
      if (std::isnan(mesh.x[n]) || std::isnan(mesh.y[n]) || std::isnan(mesh.z[n])) {
        // std::clamp lets NaN through, and axis_place would then convert it to an index, which is
        // undefined.
        values[n] = std::numeric_limits<float>::quiet_NaN();
        continue;
      }
      const AxisPlace x = axis_place(mesh.x[n], field.nptx);
      const AxisPlace y = axis_place(mesh.y[n], field.npty);
      const AxisPlace z = axis_place(mesh.z[n], field.layer_count);
      const double* v = field.values.data() + z.first * layer + y.first * nx + x.first;
      const auto along_x = [&](const double* row) { return row[0] + x.t * (row[dx] - row[0]); };
      const double lower = along_x(v) + y.t * (along_x(v + dy) - along_x(v));
      const double upper = along_x(v + dz) + y.t * (along_x(v + dz + dy) - along_x(v + dz));
      values[n] = static_cast<float>(lower + z.t * (upper - lower));
    }
  });
  return values;
}

}  // namespace nerovix
