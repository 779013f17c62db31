// The two computations behind coloured surfaces: the NCI fields of a density
// on a 200 × 200 × 200 grid (target ≤ 2 s on 15 cores), and a second field's
// values at a million vertices (target ≤ 0.2 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "figures/meshes/vertex_values.h"
#include "topology/nci_fields.h"

namespace {

constexpr long long side = 200;

// Three atoms of a small molecule, 0.08 bohr apart grid points.
nerovix::Volume molecule_density() {
  nerovix::Volume v;
  v.file = "benchmark";
  v.counts = {side, side, side};
  v.origin = {-8, -8, -8};
  // 200 points have 199 gaps between them, so the step is 16 / 199, about 0.0804, and the last
  // point lies at +8.
  const double h = 16.0 / (side - 1);
  v.steps = {nerovix::Point3{h, 0, 0}, nerovix::Point3{0, h, 0}, nerovix::Point3{0, 0, h}};
  const double atoms[3][3] = {{0, 0.2, 0}, {1.4, -0.9, 0}, {-1.4, -0.9, 0.3}};
  v.values.reserve(v.point_count());
  // The values are pushed in storage order, with i running fastest and k slowest; swapping the
  // loops would transpose the density.
  for (long long k = 0; k < side; ++k) {
    for (long long j = 0; j < side; ++j) {
      for (long long i = 0; i < side; ++i) {
        // Uses the origin and steps, which therefore have to be set before the loop.
        const nerovix::Point3 p = v.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k));
        double rho = 0;
        for (const auto& a : atoms) rho += std::exp(-1.2 * std::hypot(p.x - a[0], p.y - a[1], p.z - a[2]));
        v.values.push_back(rho);
      }
    }
  }
  return v;
}

void nci_fields_of_200_cubed(benchmark::State& state) {
  const nerovix::Volume density = molecule_density();
  // DoNotOptimize keeps the compiler from dropping a result that nothing else reads.
  for (auto _ : state) benchmark::DoNotOptimize(nerovix::nci_fields(density));
  state.counters["points"] = static_cast<double>(density.point_count());
}

void colour_a_million_vertices(benchmark::State& state) {
  std::vector<double> values(static_cast<std::size_t>(side * side * side));
  for (std::size_t n = 0; n < values.size(); ++n) values[n] = std::sin(0.001 * static_cast<double>(n));
  const nerovix::VolumeGrid field{side, side, side, values};
  nerovix::TriangleMesh mesh;
  // The fixed seed gives the same vertices on every run, so timings can be compared.
  std::mt19937 random(1);
  // Coordinates run over the grid indices 0 to 199, not over lengths. Random places put successive
  // vertices in unrelated cells, which favours the processor cache less than the neighbouring
  // vertices of a real surface would.
  std::uniform_real_distribution<float> position(0, side - 1);
  for (int n = 0; n < 1'000'000; ++n) {
    mesh.x.push_back(position(random));
    mesh.y.push_back(position(random));
    mesh.z.push_back(position(random));
  }
  for (auto _ : state) benchmark::DoNotOptimize(nerovix::values_at_vertices(mesh, field));
  state.counters["vertices"] = static_cast<double>(mesh.vertex_count());
}

// Wall-clock time is what counts when work is spread over threads; the default CPU time covers the
// main thread only.
BENCHMARK(nci_fields_of_200_cubed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(colour_a_million_vertices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
