/*
 * Gives a value its colour by finding its place between two limits and blending linearly, in red,
 * green and blue, between the two nearest stops of a fixed scale.
 */
#include "figures/surface_colours.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace nerovix {

namespace {

// `at` must rise strictly from 0 to 1 through the table: the search relies on the order, and the
// blend divides by the gap between neighbours.
struct ColourStop {
  double at;
  std::uint32_t colour;
};

// The figure script's Viridis scale, stop for stop.
constexpr std::array<ColourStop, 17> viridis{{{0, 0x440154},
                                              {0.06274509803921569, 0x48186a},
                                              {0.12549019607843137, 0x472d7b},
                                              {0.18823529411764706, 0x424086},
                                              {0.25098039215686274, 0x3b528b},
                                              {0.3137254901960784, 0x33638d},
                                              {0.3764705882352941, 0x2c728e},
                                              {0.4392156862745098, 0x26828e},
                                              {0.5019607843137255, 0x21918c},
                                              {0.5647058823529412, 0x1fa088},
                                              {0.6274509803921569, 0x28ae80},
                                              {0.6901960784313725, 0x3fbc73},
                                              {0.7529411764705882, 0x5ec962},
                                              {0.8156862745098039, 0x84d44b},
                                              {0.8784313725490196, 0xaddc30},
                                              {0.9411764705882353, 0xd8e219},
                                              {1, 0xfde725}}};

}  // namespace

RgbColour surface_colour(double value, double cmin, double cmax) {
  // A range without width has no scale to place the value on, so it takes the middle; this also
  // avoids dividing by zero.
  double at = cmax > cmin ? (value - cmin) / (cmax - cmin) : 0.5;
  if (!(at > 0)) at = 0;  // NaN too
  if (at > 1) at = 1;
  // Starting at 1 and stopping at the last entry keeps both neighbours inside the table. For at =
  // 0.5 the search ends at index 8, and t = (0.5 - 0.4392) / 0.0627, about 0.97, lies close to the
  // upper stop.
  std::size_t upper = 1;
  while (upper + 1 < viridis.size() && viridis[upper].at < at) ++upper;
  const ColourStop& a = viridis[upper - 1];
  const ColourStop& b = viridis[upper];
  const double t = (at - a.at) / (b.at - a.at);
  const RgbColour from = rgb_of_hex(a.colour), to = rgb_of_hex(b.colour);
  return {from.red + t * (to.red - from.red), from.green + t * (to.green - from.green),
          from.blue + t * (to.blue - from.blue)};
}

}  // namespace nerovix
