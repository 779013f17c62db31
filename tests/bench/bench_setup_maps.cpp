// A set-up of 20 slices (21 map runs of a 101 x 101 grid, all maps) with the
// stand-in `properties`, timed from the first step until the last grid file
// of every slice is in place: the wait a user of `make run` sees.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "base/slice_numbers.h"
#include "run/file_management.h"
#include "setup/posix_process_launcher.h"

namespace fs = std::filesystem;
using namespace nerovix;

namespace {

// A fresh directory, removed with everything in it afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() : path_(fs::temp_directory_path() / ("nerovix-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~ScratchDirectory() { fs::remove_all(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

class Filled : public SliceForm {
 public:
  explicit Filled(std::string local) : local_(std::move(local)) {}
  void show(RunSettings& s) override {
    s.local = local_;
    s.path_properties = std::string(NEROVIX_BINARY_DIR "/tools");
    s.all_plt = true;
    for (auto* map_switch : {&s.rhoo_plt, &s.spde_plt, &s.lapp_plt, &s.lapm_plt, &s.grho_plt, &s.kkin_plt,
                             &s.gkin_plt, &s.viri_plt, &s.elfb_plt, &s.trajg_plt, &s.molg_plt, &s.trajm_plt}) {
      *map_switch = false;
    }
    s.x_min = std::string("-5"), s.x_max = std::string("5"), s.x_inc = std::string("0.1");
    s.y_min = std::string("-5"), s.y_max = std::string("5"), s.y_inc = std::string("0.1");
    s.zmin = std::string("-2"), s.zmax = std::string("2");
    s.n_slices = std::string("20");
  }

 private:
  std::string local_;
};

void wait_for_grids(const std::string& project) {
  for (long long s = 0; s <= 100; s += 5) {
    while (!fs::exists(project + "/" + slice_directory_name(s) + "/TRAJMOLG.DAT")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

void set_up_example(benchmark::State& state, const std::string& example) {
  const std::string fort9 = NEROVIX_SOURCE_DIR "/examples/" + example + "/fort.9";
  for (auto _ : state) {
    ScratchDirectory dir;
    const std::string local = dir.path() + "/" + example;
    fs::create_directories(local);
    fs::copy_file(fort9, local + "/fort.9");
    RunSettings settings;
    set_defaults(settings);
    Filled form(local);
    PosixProcessLauncher launcher(std::cerr);
    File_Management run(settings, form, launcher);
    wait_for_grids(local + "/pl2d_20_1_");
  }
}

}  // namespace

BENCHMARK_CAPTURE(set_up_example, benzene, "benzene")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(set_up_example, mgo, "mgo")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
