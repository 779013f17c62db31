// The basin step on the benchmark volume of 200³ points: the partition, the
// integral of the density over it and the boundary distances, on every core
// the worker rule allows, and on one.
#include <benchmark/benchmark.h>

#include "basins_bench_volume.h"
#include "base/worker_count.h"
#include "topology/basin_partition.h"

namespace {

const nerovix::Volume& bench_volume() {
  static const nerovix::Volume volume = nerovix::bench::basins_bench_volume(200);
  return volume;
}

void basin_step(benchmark::State& state) {
  const nerovix::Volume& volume = bench_volume();
  const unsigned threads = static_cast<unsigned>(state.range(0));
  std::size_t splits = 0;
  for (auto _ : state) {
    const nerovix::BasinPartition partition(volume, {.vacuum = 1e-3, .threads = threads});
    benchmark::DoNotOptimize(partition.integrate(volume.values));
    benchmark::DoNotOptimize(partition.boundary_distances());
    splits = partition.split_points();
  }
  state.counters["threads"] = threads == 0 ? nerovix::worker_count(200) : threads;
  state.counters["split_points"] = double(splits);
}

}  // namespace

BENCHMARK(basin_step)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
