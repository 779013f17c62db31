// `status` on the benchmark project (101 slices of 201 x 201 values, every
// run finished, no run record): every slice's output and grid file judged,
// as the command does it. The target is under half a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "base/failure.h"
#include "project_generator.h"
#include "run/status_command.h"

namespace {

// Without a record Slurm is never asked.
class NoSlurm : public nerovix::CommandRunner {
 public:
  nerovix::CommandResult run(const std::string& program, const std::vector<std::string>&,
                             const std::string&) override {
    throw nerovix::Failure("Slurm asked for " + program);
  }
};

void status_of_benchmark_project(benchmark::State& state) {
  static const std::string project = nerovix::bench::write_bench_project(
      (std::filesystem::temp_directory_path() / "nerovix-bench-project").string());
  NoSlurm slurm;
  int exit_status = -1;
  for (auto _ : state) {
    std::ostringstream out, progress;
    exit_status = nerovix::run_status(project, slurm, {}, out, progress, false);
    benchmark::DoNotOptimize(out.str().data());
  }
  if (exit_status != 0) state.SkipWithError("status finds the benchmark project unfinished");
  state.counters["slices"] = 101;
}

}  // namespace

BENCHMARK(status_of_benchmark_project)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
