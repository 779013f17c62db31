#pragma once
// The levels an isosurface trace of plotly.js (the figure script the pages
// load, figures/plotly/plotly_script.h) draws, so surfaces the program extracts
// itself match the ones the browser would.

#include <vector>

#include "figures/meshes/isosurface_mesh.h"

namespace nerovix {

// `count` levels evenly from isomin to isomax, both included; one level
// lies halfway. A count below 1 is taken as 2, as plotly.js does.
std::vector<double> isosurface_levels(double isomin, double isomax, long long count);

// plotly.js draws a level as the border of the samples between it and the
// farther of the volume's extremes, those at the level included, so such a
// sample counts below the level when the maximum is nearer, above otherwise.
// A level at an extreme thus draws nothing.
LevelSide level_side(double level, double minimum, double maximum);

}  // namespace nerovix
