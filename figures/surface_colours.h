#pragma once
// The colours of the scene's surfaces, shared by both ways of drawing them.

#include <limits>

#include <nlohmann/json.hpp>

namespace nerovix {

inline constexpr const char* surface_colour_scale = "Viridis";

// Tick count `qtd` + 2 (the most ticks allowed), anchored by its right edge
// at x = 1.
inline nlohmann::json surface_colour_bar(long long qtd) {
  // Without overflow for absurd counts.
  const long long nticks = qtd > std::numeric_limits<long long>::max() - 2 ? qtd : qtd + 2;
  return {{"nticks", nticks}, {"xanchor", "right"}, {"x", 1}};
}

}  // namespace nerovix
