#pragma once
// The colours of the scene's surfaces, shared by both ways of drawing them.

#include <limits>

#include <nlohmann/json.hpp>

#include "figures/colours/rgb_colour.h"

namespace nerovix {

inline constexpr const char* surface_colour_scale = "Viridis";

// The colour the scale gives `value` on an axis from cmin to cmax: the
// script's Viridis stops, interpolated linearly in RGB, values beyond the
// ends taking the end colours. An axis of no length gives its middle colour.
RgbColour surface_colour(double value, double cmin, double cmax);

// The range the surfaces' colours run over, for the page, the picture and
// the glTF scene alike: a signed field's symmetric about zero
// (signed_colour_limit()), any other's from isomin to isomax, an empty one
// widened by a half on either side as the figure script widens it.
struct ColourRange {
  double cmin = 0, cmax = 1;
};
ColourRange surface_colour_range(double isomin, double isomax, bool signed_field);

// Tick count `qtd` + 2 (the most ticks allowed), anchored by its right edge
// at x = 1.
inline nlohmann::json surface_colour_bar(long long qtd) {
  // Without overflow for absurd counts.
  const long long nticks = qtd > std::numeric_limits<long long>::max() - 2 ? qtd : qtd + 2;
  return {{"nticks", nticks}, {"xanchor", "right"}, {"x", 1}};
}

}  // namespace nerovix
