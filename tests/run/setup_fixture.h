#pragma once
// A calculation directory with its fort.9, the settings of the worked example
// (x and y -5 5 0.1, z -2 2, 20 slices, SURFRHOO and SURFLAPP), a slice form
// that stores them, and a launcher that records every start (its topology
// run writes a readable output and exits 0 unless told otherwise).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/process_launcher.h"
#include "run/run_settings.h"
#include "run/file_management.h"
#include "run/slice_form.h"
#include "support/temp_dir.h"
#include "support/topology_output.h"

namespace nerovix::testing {

// Stores the given settings when shown, as the form does on "Go".
class FillingSliceForm : public SliceForm {
 public:
  explicit FillingSliceForm(std::function<void(RunSettings&)> fill) : fill_(std::move(fill)) {}
  void show(RunSettings& settings) override {
    ++shown;
    fill_(settings);
  }
  int shown = 0;

 private:
  std::function<void(RunSettings&)> fill_;
};

struct RecordedStart {
  bool waited = false;
  ProcessStart start;
  bool input_existed = false;  // the input file, at the moment of the start
  int map_inputs_written = 0;  // pl2d.inp files of the project at that moment
};

class RecordingLauncher : public ProcessLauncher {
 public:
  ProcessEnd run_and_wait(const ProcessStart& start) override;
  // Every detached start gets pid 1000 + n and start time 500 + n, n
  // counting them from 0.
  std::optional<StartedProcess> start_detached(const ProcessStart& start) override;
  bool wait_for_end(const StartedProcess&, std::chrono::milliseconds) override {
    ADD_FAILURE() << "the set-up waits for no detached program";
    return true;
  }
  std::vector<RecordedStart> starts;
  // Written into the output of the topology run, as the program would.
  std::string topology_output = small_molecule().text();
  // How the topology run ends.
  ProcessEnd topology_end;
};

// The worked example's values, as the slice form stores them.
void fill_worked_example(RunSettings& s, const std::string& local, const std::string& properties);

class SetupFixture {
 public:
  SetupFixture();
  std::string local;       // <tmp>/MgO, holding fort.9
  std::string properties;  // the directory of the executable
  RunSettings settings;
  RecordingLauncher launcher;
  TempDir dir;

  // Runs the set-up with the worked example, changed by `change`.
  void set_up(const std::function<void(RunSettings&)>& change = {});
  // Every path below `local`, relative to it, directories ending in "/".
  std::vector<std::string> tree() const;
  // Makes <tmp>/`name` (holding fort.9) the calculation directory.
  void move_calculation_directory(const std::string& name);
};

inline RecordedStart record_start(const ProcessStart& start, bool waited) {
  RecordedStart recorded{waited, start, std::filesystem::exists(start.input_file), 0};
  if (!waited) {
    const auto project = std::filesystem::path(start.working_directory).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(project)) {
      recorded.map_inputs_written += std::filesystem::exists(entry.path() / "pl2d.inp");
    }
  }
  return recorded;
}

inline ProcessEnd RecordingLauncher::run_and_wait(const ProcessStart& start) {
  starts.push_back(record_start(start, true));
  std::ofstream(start.output_file, std::ios::binary) << topology_output;
  return topology_end;
}

inline std::optional<StartedProcess> RecordingLauncher::start_detached(const ProcessStart& start) {
  long long detached = 0;
  for (const auto& recorded : starts) detached += !recorded.waited;
  starts.push_back(record_start(start, false));
  return StartedProcess{1000 + detached, static_cast<unsigned long long>(500 + detached)};
}

inline void fill_worked_example(RunSettings& s, const std::string& local, const std::string& properties) {
  s.local = local;
  s.path_properties = properties;
  s.proj_name = std::string("test");
  s.all_plt = false;
  for (auto* map_switch : {&s.rhoo_plt, &s.spde_plt, &s.lapp_plt, &s.lapm_plt, &s.grho_plt, &s.kkin_plt,
                           &s.gkin_plt, &s.viri_plt, &s.elfb_plt, &s.trajg_plt, &s.molg_plt, &s.trajm_plt}) {
    *map_switch = false;
  }
  s.rhoo_plt = true;
  s.lapp_plt = true;
  s.x_min = std::string("-5");
  s.x_max = std::string("5");
  s.x_inc = std::string("0.1");
  s.y_min = std::string("-5");
  s.y_max = std::string("5");
  s.y_inc = std::string("0.1");
  s.zmin = std::string("-2");
  s.zmax = std::string("2");
  s.n_slices = std::string("20");
}

inline SetupFixture::SetupFixture() {
  local = dir.path() + "/MgO";
  properties = dir.path() + "/bin";
  dir.write("MgO/fort.9", "wavefunction\n");
  set_defaults(settings);
}

inline void SetupFixture::set_up(const std::function<void(RunSettings&)>& change) {
  FillingSliceForm form([&](RunSettings& s) {
    fill_worked_example(s, local, properties);
    if (change) change(s);
  });
  File_Management run(settings, form, launcher);
}

inline void SetupFixture::move_calculation_directory(const std::string& name) {
  const std::string moved = dir.path() + "/" + name;
  std::filesystem::rename(local, moved);
  local = moved;
}

inline std::vector<std::string> SetupFixture::tree() const {
  std::vector<std::string> paths;
  if (!std::filesystem::exists(local)) return paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(local)) {
    std::string relative = std::filesystem::relative(entry.path(), local).string();
    if (entry.is_directory()) relative += "/";
    paths.push_back(relative);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace nerovix::testing
