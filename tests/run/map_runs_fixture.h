#pragma once
// Projects whose map runs stand in every state: slice directories with a
// finished output and complete grid files, or with pieces missing; run
// records naming them; and real processes that stand for runs still going.
// The default name gives no slice count, so a record of a few slices fits it.

#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "setup/map_run_record.h"
#include "setup/posix_process_launcher.h"
#include "setup/process_identity.h"
#include "support/temp_dir.h"

namespace nerovix::testing {

// A finished map output: it echoes the plot window, as pl2d_slice000.out does.
inline std::string finished_output() { return read_file(NEROVIX_SOURCE_DIR "/tests/fixtures/pl2d_slice000.out"); }

// A 3 x 2 grid file holding `values` of its 6 values.
inline std::string grid_text(int values) {
  std::string text = "DSAA\n3 2\n-1.0 1.0\n-1.0 1.0\n0.0 1.0\n";
  for (int i = 0; i < values; ++i) text += " 0." + std::to_string(i + 1) + "E-01" + (i % 3 == 2 ? "\n" : "");
  return text + "\n";
}

class MapRunsProject {
 public:
  explicit MapRunsProject(const std::string& project_name = "project")
      : name(project_name), path(dir.path() + "/" + project_name) {
    std::filesystem::create_directories(path);
  }
  ~MapRunsProject() {
    // Only while it is still ours: a pid may have passed to another program.
    for (const auto& process : started_) {
      if (is_process_running(process.pid, process.start_ticks)) ::kill(static_cast<pid_t>(process.pid), SIGKILL);
    }
  }

  // A slice whose run is done: its output and every grid file complete.
  void finished(const std::string& slice, const std::vector<std::string>& maps = {"SURFRHOO", "SURFLAPP"}) {
    dir.write(name + "/" + slice + "/pl2d.out", finished_output());
    for (const auto& map : maps) dir.write(name + "/" + slice + "/" + map + ".DAT", grid_text(6));
  }
  void write(const std::string& relative, const std::string& content) { dir.write(name + "/" + relative, content); }

  // A run still going: a real process, detached as the set-up starts it,
  // stopped by its pid when the project goes.
  StartedProcess running_process(const std::string& script = "exec sleep 60") {
    std::ostringstream errors;
    PosixProcessLauncher launcher(errors);
    auto started = launcher.start_detached({"/bin/sh", {"-c", script}, path, "", "", ""});
    if (!started) throw std::runtime_error("cannot start a stand-in run: " + errors.str());
    started_.push_back(*started);
    return *started;
  }

  void record(const MapRunRecord& record) { write(".map-runs", map_run_record_text(record)); }

  TempDir dir;
  std::string name;
  std::string path;

 private:
  std::vector<StartedProcess> started_;
};

inline SliceLaunch local_launch(const std::string& slice, const StartedProcess& process) {
  return {slice, SliceLaunch::Kind::local, process.pid, process.start_ticks, 0, 0};
}

inline SliceLaunch slurm_launch(const std::string& slice, long long job, long long task) {
  return {slice, SliceLaunch::Kind::slurm, 0, 0, job, task};
}

inline MapRunRecord record_of(std::vector<SliceLaunch> slices, std::vector<std::string> maps = {"SURFRHOO", "SURFLAPP"}) {
  MapRunRecord record;
  record.started = 1;
  record.boot = current_boot_id();
  record.maps = std::move(maps);
  record.slices = std::move(slices);
  return record;
}

}  // namespace nerovix::testing
