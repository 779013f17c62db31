#pragma once
// Plotly typed arrays: {"dtype": ..., "bdata": base64 of the little-endian
// element bytes}. Large sample arrays travel this way: values stay exact
// doubles and the page is a fraction of the size of decimal text.

#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

namespace nerovix {

// {"dtype": "f8", ...}: the doubles exactly as they are.
nlohmann::json float64_array(std::span<const double> values);

// {"dtype": "f4", ...} and {"dtype": "u4", ...}: mesh vertices and the
// vertex numbers of its triangles.
nlohmann::json float32_array(std::span<const float> values);
nlohmann::json uint32_array(std::span<const std::uint32_t> values);

// Whole-number grid positions of `count` samples laid out with `stride`
// consecutive samples per position and positions 0 .. extent - 1 repeating:
// sample n sits at (n / stride) % extent. The element type is the smallest
// unsigned one that holds extent - 1: "u1", "u2" or "u4".
nlohmann::json grid_positions(std::size_t count, std::size_t stride, std::size_t extent);

}  // namespace nerovix
