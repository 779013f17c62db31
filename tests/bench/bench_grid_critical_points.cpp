// The critical point search on a 200 x 200 x 200 grid: the stand-in's
// promolecular density of benzene sampled over its box (0.09 bohr steps),
// on all cores and on one, with the error estimates and without. The target
// is under 5 s on all cores.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "base/parallel_for.h"
#include "base/text_lines.h"
#include "tools/promolecule.h"
#include "tools/structure_file.h"
#include "topology/critical_point_search.h"

namespace {

const nerovix::Volume& benzene_grid() {
  static const nerovix::Volume volume = [] {
    const std::string file = NEROVIX_SOURCE_DIR "/examples/benzene/fort.9";
    const auto structure = nerovix::standin::parse_structure(nerovix::read_text_file(file), file);
    nerovix::Volume v;
    v.file = "benzene (200^3)";
    v.counts = {200, 200, 200};
    const double low = -8.9, step = 17.8 / 199.0;
    v.origin = {low, low, low};
    v.steps = {nerovix::Point3{step, 0, 0}, nerovix::Point3{0, step, 0}, nerovix::Point3{0, 0, step}};
    for (const auto& atom : structure.atoms) v.atoms.push_back({atom.atomic_number, {atom.position.x, atom.position.y, atom.position.z}});
    const nerovix::standin::Promolecule density(structure, {low, low, low}, {-low, -low, -low});
    v.values.resize(v.point_count());
    nerovix::parallel_for(200, 0, [&](std::size_t k) {
      for (long long j = 0; j < 200; ++j) {
        for (long long i = 0; i < 200; ++i) {
          const nerovix::Point3 p = v.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k));
          v.values[v.index(i, j, static_cast<long long>(k))] = density.with_laplacian_at({p.x, p.y, p.z}).rho;
        }
      }
    });
    return v;
  }();
  return volume;
}

void search(benchmark::State& state) {
  const nerovix::Volume& volume = benzene_grid();
  nerovix::TopologySettings settings;
  settings.threads = static_cast<unsigned>(state.range(0));
  settings.estimate_errors = state.range(1) != 0;
  nerovix::GridTopology topology;
  for (auto _ : state) {
    topology = nerovix::find_critical_points(volume, settings);
    benchmark::DoNotOptimize(topology.points.data());
  }
  state.counters["points"] = static_cast<double>(topology.points.size());
  state.counters["seeds"] = static_cast<double>(topology.seeds);
  state.counters["morse_sum"] = static_cast<double>(topology.morse.sum());
  state.counters["threads"] = nerovix::worker_count(200, settings.threads);
}

}  // namespace

// Threads (0: every hardware thread), and with or without the error
// estimates of the grid of every second point.
BENCHMARK(search)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
