// Reading the benchmark project: 101 slices of 201 x 201 values, written as
// the map runs write them (0.12345678E-04, 8 to a line, each grid row on a new line).
// Reports values per second and peak memory against the doubles held.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "readers/slice_volume.h"
#include "project_generator.h"

namespace {

constexpr long long slice_count = 100;

const std::string& project_directory() {
  static const std::string directory = nerovix::bench::write_bench_project(
      (std::filesystem::temp_directory_path() / "nerovix-bench-project").string());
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
