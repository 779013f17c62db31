#pragma once
// The chart stage: each chart whose switch is on is built and shown at once,
// in the order 1, 2, 3, 4. A chart whose picture cannot be read fails the
// stage before it is shown, and no later chart follows.

#include <string>

#include "figures/plotly/figure_display.h"
#include "readers/table.h"
#include "run/run_settings.h"

namespace nerovix {

// Pictures are read from `assets_directory`.
void show_bcp_charts(const RunSettings& settings, const Table& properties, const std::string& assets_directory,
                     FigureDisplay& display);

}  // namespace nerovix
