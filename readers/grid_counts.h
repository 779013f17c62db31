#pragma once
// How many values a grid may hold: one bound for the maps' grid files and
// for every volume file, beyond which a count is taken for a fault of the file.

#include <array>
#include <string>

namespace nerovix {

inline constexpr long long largest_grid = 1LL << 31;

// "the grid of A x B x C points is too large" when the counts (each at least
// 1) multiply to more than `largest_grid`; empty otherwise.
std::string grid_too_large(const std::array<long long, 3>& counts);

}  // namespace nerovix
