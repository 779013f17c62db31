#pragma once
// Starting the map runs of a set-up, one per slice: locally in the
// background, or as one Slurm job array. The set-up hands over each run
// right after writing its input, then asks how every run was started, for
// the run record.

#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "setup/map_run_record.h"

namespace nerovix {

// A map run reads the input of its slice directory on standard input and
// writes its output as standard output there.
inline constexpr std::string_view map_input_name = "pl2d.inp";
inline constexpr std::string_view map_output_name = "pl2d.out";
// A local map run's standard error: never ours, which a pipe or a remote
// shell may be reading until every writer has gone.
inline constexpr std::string_view map_errors_name = "pl2d.err";

struct MapRun {
  std::string slice;       // the slice directory's name, sliceNNN
  std::string directory;   // its path
  std::string executable;  // the properties program
};

// A launch that failed as a whole (a submission Slurm refused, or one whose
// job id is unknown), with what the record is to say of every slice.
class LaunchFailure : public Failure {
 public:
  LaunchFailure(const std::string& what, std::vector<SliceLaunch> launches)
      : Failure(what), launches_(std::move(launches)) {}
  const std::vector<SliceLaunch>& launches() const { return launches_; }

 private:
  std::vector<SliceLaunch> launches_;
};

class MapRunLauncher {
 public:
  virtual ~MapRunLauncher() = default;
  // Called once per slice, in slice order, once its input is written; says
  // how the run stands now (`starting` when it is started at finish()).
  virtual SliceLaunch start(const MapRun& run) = 0;
  // After the last slice: how each run was started, in slice order. Files
  // of the launcher go into `project`. A failure is a Failure, or a
  // LaunchFailure that says how each slice stands.
  virtual std::vector<SliceLaunch> finish(const std::string& project) = 0;
};

}  // namespace nerovix
