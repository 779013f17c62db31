/*
 * Finds the two table stops around a fraction and mixes their sRGB channels linearly. Converting a
 * component to linear light is a separate step, so a caller who needs linear colours applies it to
 * each channel of the result.
 */
#include "figures/colours/colour_scale.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace nerovix {

namespace {

struct Stop {
  double at;
  unsigned rgb;
};

// Positions must start at 0, end at 1 and strictly ascend: the search relies on the order, and the
// interpolation divides by the gap between neighbours.
constexpr std::array<Stop, 17> viridis = {{{0, 0x440154},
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

double channel(unsigned rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xff) / 255.0; }

}  // namespace

Rgb viridis_colour(double fraction) {
  // Written as a negation so that NaN, for which each comparison is false, also becomes 0.
  if (!(fraction > 0)) fraction = 0;
  if (fraction > 1) fraction = 1;
  // Ends at the first stop not below the fraction. For 0.1 that is stop 2 (0.1255), so the colour
  // lies between stops 1 and 2 with t = 0.594.
  std::size_t upper = 1;
  while (upper + 1 < viridis.size() && viridis[upper].at < fraction) ++upper;
  const Stop& a = viridis[upper - 1];
  const Stop& b = viridis[upper];
  const double t = (fraction - a.at) / (b.at - a.at);
  const auto mix = [&](int shift) { return channel(a.rgb, shift) + t * (channel(b.rgb, shift) - channel(a.rgb, shift)); };
  return {mix(16), mix(8), mix(0)};
}

double linear_from_srgb(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

}  // namespace nerovix
