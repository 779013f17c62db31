// Reading a project of 101 slices of 201 x 201 values, written as the map
// runs write them (0.12345678E-04, 8 to a line, each grid row on a new line).
// Reports values per second and peak memory against the doubles held.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "readers/slice_volume.h"
#include "base/slice_numbers.h"

namespace {

constexpr long long grid_points = 201;
constexpr long long slice_count = 100;

const std::string& project_directory() {
  static const std::string directory = [] {
    const std::string dir = (std::filesystem::temp_directory_path() / "nerovix-bench-volume").string();
    if (std::filesystem::exists(dir + "/complete")) return dir;
    std::filesystem::remove_all(dir);
    for (long long s = 0; s <= 100; ++s) {
      const std::string slice = dir + "/" + nerovix::slice_directory_name(s);
      std::filesystem::create_directories(slice);
      std::ofstream out(slice + "/SURFRHOO.DAT");
      out << "DSAA\n" << grid_points << " " << grid_points << "\n-5.0 5.0\n-5.0 5.0\n0.0 1.0\n";
      char number[32];
      for (long long i = 0; i < grid_points; ++i) {
        for (long long j = 0; j < grid_points; ++j) {
          const double value = std::exp(-0.001 * static_cast<double>((i - 100) * (i - 100) + (j - 100) * (j - 100) +
                                                                     (s - 50) * (s - 50))) * 1e-3;
          std::snprintf(number, sizeof number, "%15.8E", value);
          out << number << ((j % 8 == 7 || j == grid_points - 1) ? "\n" : "");
        }
      }
    }
    std::ofstream(dir + "/complete") << "written\n";
    return dir;
  }();
  return directory;
}

long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void read_volume(benchmark::State& state) {
  const std::string& dir = project_directory();
  const long before = peak_resident_kib();
  std::size_t values = 0;
  for (auto _ : state) {
    const nerovix::SliceVolume volume(dir, "SURFRHOO", slice_count);
    values = volume.tabela_inicial.size();
    benchmark::DoNotOptimize(volume.tabela_inicial.data());
  }
  const double held_mib = static_cast<double>(values * sizeof(double)) / (1024.0 * 1024.0);
  state.counters["values_per_s"] =
      benchmark::Counter(static_cast<double>(values), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["held_MiB"] = held_mib;
  state.counters["peak_growth_MiB"] = static_cast<double>(peak_resident_kib() - before) / 1024.0;
  state.counters["peak_over_held"] = static_cast<double>(peak_resident_kib() - before) / 1024.0 / held_mib;
}

}  // namespace

BENCHMARK(read_volume)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
