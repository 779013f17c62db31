#pragma once
// The slice calculation form as the workspace builder sees it: shown first,
// it stores what the user entered into RunSettings and returns when gone.
// The windows provide PL2D_GUI; the `setup` command has filled the settings
// already.

#include "run/run_settings.h"

namespace nerovix {

class SliceForm {
 public:
  virtual ~SliceForm() = default;
  virtual void show(RunSettings& settings) = 0;
};

}  // namespace nerovix
