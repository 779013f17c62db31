/*
 * Keeps one diverging scale as JSON and reads single colours back out of that same JSON, so the
 * page and the files that carry colours share their stops. The limit and the bar are computed
 * apart from the scale: one gives half the width of a range centred on zero, the other spreads its
 * ticks over such a range.
 */
#include "figures/colours/signed_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/number_text.h"

namespace nerovix {

using nlohmann::json;

json signed_colour_scale() {
  // ColorBrewer's RdBu of seven classes, loss (blue) first.
  return json::array({json::array({0.0, "#2166ac"}), json::array({1.0 / 6, "#67a9cf"}),
                      json::array({2.0 / 6, "#d1e5f0"}), json::array({0.5, "#f7f7f7"}),
                      json::array({4.0 / 6, "#fddbc7"}), json::array({5.0 / 6, "#ef8a62"}),
                      json::array({1.0, "#b2182b"})});
}

Rgb signed_colour(double fraction) {
  const json scale = signed_colour_scale();
  const auto colour_of = [&](std::size_t n) {
    // Skips the leading hash and reads the rest as base 16.
    const auto hex = static_cast<std::uint32_t>(std::stoul(scale[n][1].get<std::string>().substr(1), nullptr, 16));
    return Rgb{((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
  };
  if (!(fraction > 0)) return colour_of(0);
  if (fraction >= 1) return colour_of(scale.size() - 1);
  std::size_t upper = 1;
  while (upper + 1 < scale.size() && scale[upper][0].get<double>() < fraction) ++upper;
  const double from = scale[upper - 1][0].get<double>(), to = scale[upper][0].get<double>();
  // A fraction of 0.25 lies between the stops at 1/6 and 2/6, so t is 0.5.
  const double t = (fraction - from) / (to - from);
  const Rgb a = colour_of(upper - 1), b = colour_of(upper);
  return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}

double signed_colour_limit(double isomin, double isomax) {
  const double limit = std::max(std::fabs(isomin), std::fabs(isomax));
  // The fallback to 1 keeps the range from having no length.
  return std::isfinite(limit) && limit > 0 ? limit : 1.0;
}

json signed_colour_bar(double limit) {
  json values = json::array(), texts = json::array();
  for (const double v : {-limit, -limit / 2, 0.0, limit / 2, limit}) {
    values.push_back(v);
    texts.push_back(number_text(v));
  }
  return {{"tickmode", "array"}, {"tickvals", values}, {"ticktext", texts}, {"xanchor", "right"}, {"x", 1}};
}

}  // namespace nerovix
