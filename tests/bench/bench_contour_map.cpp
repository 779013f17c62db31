// A contour map of a plane of 401 × 401 values, a density of three atoms
// (molecule-like, from 0.001 a.u. to several hundred): its levels, the lines
// cut at each and the whole SVG, PDF and PNG drawn. Target: under 1 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "figures/contour/contour_map.h"

namespace {

// Keeps the sampled values together with the map whose samples are set from them.
struct Plane {
  std::vector<double> values;
  nerovix::ContourMap map;
};

Plane bench_plane() {
  constexpr std::size_t side = 401;
  constexpr double step = 0.02;  // Å: 8 Å across
  const double atoms[3][2] = {{0, 0.1}, {0.76, -0.5}, {-0.76, -0.5}};
  Plane plane;
  for (std::size_t row = 0; row < side; ++row) {
    for (std::size_t column = 0; column < side; ++column) {
      // Indices 0 to 400 run from -4 to 4. The atoms fall on grid points, for instance u = 0.76 at
      // column 238, so the sharp peaks of about 300 are sampled at their tops.
      const double u = -4 + step * static_cast<double>(column), v = -4 + step * static_cast<double>(row);
      double rho = 0;
      for (const auto& a : atoms) rho += 300 * std::exp(-4 * std::hypot(u - a[0], v - a[1]));
      plane.values.push_back(rho);
    }
  }
  plane.map.title = "benchmark plane";
  // Set only once the loop has pushed every value, row by row with the column running fastest.
  plane.map.samples = {side, side, plane.values};
  plane.map.origin = {-4, -4};
  plane.map.u_step = {step, 0};
  plane.map.v_step = {0, step};
  plane.map.levels = nerovix::contour_levels(nerovix::ContourField::density, 0, 900);
  return plane;
}

void contour_map(benchmark::State& state, const char* ending) {
  // The plane is made before the timed loop, so that only the drawing and writing of the map are
  // measured.
  const Plane plane = bench_plane();
  const std::string file = (std::filesystem::temp_directory_path() / (std::string("bench_contour_map") + ending)).string();
  for (auto _ : state) nerovix::write_contour_map(file, plane.map);
  state.counters["levels"] = static_cast<double>(plane.map.levels.size());
  // The size has to be read before the file is removed below.
  state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e3;
  std::filesystem::remove(file);
}

// Times the cutting of the lines alone, so the cost of drawing can be judged against contour_map.
void lines_only(benchmark::State& state) {
  const Plane plane = bench_plane();
  std::size_t points = 0;
  for (auto _ : state) {
    // Starts again in each iteration, so the counter reports the points of one pass and not a sum
    // that grows with the iteration count.
    points = 0;
    for (const auto& level : plane.map.levels) {
      for (const auto& line : nerovix::contour_lines(plane.map.samples, level.value)) points += line.points.size();
    }
  }
  state.counters["points"] = static_cast<double>(points);
}

BENCHMARK(lines_only)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(contour_map, svg, ".svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(contour_map, pdf, ".pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(contour_map, png, ".png")->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
