#pragma once
// The set-up path behind the start window's "NO": shows the slice form and
// builds the workspace. Failures pass to the caller as exceptions.

#include <functional>

#include "run/run_settings.h"
#include "run/slice_form.h"

namespace nerovix {

using SetUpPath = std::function<void(RunSettings&, SliceForm&)>;

}  // namespace nerovix
