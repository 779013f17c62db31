// `status` on the benchmark project (101 slices of 201 x 201 values, every
// run ended): every slice's output and grid file judged, as the command does
// it. The target is under half a second.
#include <benchmark/benchmark.h>

#include <sstream>

#include "base/failure.h"
#include "bench/bench_project.h"
#include "run/status_command.h"

namespace {

// The record holds local runs only: Slurm is never asked.
class NoSlurm : public nerovix::CommandRunner {
 public:
  nerovix::CommandResult run(const std::string& program, const std::vector<std::string>&,
                             const std::string&) override {
    throw nerovix::Failure("Slurm asked for " + program);
  }
};

void status_of_benchmark_project(benchmark::State& state) {
  const std::string& project = nerovix::bench::benchmark_project();
  NoSlurm slurm;
  int exit_status = -1;
  for (auto _ : state) {
    std::ostringstream out, progress;
    exit_status = nerovix::run_status(project, slurm, {}, out, progress, false);
    benchmark::DoNotOptimize(out.str().data());
  }
  if (exit_status != 0) state.SkipWithError("the benchmark project is not complete");
  state.counters["slices"] = 101;
}

}  // namespace

BENCHMARK(status_of_benchmark_project)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
