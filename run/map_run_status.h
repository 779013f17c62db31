#pragma once
// The state of every map run of a project: waiting (queued), running, done
// or failed. Done: the run has ended, its pl2d.out holds the plot window and
// every asked grid file holds the full count of values its header promises
// (the project's readers decide). Failed: it ended and something is missing
// or short. With a run record, the record says which slices and maps were
// asked and how each run was started; without one, the project's name says
// which slices there are (pl2d_20_... has 21; slice directories found stand
// in when the name says no count) and the slices' map inputs which grids
// each holds (the grid files found in any slice, when no input says).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/command_runner.h"
#include "setup/map_run_record.h"

namespace nerovix {

enum class SliceState { waiting, running, done, failed };

struct SliceStatus {
  std::string slice;
  SliceState state = SliceState::running;
  std::string how;                    // how its run was started; empty without a record
  std::vector<std::string> problems;  // failed: what is missing or short
  // failed: the last lines of its pl2d.out (and of its pl2d.err or Slurm
  // task log, when they hold any), by file.
  std::vector<std::pair<std::string, std::string>> tails;
};

struct StateCounts {
  std::size_t waiting = 0, running = 0, done = 0, failed = 0;
  std::size_t total() const { return waiting + running + done + failed; }
  friend bool operator==(const StateCounts&, const StateCounts&) = default;
};

class ProjectRuns {
 public:
  // Reads the record (a Failure when it is unreadable) or lists the slice
  // directories (a Failure when there are none).
  ProjectRuns(std::string project, CommandRunner& slurm);

  // Asks again where the runs stand and judges the files of the runs that
  // have ended since the last update; an ended run keeps its state.
  void update();

  const std::vector<SliceStatus>& slices() const { return slices_; }
  StateCounts counts() const;
  // When the runs were started, from the record.
  std::optional<long long> started() const;
  bool uses_slurm() const;

 private:
  std::string project_;
  CommandRunner& slurm_;
  std::optional<MapRunRecord> record_;
  std::vector<std::string> grid_maps_;
  std::vector<SliceStatus> slices_;
};

// What the files of one ended run lack, named relative to the project; empty
// when the run is done.
std::vector<std::string> slice_file_problems(const std::string& project, const std::string& slice,
                                             const std::vector<std::string>& grid_maps);

// For a failed viewing run: when the project's record says a map run has not
// ended, the words that say so ("the map run of slice035 is still running;
// see `nerovix-viewer status`"). Nothing without a record, when every run
// has ended, or when that cannot be told.
std::optional<std::string> runs_still_going_note(const std::string& project, CommandRunner& slurm);

}  // namespace nerovix
