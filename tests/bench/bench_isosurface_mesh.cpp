// Cutting the five isosurfaces of the benchmark project's volume (101 layers
// of 201 x 201 values) into meshes, on one thread and on one per hardware
// thread, with the caps; counts what the scene page then carries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "figures/meshes/cap_mesh.h"
#include "figures/meshes/isosurface_levels.h"
#include "figures/meshes/isosurface_mesh.h"
#include "project_generator.h"

namespace {

std::vector<double> bench_volume(const nerovix::bench::BenchProject& shape) {
  std::vector<double> values;
  for (long long k = 0; k < shape.slices; ++k) {
    for (long long i = 0; i < shape.grid_points; ++i) {
      for (long long j = 0; j < shape.grid_points; ++j) values.push_back(nerovix::bench::bench_value(shape, k, i, j));
    }
  }
  return values;
}

void five_surfaces(benchmark::State& state) {
  const nerovix::bench::BenchProject shape;
  const std::vector<double> values = bench_volume(shape);
  const nerovix::VolumeGrid grid{shape.grid_points, shape.grid_points, shape.slices, values};
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  const auto threads = static_cast<unsigned>(state.range(0));
  std::size_t vertices = 0;
  std::size_t triangles = 0;
  for (auto _ : state) {
    vertices = 0;
    triangles = 0;
    for (const double level : nerovix::isosurface_levels(0.01, 0.3, 5)) {
      const nerovix::TriangleMesh mesh =
          nerovix::isosurface_mesh(grid, level, nerovix::level_side(level, *lowest, *highest), threads);
      vertices += mesh.vertex_count();
      triangles += mesh.triangle_count();
    }
    const nerovix::TriangleMesh caps = nerovix::cap_mesh(grid, 0.01, 0.3);
    vertices += caps.vertex_count();
    triangles += caps.triangle_count();
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["triangles"] = static_cast<double>(triangles);
  // f4 x, y, z and value per vertex, u4 i, j, k per triangle, as base64.
  state.counters["array_MB"] = static_cast<double>(vertices * 16 + triangles * 12) * 4 / 3 / 1e6;
}

}  // namespace

// 0: one thread per hardware thread.
BENCHMARK(five_surfaces)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
