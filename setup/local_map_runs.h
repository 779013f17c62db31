#pragma once
// The local launcher of map runs: each run starts at once, detached, through
// the process launcher, its standard error in pl2d.err of its slice. A start that fails is reported there and the set-up
// goes on; the record marks that slice as not started.

#include "base/process_launcher.h"
#include "setup/map_run_launcher.h"

namespace nerovix {

class LocalMapRuns : public MapRunLauncher {
 public:
  explicit LocalMapRuns(ProcessLauncher& launcher) : launcher_(launcher) {}

  SliceLaunch start(const MapRun& run) override;
  std::vector<SliceLaunch> finish(const std::string& project) override;

 private:
  ProcessLauncher& launcher_;
  std::vector<SliceLaunch> launches_;
};

}  // namespace nerovix
