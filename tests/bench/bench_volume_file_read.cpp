// Reading a large cube file, plain and gzip-compressed: 250 x 250 x 250
// values (15.6 M, 220 MB of text) as cube writers write them (6 to a line,
// %13.5E); and the same volume as VTK image data (zlib-compressed doubles,
// as our --vti writes them). The readers parse the text in chunks straight
// into the volume's order, so their peak memory stays under 1.5 x the
// values' doubles + 150 MB: reported beside the figure it must stay under.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/volume_file.h"
#include "formats/vtk_format.h"

namespace {

constexpr long long side = 250;

// The kernel keeps this as a high-water mark for the whole process (in KiB on Linux), so it never
// falls: a later benchmark's figure also covers earlier ones and the making of the input files.
long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Made on the first call and kept in the temporary directory. Only the file's presence is checked,
// so after a change to the grid or the field the old file must be deleted.
const std::string& cube_file() {
  static const std::string file = [] {
    const std::string path = (std::filesystem::temp_directory_path() / "nerovix-bench-volume.cube").string();
    if (!std::filesystem::exists(path)) {
      std::FILE* out = std::fopen(path.c_str(), "w");
      std::fprintf(out, "bench\ndensity\n    1    0.0 0.0 0.0\n");
      for (int axis = 0; axis < 3; ++axis) {
        std::fprintf(out, "%5lld %12.6f %12.6f %12.6f\n", side, axis == 0 ? 0.1 : 0.0, axis == 1 ? 0.1 : 0.0,
                     axis == 2 ? 0.1 : 0.0);
      }
      // The atom sits where the density peaks: index 125 times the step 0.1 gives 12.5 on each
      // axis.
      std::fprintf(out, "    8    8.0 12.5 12.5 12.5\n");
      long long n = 0;
      for (long long i = 0; i < side; ++i) {
        for (long long j = 0; j < side; ++j) {
          for (long long k = 0; k < side; ++k) {
            // 0.01 is the step squared, so r2 is in the header's length units: 0 at index 125
            // (value 1), 468.75 at the corner 0, 0, 0.
            const double r2 = 0.01 * static_cast<double>((i - 125) * (i - 125) + (j - 125) * (j - 125) + (k - 125) * (k - 125));
            // n runs on across grid rows, so lines do not break at row ends. The 15,625,000 values
            // leave 4 on the last line, which the newline after the loops closes.
            std::fprintf(out, "%13.5E%s", std::exp(-0.2 * r2), ++n % 6 == 0 ? "\n" : "");
          }
        }
      }
      std::fprintf(out, "\n");
      std::fclose(out);
    }
    return path;
  }();
  return file;
}

const std::string& gzip_file() {
  static const std::string file = [] {
    const std::string path = cube_file() + ".gz";
    if (!std::filesystem::exists(path)) {
      // -k keeps the plain cube, which the other benchmarks still read.
      std::string program = "/bin/gzip", fast = "-1", keep = "-kf", input = cube_file();
      char* arguments[] = {program.data(), fast.data(), keep.data(), input.data(), nullptr};
      pid_t child = 0;
      int status = 0;
      if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0 ||
          waitpid(child, &status, 0) != child || status != 0) {
        std::fprintf(stderr, "gzip failed\n");
      }
    }
    return path;
  }();
  return file;
}

// Holds a view, not a copy: the volume must outlive it. The index is ignored because the image
// names one array.
class VolumeValues : public nerovix::VtiValues {
 public:
  explicit VolumeValues(std::span<const double> values) : values_(values) {}
  std::span<const double> values(std::size_t) override { return values_; }

 private:
  std::span<const double> values_;
};

const std::string& vti_file() {
  static const std::string file = [] {
    const std::string path = (std::filesystem::temp_directory_path() / "nerovix-bench-volume.vti").string();
    if (!std::filesystem::exists(path)) {
      const nerovix::Volume volume = nerovix::read_volume_file(cube_file());
      nerovix::VtiImage image;
      image.counts = volume.counts;
      image.spacing = {0.1, 0.1, 0.1};
      image.point_arrays = {"rho"};
      VolumeValues values(volume.values);
      nerovix::write_vti_file(path, image, values);
    }
    return path;
  }();
  return file;
}

// The caller makes the file before the timed loop starts, so only reading and freeing the volume
// are timed.
void read_cube(benchmark::State& state, const std::string& file) {
  std::size_t values = 0;
  for (auto _ : state) {
    const nerovix::Volume volume = nerovix::read_volume_file(file);
    values = volume.values.size();
    benchmark::DoNotOptimize(volume.values.data());
  }
  const double mib = 1024.0 * 1024.0;
  state.counters["values_per_s"] = benchmark::Counter(static_cast<double>(values), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MiB"] = static_cast<double>(peak_resident_kib()) / 1024.0;
  // For 15,625,000 doubles (119.2 MiB) this gives about 328.8 MiB.
  state.counters["bound_MiB"] = 1.5 * static_cast<double>(values) * sizeof(double) / mib + 150.0;
}

void read_plain_cube(benchmark::State& state) { read_cube(state, cube_file()); }
void read_gzip_cube(benchmark::State& state) { read_cube(state, gzip_file()); }
void read_vti(benchmark::State& state) { read_cube(state, vti_file()); }

}  // namespace

// Registration order is run order, so the plain cube's peak is taken before the other reads can
// raise it.
BENCHMARK(read_plain_cube)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(read_gzip_cube)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(read_vti)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
