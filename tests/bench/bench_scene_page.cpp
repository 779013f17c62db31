// Building the scene page of a 101 x 201 x 201 volume (201 values per row,
// 201 rows, 101 layers: 100 slice steps), as the scene stage does: figure
// JSON with typed arrays, then the page text. Reports the page size against
// the raw bytes of the typed arrays, and peak memory against the volume.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/html_page.h"
#include "figures/isosurface_scene.h"
#include "project_generator.h"

namespace {

constexpr long long grid_points = 201;
constexpr long long layers = 101;

long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The values of the benchmark project, layer by layer.
std::vector<double> shell_volume() {
  const nerovix::bench::BenchProject shape;
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(grid_points * grid_points * layers));
  for (long long k = 0; k < layers; ++k) {
    for (long long i = 0; i < grid_points; ++i) {
      for (long long j = 0; j < grid_points; ++j) values.push_back(nerovix::bench::bench_value(shape, k, i, j));
    }
  }
  return values;
}

nerovix::SceneSettings settings() {
  nerovix::SceneSettings s;
  s.title_name = "benchmark";
  s.surf = "SURFRHOO";
  s.n_planos = layers - 1;
  s.qtd = 5;
  s.opac = 0.5;
  s.min_iso = 0.01;
  s.max_iso = 0.3;
  return s;
}

void scene_page(benchmark::State& state) {
  const std::vector<double> values = shell_volume();
  const nerovix::VolumeGrid grid{grid_points, grid_points, layers, values};
  const nerovix::SceneSettings s = settings();
  const nerovix::PlotWindow window{.xmi = -5, .xma = 5, .ymi = -5, .yma = 5, .zmi = -2, .zma = 2, .delta_z = 4, .dim_x_bohr = 10, .dim_y_bohr = 10};
  const long before = peak_resident_kib();
  std::size_t page_bytes = 0;
  for (auto _ : state) {
    nerovix::PlotlyFigure scene = nerovix::isosurface_scene(grid, s, window, {});
    const std::string page = nerovix::html_page(std::move(scene), nerovix::scene_title(s));
    page_bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  const double mib = 1024.0 * 1024.0;
  // Raw typed array bytes: f8 values and u1 positions for x, y and z.
  const double raw = static_cast<double>(values.size() * (sizeof(double) + 3));
  const double volume_mib = static_cast<double>(values.size() * sizeof(double)) / mib;
  state.counters["page_MiB"] = static_cast<double>(page_bytes) / mib;
  state.counters["raw_arrays_MiB"] = raw / mib;
  state.counters["page_over_raw"] = static_cast<double>(page_bytes) / raw;
  state.counters["volume_MiB"] = volume_mib;
  state.counters["peak_growth_MiB"] = static_cast<double>(peak_resident_kib() - before) / 1024.0;
  state.counters["peak_over_volume"] = static_cast<double>(peak_resident_kib() - before) / 1024.0 / volume_mib;
}

}  // namespace

BENCHMARK(scene_page)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
