/*
 * Gives each of two fixed colour scales in two forms: a function from fraction to colour, and a
 * JSON list of stops for the page. Both forms read the same stop tables, so a change to a table
 * reaches both. The colour bar and the symmetric range work on field values instead and know
 * nothing of the stops.
 */
#include "figures/colours/field_colours.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

#include "base/number_text.h"

namespace nerovix {

using nlohmann::json;

namespace {

struct Stop {
  double at;
  std::uint32_t hex;
};

// ColorBrewer's RdBu, gain (red) first.
constexpr std::array<Stop, 7> potential_stops{{{0.0, 0xb2182b},
                                                {1.0 / 6, 0xef8a62},
                                                {2.0 / 6, 0xfddbc7},
                                                {0.5, 0xf7f7f7},
                                                {4.0 / 6, 0xd1e5f0},
                                                {5.0 / 6, 0x67a9cf},
                                                {1.0, 0x2166ac}}};
// Blue, green, red, as NCI pictures are printed.
constexpr std::array<Stop, 3> interaction_stops{{{0.0, 0x0000ff}, {0.5, 0x00ff00}, {1.0, 0xff0000}}};

Rgb rgb_of(std::uint32_t hex) { return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0}; }

// The ends are settled first, NaN going to the first stop, so the search sees only fractions
// strictly between 0 and 1. On the interaction scale 0.25 falls between blue and green with t =
// 0.5, giving (0, 0.5, 0.5).
Rgb colour_on(std::span<const Stop> stops, double fraction) {
  if (!(fraction > 0)) return rgb_of(stops.front().hex);
  if (fraction >= 1) return rgb_of(stops.back().hex);
  std::size_t upper = 1;
  while (upper + 1 < stops.size() && stops[upper].at < fraction) ++upper;
  const double t = (fraction - stops[upper - 1].at) / (stops[upper].at - stops[upper - 1].at);
  const Rgb a = rgb_of(stops[upper - 1].hex), b = rgb_of(stops[upper].hex);
  return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}

json scale_of(std::span<const Stop> stops) {
  json scale = json::array();
  for (const Stop& stop : stops) {
    // Room for the hash, six digits and the closing null; a stop's colour must therefore fit in 24
    // bits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(stop.hex));
    scale.push_back(json::array({stop.at, hex}));
  }
  return scale;
}

}  // namespace

Rgb potential_colour(double fraction) { return colour_on(potential_stops, fraction); }
Rgb interaction_colour(double fraction) { return colour_on(interaction_stops, fraction); }

// Returns a plain function pointer, so the scale is chosen once and not again for each vertex.
Rgb (*field_colour_function(FieldScale scale))(double) {
  return scale == FieldScale::potential ? potential_colour : interaction_colour;
}

json field_colour_scale(FieldScale scale) {
  return scale == FieldScale::potential ? scale_of(potential_stops) : scale_of(interaction_stops);
}

json field_colour_bar(const FieldColouring& c) {
  json values = json::array(), texts = json::array();
  for (int n = 0; n <= 4; ++n) {
    // Rounded to the digits a colour bar shows, so 0.025 does not read
    // 0.025000000000000001.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6g", c.cmin + (c.cmax - c.cmin) * n / 4);
    // Parsed back so that a tick's position and its label come from the same rounded number. A
    // range from -0.05 to 0.05 gives -0.05, -0.025, 0, 0.025 and 0.05.
    const double v = std::stod(digits);
    values.push_back(v);
    texts.push_back(number_text(v));
  }
  return {{"title", {{"text", c.title}, {"side", "right"}}},
          {"tickmode", "array"},
          {"tickvals", values},
          {"ticktext", texts},
          {"xanchor", "right"},
          {"x", 1}};
}

// An end that is not finite is passed over by itself, so the other one still sets the limit.
double symmetric_limit(double lowest, double highest) {
  double limit = 0;
  for (const double v : {lowest, highest}) {
    if (std::isfinite(v)) limit = std::max(limit, std::fabs(v));
  }
  if (!(limit > 0)) return 1.0;
  // Up to two significant digits, so the bar's ends read as round numbers.
  const double unit = std::pow(10.0, std::floor(std::log10(limit)) - 1);
  // For 0.0312 the unit is 0.001, and 31.2 units round up to 32, giving 0.032. The factor just
  // below 1 keeps a limit already at two digits from being pushed up a whole unit by rounding
  // error in the division.
  return std::ceil(limit / unit * (1 - 1e-12)) * unit;
}

}  // namespace nerovix
