#pragma once
// Every file a view writes, checked before the first is written: the files
// for other tools the run asks for, and the source's own page, report and
// basins.csv when asked (run/run_targets.h).

#include "run/run_settings.h"
#include "run/run_targets.h"
#include "run/view_source.h"
#include "run/viewing_stages.h"

namespace nerovix {

// `source` gives the page, report and basins files; `inputs` what the run reads.
void check_view_targets(const ViewSource& source, const RunSettings& settings, const ViewingServices& services,
                        const RunInputs& inputs);

}  // namespace nerovix
