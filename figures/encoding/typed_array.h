#pragma once
// Plotly typed arrays: {"dtype": ..., "bdata": base64 of the little-endian
// element bytes}. Large sample arrays travel this way: values stay exact
// doubles and the page is a fraction of the size of decimal text.
//
// In a figure, "bdata" holds a reference rather than the text: a binary
// JSON value naming where the bytes lie or how they are made. The page
// writer turns it into base64 as it writes, so neither the bytes nor their
// text are ever copied whole. A "bdata" that is a string is written as it is.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "figures/encoding/base64_blocks.h"

namespace nerovix {

// {"dtype": `dtype`, ...} of the element bytes `bytes`, which are referred
// to, not copied: they must outlive every page written from the figure.
nlohmann::json typed_array_of(std::string_view dtype, std::span<const std::byte> bytes);

// {"dtype": "f8", ...}: the doubles exactly as they are, referred to.
inline nlohmann::json float64_array(std::span<const double> values) { return typed_array_of("f8", std::as_bytes(values)); }

// {"dtype": `dtype`, "bdata": the base64 text of `bytes`}: a copy the figure
// owns, for arrays made only to build it, such as the scene's meshes, which
// need not then outlive the building.
nlohmann::json copied_typed_array(std::string_view dtype, std::span<const std::byte> bytes);

// {"dtype": "f4", ...} and {"dtype": "u4", ...}, copied: mesh vertices and
// the vertex numbers of their triangles.
inline nlohmann::json copied_float32_array(std::span<const float> values) {
  return copied_typed_array("f4", std::as_bytes(values));
}
inline nlohmann::json copied_uint32_array(std::span<const std::uint32_t> values) {
  return copied_typed_array("u4", std::as_bytes(values));
}

// Whole-number grid positions of `count` samples laid out with `stride`
// consecutive samples per position and positions 0 .. extent - 1 repeating:
// sample n sits at (n / stride) % extent. The element type is the smallest
// unsigned one that holds extent - 1: "u1", "u2" or "u4". The positions are
// made as the page is written.
nlohmann::json grid_positions(std::size_t count, std::size_t stride, std::size_t extent);

// The bytes a "bdata" reference stands for. Throws std::invalid_argument
// when `bdata` is no such reference.
std::unique_ptr<ByteSource> typed_array_bytes(const nlohmann::json& bdata);

}  // namespace nerovix
