/*
 * Packs numbers as base64 of their raw bytes beside a dtype name, the form Plotly reads as a typed
 * array. Existing values are encoded straight from the caller's memory, while grid positions are
 * computed and encoded chunk by chunk. Either way the writer must be finished before the output
 * string is handed on.
 */
#include "figures/typed_array.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "figures/base64.h"

namespace nerovix {

// Element bytes are encoded as they lie in memory, with no swapping, so a big-endian build would
// emit wrong numbers.
static_assert(std::endian::native == std::endian::little, "typed arrays hold little-endian bytes");

namespace {

std::string encoded_size_reserved(std::size_t bytes) {
  std::string out;
  // Base64 makes 4 characters of every 3 bytes or final part of 3: 10 bytes need (10 + 2) / 3 * 4
  // = 16. The string stays empty; only its capacity grows.
  out.reserve((bytes + 2) / 3 * 4);
  return out;
}

// Emits the positions in chunks, so no second array of the full length is held.
template <class Element>
std::string encoded_positions(std::size_t count, std::size_t stride, std::size_t extent) {
  std::string out = encoded_size_reserved(count * sizeof(Element));
  Base64Writer writer(out);
  // A multiple of 3 elements is a multiple of 3 bytes for any element size, so a full chunk ends
  // on a base64 group boundary.
  constexpr std::size_t chunk_elements = 3 * 4096;
  std::vector<Element> chunk(chunk_elements);
  std::size_t filled = 0;
  std::size_t emitted = 0;
  std::size_t position = 0;
  // With count 7, stride 2 and extent 3 this emits 0 0 1 1 2 2 0: the position wraps at the
  // extent, and the last run is cut short by the count.
  while (emitted < count) {
    // One run of `stride` equal positions, cut where the chunk is full.
    std::size_t run = std::min(stride, count - emitted);
    while (run > 0) {
      const std::size_t piece = std::min(run, chunk_elements - filled);
      std::fill_n(chunk.data() + filled, piece, static_cast<Element>(position));
      filled += piece;
      run -= piece;
      emitted += piece;
      if (filled == chunk_elements) {
        writer.append(reinterpret_cast<const unsigned char*>(chunk.data()), filled * sizeof(Element));
        filled = 0;
      }
    }
    position = position + 1 == extent ? 0 : position + 1;
  }
  // The remainder, which is empty when the elements filled whole chunks.
  writer.append(reinterpret_cast<const unsigned char*>(chunk.data()), filled * sizeof(Element));
  writer.finish();
  return out;
}

template <class Element>
nlohmann::json typed_array(const char* dtype, std::span<const Element> values) {
  std::string out = encoded_size_reserved(values.size_bytes());
  Base64Writer writer(out);
  writer.append(reinterpret_cast<const unsigned char*>(values.data()), values.size_bytes());
  writer.finish();
  return {{"dtype", dtype}, {"bdata", std::move(out)}};
}

}  // namespace

nlohmann::json float64_array(std::span<const double> values) { return typed_array("f8", values); }

nlohmann::json float32_array(std::span<const float> values) { return typed_array("f4", values); }

nlohmann::json uint32_array(std::span<const std::uint32_t> values) { return typed_array("u4", values); }

nlohmann::json grid_positions(std::size_t count, std::size_t stride, std::size_t extent) {
  // A stride of 0 would give empty runs and an endless loop; an extent of 0 would make the
  // subtraction below wrap round.
  if (stride == 0 || extent == 0) throw std::invalid_argument("grid_positions: stride and extent must be positive");
  // The type depends on the largest position, not the extent: 256 positions end at 255 and still
  // fit "u1", while 257 need "u2".
  const std::size_t largest = extent - 1;
  if (largest <= std::numeric_limits<std::uint8_t>::max()) {
    return {{"dtype", "u1"}, {"bdata", encoded_positions<std::uint8_t>(count, stride, extent)}};
  }
  if (largest <= std::numeric_limits<std::uint16_t>::max()) {
    return {{"dtype", "u2"}, {"bdata", encoded_positions<std::uint16_t>(count, stride, extent)}};
  }
  if (largest <= std::numeric_limits<std::uint32_t>::max()) {
    return {{"dtype", "u4"}, {"bdata", encoded_positions<std::uint32_t>(count, stride, extent)}};
  }
  throw std::invalid_argument("grid_positions: positions beyond 32 bits");
}

}  // namespace nerovix
