/*
 * Places a value within a range to pick its Viridis colour, and chooses that range from the
 * isosurface limits.
 */
#include "figures/colours/surface_colours.h"

#include "figures/colours/colour_scale.h"
#include "figures/colours/signed_colours.h"

namespace nerovix {

RgbColour surface_colour(double value, double cmin, double cmax) {
  const Rgb c = viridis_colour(cmax > cmin ? (value - cmin) / (cmax - cmin) : 0.5);
  return {c.r, c.g, c.b};
}

ColourRange surface_colour_range(double isomin, double isomax, bool signed_field) {
  if (signed_field) {
    const double limit = signed_colour_limit(isomin, isomax);
    return {-limit, limit};
  }
  // Equal limits of 0.05 become -0.45 and 0.55.
  const double widening = isomin == isomax ? 0.5 : 0.0;
  return {isomin - widening, isomax + widening};
}

}  // namespace nerovix
