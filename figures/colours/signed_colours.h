#pragma once
// Colours for fields with both signs (a density difference, the Laplacian,
// the spin density): a diverging scale, cool for loss and warm for gain,
// white at zero, spread over a range symmetric about zero so that zero sits
// in the middle of the colour bar whatever the isosurface range.

#include <nlohmann/json.hpp>

#include "figures/colours/colour_scale.h"

namespace nerovix {

// Blue through white to red, from the lowest colour value to the highest.
nlohmann::json signed_colour_scale();

// The colour at `fraction` of that scale, interpolated linearly in sRGB
// between its stops as the page does; below 0 (or NaN) the first stop,
// above 1 the last. For files that carry colours rather than a scale.
Rgb signed_colour(double fraction);

// The colour range is -limit to limit, limit the larger magnitude of
// isomin and isomax; 1 when both are zero or either is not finite.
double signed_colour_limit(double isomin, double isomax);

// A colour bar with five ticks, -limit, -limit/2, 0, limit/2 and limit,
// labelled by their shortest digits; anchored like the unsigned one.
nlohmann::json signed_colour_bar(double limit);

}  // namespace nerovix
