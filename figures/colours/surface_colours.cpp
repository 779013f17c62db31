#include "figures/colours/surface_colours.h"

#include "figures/colours/colour_scale.h"

namespace nerovix {

RgbColour surface_colour(double value, double cmin, double cmax) {
  const Rgb c = viridis_colour(cmax > cmin ? (value - cmin) / (cmax - cmin) : 0.5);
  return {c.r, c.g, c.b};
}

}  // namespace nerovix
