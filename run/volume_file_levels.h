#pragma once
// The levels of a volume file's surfaces when the command line gives none:
// 5 levels evenly spaced at opacity 0.5; for a density from 0.001 a.u. up to
// 0.5 a.u. or the field's 99.9th percentile, whichever is lower; for a
// signed field (an orbital, a potential) symmetric about zero at the 99th
// percentile of its magnitude; for the ELF from 0.5 up to 0.9 or its 99.9th
// percentile. Told on standard error as the options that repeat them, so a
// run can be repeated and adjusted.

#include <ostream>

#include "readers/volume.h"
#include "run/run_settings.h"

namespace nerovix {

struct VolumeLevels {
  long long count = 5;
  double opacity = 0.5;
  double lowest = 0, highest = 0;  // three significant digits
};

VolumeLevels default_volume_levels(const Volume& volume);

// Fills `num`, `opac`, `mindin` and `maxdin` where the run left them unset,
// and when it did, tells `advice` (if any) the options that give them.
void fill_default_volume_levels(RunSettings& settings, const Volume& volume, std::ostream* advice);

}  // namespace nerovix
