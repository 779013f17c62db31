// Writing the scene page of the benchmark project's volume (101 layers of
// 201 x 201 values, and of 401 x 401) as the scene stage does: the figure
// with its typed arrays, then the page streamed into its file (flushed to
// disk, renamed over the page of the iteration before). Reports the page
// size against the raw bytes of the typed arrays, and the peak memory of
// the process against the volume.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "figures/plotly/html_page.h"
#include "figures/scene/isosurface_scene.h"
#include "project_generator.h"

namespace {

constexpr long long layers = 101;

long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The values of the benchmark project, layer by layer.
std::vector<double> bench_volume(long long grid_points) {
  const nerovix::bench::BenchProject shape{.grid_points = grid_points, .slices = layers};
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
  const long long grid_points = state.range(0);
  const std::vector<double> values = bench_volume(grid_points);
  const nerovix::VolumeGrid grid{grid_points, grid_points, layers, values};
  const nerovix::SceneSettings s = settings();
  const nerovix::PlotWindow window{.xmi = -5, .xma = 5, .ymi = -5, .yma = 5, .zmi = -2, .zma = 2, .delta_z = 4, .dim_x_bohr = 10, .dim_y_bohr = 10};
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("nerovix-bench-page-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::string file = (directory / "scene.html").string();
  for (auto _ : state) {
    const nerovix::PlotlyFigure scene = nerovix::isosurface_scene(grid, s, window, {});
    nerovix::write_html_page({file}, scene, nerovix::scene_title(s));
  }
  const double page_bytes = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove_all(directory);
  const double mib = 1024.0 * 1024.0;
  // Raw typed array bytes: f8 values and u1 or u2 positions for x, y and z.
  const double position_bytes = grid_points > 256 ? 2 + 2 + 1 : 3;
  const double raw = static_cast<double>(values.size()) * (sizeof(double) + position_bytes);
  const double volume_mib = static_cast<double>(values.size() * sizeof(double)) / mib;
  // The whole process, volume included; the larger volume runs second.
  const double peak_mib = static_cast<double>(peak_resident_kib()) / 1024.0;
  state.counters["page_MiB"] = page_bytes / mib;
  state.counters["page_over_raw"] = page_bytes / raw;
  state.counters["page_MiB_per_s"] = benchmark::Counter(page_bytes / mib, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["volume_MiB"] = volume_mib;
  state.counters["peak_MiB"] = peak_mib;
  state.counters["peak_over_volume"] = peak_mib / volume_mib;
}

}  // namespace

BENCHMARK(scene_page)->Arg(201)->Arg(401)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
