#pragma once
// The run record PROJECT/.map-runs: what a set-up started, so that `status`
// and `view` can tell a run still going from one that ended short. A text
// file, written whole (by file replacement) before the first run starts and
// again as each one starts:
//
//   nerovix-viewer map runs 2
//   started 1766054400                  the time the runs were started (Unix seconds)
//   boot 5f0e0d3c-...                   the boot of the machine that started them
//   setup 48200 9123400                 the set-up's own process: pid and start time
//   maps SURFRHOO SURFLAPP              the asked maps, in pl2d.inp order
//   slices 4                            how many slice lines follow
//   slice000 local 48211 9123456        a local process: pid and start time
//   slice005 slurm 1234 1               a Slurm job array task: job id and task index
//   slice010 not-started                a start that failed
//   slice015 starting                   not started yet: the set-up is at it
//   slice020 slurm-unknown              submitted, but sbatch named no job id
//   end
//
// One line per slice, in slice order; the end line says the record is whole.
// Pids and start times hold within the boot named on the boot line only; on
// another boot every local run has ended. Records of the first form
// ("nerovix-viewer map runs 1": no setup, slices or end line, no starting
// slices) are still read. A project without the record is judged by its
// files alone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

inline constexpr std::string_view map_run_record_name = ".map-runs";

// How the run of one slice was started.
struct SliceLaunch {
  enum class Kind { not_started, local, slurm, starting, slurm_unknown };
  std::string slice;  // the slice directory's name, sliceNNN
  Kind kind = Kind::not_started;
  long long pid = 0;                   // local
  unsigned long long start_ticks = 0;  // local: clock ticks since boot; 0 when unknown
  long long job = 0;                   // slurm
  long long task = 0;                  // slurm

  friend bool operator==(const SliceLaunch&, const SliceLaunch&) = default;
};

struct MapRunRecord {
  long long started = 0;
  std::string boot;
  long long setup_pid = 0;               // 0: unknown (a record of the first form)
  unsigned long long setup_start_ticks = 0;
  std::vector<std::string> maps;
  std::vector<SliceLaunch> slices;

  friend bool operator==(const MapRunRecord&, const MapRunRecord&) = default;
};

std::string map_run_record_text(const MapRunRecord& record);

// Throws an InputFailure naming `file`, the line and the field at fault.
MapRunRecord parse_map_run_record(std::string_view text, std::string_view file);

// The record of the project directory `project`; nothing when it has none.
// A record that cannot be read or parsed is a Failure.
std::optional<MapRunRecord> read_map_run_record(const std::string& project);

}  // namespace nerovix
